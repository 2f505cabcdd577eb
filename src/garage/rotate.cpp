/*
 * Advances a stored yaw and writes it out, without rereading the transform after start.
 */
#include "garage/rotate.h"

#include "platform/core/engine.h"

namespace nm {

void Rotate::start() { angle = transform().eulerAngles(); }

void Rotate::update() {
  angle.y += kDegreesPerSecond * engine().deltaTime();
  transform().setEulerAngles(angle);
}

}  // namespace nm
