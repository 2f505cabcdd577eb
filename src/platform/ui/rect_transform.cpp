/*
 * Reads and writes the layout position straight through the transform's local x and y, keeping no
 * copy of its own that could go stale.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/transform.h"

namespace nm {

Vector2 RectTransform::anchoredPosition() const {
  const Vector3 p = transform().localPosition();
  return {p.x, p.y};
}

void RectTransform::setAnchoredPosition(Vector2 position) {
  const Vector3 p = transform().localPosition();
  transform().setLocalPosition({position.x, position.y, p.z});
}

void RectTransform::setAnchor(Vector2 anchor) { anchor_ = {clamp01(anchor.x), clamp01(anchor.y)}; }

}  // namespace nm
