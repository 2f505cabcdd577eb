#include "platform/ui/closes_with_screen.h"

#include "platform/core/game_object.h"

namespace nm {

void ClosesWithScreen::onDisable() {
  // Still shown itself: an ancestor was hidden.
  if (gameObject().activeSelf()) gameObject().setActive(false);
}

}  // namespace nm
