#pragma once
// The layout rectangle of a widget. Anchors sit at the parent's centre, so the anchored position is the
// x and y of the object's local position: moving the object in the world and moving it in the layout are
// the same motion.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nm {

class RectTransform : public Component {
public:
  RectTransform() = default;
  explicit RectTransform(Vector2 sizeDelta) : sizeDelta_(sizeDelta) {}

  Vector2 anchoredPosition() const;
  // Keeps the local z.
  void setAnchoredPosition(Vector2 position);

  Vector2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(Vector2 size) { sizeDelta_ = size; }

private:
  Vector2 sizeDelta_{100, 100};
};

}  // namespace nm
