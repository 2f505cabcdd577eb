#pragma once
// Where widgets land on a window. Layouts are written in layout units for a reference screen 1080 units
// high; a window shows height / 1080 pixels per unit, so a wider window shows more units across and a
// narrower one fewer. Widgets near an edge anchor to it (see RectTransform), so every aspect from 4:3 to
// 21:9 keeps them whole. Each canvas fills the window.

#include <vector>

#include "platform/core/math.h"

namespace nm {

class Engine;
class GameObject;
class RectTransform;

inline constexpr Vector2 kReferenceResolution{1920, 1080};

// Pixels, from the window's top left.
struct ScreenRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  Vector2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  // Whole inside the other rectangle, allowing a pixel of rounding.
  bool inside(const ScreenRect& outer) const;
};

// Pixels per layout unit on a window of that size; 0 for an empty window.
float referenceScale(int width, int height);

// The rectangle of a widget within its parent's, where one layout unit is `scale` pixels.
ScreenRect layoutRect(const ScreenRect& parent, const RectTransform& rect, float scale);

// A shown object of a canvas, laid out: `scale` is the pixels per layout unit of its contents (texts),
// which the object's own scale and its ancestors' multiply.
struct LaidOutWidget {
  const GameObject* object = nullptr;
  ScreenRect rect;
  float scale = 1;
};

// Every active object under an enabled canvas, with a layout rectangle, in drawing order (a parent before
// its children, earlier siblings first). Valid until the scene changes.
std::vector<LaidOutWidget> layoutWidgets(const Engine& engine, int width, int height);
// The same into `out`, whose capacity a caller that lays out every frame keeps.
void layoutWidgets(const Engine& engine, int width, int height, std::vector<LaidOutWidget>& out);

// Whether the widget puts anything on the screen: an enabled button, slider, text with text, or image
// with a picture or a tint.
bool drawsSomething(const GameObject& object);

}  // namespace nm
