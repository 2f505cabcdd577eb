/*
 * Converts layout units to window pixels: referenceScale() yields the factor that layoutRect()
 * applies to offsets and sizes.
 */
#include "platform/window/ui_layout.h"

#include <cmath>

namespace nm::window {

float referenceScale(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  // A 960 x 540 window gives sqrt(0.5 * 0.5) = 0.5.
  return std::sqrt(static_cast<float>(width) / kReferenceResolution.x * static_cast<float>(height) / kReferenceResolution.y);
}

ScreenRect layoutRect(Vector2 parentCentre, Vector2 anchoredPosition, Vector2 sizeDelta, float scale) {
  const float width = std::fabs(sizeDelta.x) * scale;
  const float height = std::fabs(sizeDelta.y) * scale;
  // Layout y grows upwards and pixel y downwards, hence the minus.
  const Vector2 centre{parentCentre.x + anchoredPosition.x * scale, parentCentre.y - anchoredPosition.y * scale};
  return {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
}

}  // namespace nm::window
