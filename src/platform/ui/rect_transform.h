#pragma once
// The layout rectangle of a widget. The anchor is a point of the parent's rectangle, (0, 0) its bottom
// left and (1, 1) its top right; the anchored position is the x and y of the object's local position,
// measured from that point, so moving the object in the world and moving it in the layout are the same
// motion. A stretched widget fills its parent's rectangle, grown by its size delta.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nm {

class RectTransform : public Component {
public:
  static constexpr Vector2 kCentre{0.5f, 0.5f};

  RectTransform() = default;
  explicit RectTransform(Vector2 sizeDelta) : sizeDelta_(sizeDelta) {}

  Vector2 anchoredPosition() const;
  // Keeps the local z.
  void setAnchoredPosition(Vector2 position);

  Vector2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(Vector2 size) { sizeDelta_ = size; }

  // Each coordinate within 0..1.
  Vector2 anchor() const { return anchor_; }
  void setAnchor(Vector2 anchor);

  bool stretched() const { return stretched_; }
  void setStretched(bool stretched) { stretched_ = stretched; }

private:
  Vector2 sizeDelta_{100, 100};
  Vector2 anchor_ = kCentre;
  bool stretched_ = false;
};

}  // namespace nm
