/*
 * Turns one Escape press into one step back, trying dialogs, then screens, then quitting.
 */
#include "menu/quit_on_escape_or_back.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace nm {
namespace {

bool pressLastPressable(const std::vector<Handle<Button>>& buttons) {
  // Later entries win. A press that returns false ends this list's search, and update() moves on.
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    if (Button* button = it->get(); button && button->pressable()) return button->press();
  }
  return false;
}

}  // namespace

void QuitOnEscapeOrBack::update() {
  if (!Input::of(engine()).getKeyDown(Key::Escape)) return;
  if (pressLastPressable(dialogCloses) || pressLastPressable(screenBacks)) return;
  if (GameObject* confirm = quitConfirm.get()) {
    confirm->setActive(true);
  } else {
    engine().quit();
  }
}

}  // namespace nm
