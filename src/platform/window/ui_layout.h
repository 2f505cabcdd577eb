#pragma once
// Where widgets land on a window. Layouts are written for a 1920 x 1080 reference screen in layout units,
// y up, anchored at the parent's centre; a window of another size scales them by the geometric mean of its
// two ratios to the reference, so wide and tall windows both keep every widget on screen.

#include "platform/core/math.h"

namespace nm::window {

inline constexpr Vector2 kReferenceResolution{1920, 1080};

// Pixels, from the window's top left.
struct ScreenRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  Vector2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// Pixels per layout unit on a window of that size; 0 for an empty window.
float referenceScale(int width, int height);

// The rectangle of a widget whose parent's centre is at parentCentre (pixels), placed at anchoredPosition
// with sizeDelta (layout units), where one layout unit is `scale` pixels.
ScreenRect layoutRect(Vector2 parentCentre, Vector2 anchoredPosition, Vector2 sizeDelta, float scale);

}  // namespace nm::window
