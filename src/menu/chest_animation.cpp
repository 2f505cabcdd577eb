/*
 * Starts the shared rocking tween once; nothing here needs updating afterwards.
 */
#include "menu/chest_animation.h"

#include "menu/animation_pause.h"

namespace nm {

void ChestAnimation::start() { startRocking(gameObject()); }

}  // namespace nm
