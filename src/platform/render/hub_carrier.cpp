#include "platform/render/hub_carrier.h"

#include <cmath>

#include "platform/core/transform.h"

namespace nm {

void HubCarrier::hold() {
  const Transform* wheel = transform().parent();
  if (!wheel) return;
  // Turned by a about x, this object's forward axis is cos a * f0 + sin a * f90 in the wheel's parent's
  // frame, and its up axis likewise; the level forward is one of two angles half a turn apart, the one
  // that keeps up pointing up.
  const Quaternion q = wheel->localRotation();
  const Quaternion quarter = Quaternion::euler(90, 0, 0);
  const Vector3 f0 = q * Vector3::forward();
  const Vector3 f90 = q * (quarter * Vector3::forward());
  float angle = std::atan2(-f0.y, f90.y);
  const Vector3 u0 = q * Vector3::up();
  const Vector3 u90 = q * (quarter * Vector3::up());
  if (std::cos(angle) * u0.y + std::sin(angle) * u90.y < 0) angle += kPi;
  transform().setLocalRotation(Quaternion::euler(angle * kRad2Deg, 0, 0));
}

}  // namespace nm
