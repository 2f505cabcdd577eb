/*
 * Follows the main camera by a self-renewing timer: start() makes the first call to bas(), and
 * bas() books its next run before it looks for a camera, so a missing camera does not end the
 * chain.
 */
#include "garage/rot_sabitle.h"

#include "platform/core/engine.h"
#include "platform/render/camera.h"

namespace nm {

void rotSabitle::start() { bas(); }

void rotSabitle::bas() {
  invoke("bas", kPeriodSeconds);
  Camera* camera = camera_.get();
  if (!camera || !camera->isActiveAndEnabled() || !camera->gameObject().compareTag("MainCamera")) {
    camera = Camera::main(engine());
    camera_ = camera;
  }
  if (camera) transform().setPosition({0, 0, camera->transform().position().z + kAhead});
}

bool rotSabitle::callOperation(std::string_view name, const OperationArg&) {
  if (name != "bas") return false;
  bas();
  return true;
}

}  // namespace nm
