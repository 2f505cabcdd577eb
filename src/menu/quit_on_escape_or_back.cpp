/*
 * Polls input on each update and acts on the press, not on a held key.
 */
#include "menu/quit_on_escape_or_back.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace nm {

void QuitOnEscapeOrBack::update() {
  if (Input::of(engine()).getKeyDown(Key::Escape)) engine().quit();
}

}  // namespace nm
