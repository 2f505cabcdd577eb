/*
 * Turns canvas trees into pixel rectangles, from the top down. layoutWidgets derives one scale
 * from the window's height, then visit walks each root that carries a canvas and uses layoutRect
 * to place objects inside the rectangle their parent ended up with. Rectangle and scale travel
 * down as arguments, so nothing is remembered between calls. drawsSomething stands apart from the
 * walk and looks only at one object's own components.
 */
#include "platform/ui/ui_layout.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"

namespace nm {
namespace {

bool canvasShown(const GameObject& object) {
  const auto* canvas = object.getComponent<Canvas>();
  return !canvas || canvas->enabled();
}

void visit(const GameObject& object, const ScreenRect& parent, float scale, std::vector<LaidOutWidget>& out) {
  // Returning before the push and the recursion drops the whole subtree, not just this object.
  if (!object.activeSelf() || !canvasShown(object)) return;
  // A canvas fills what holds it: the window, for a root.
  const auto* rect = object.getComponent<Canvas>() ? nullptr : object.getComponent<RectTransform>();
  ScreenRect r = rect ? layoutRect(parent, *rect, scale) : parent;
  // The object's own scale grows or shrinks it about its centre (pop-ups and pulsing icons).
  const Vector3 localScale = object.transform().localScale();
  const Vector2 c = r.centre();
  // The sign is dropped so that a mirrored object still gets a positive width and height.
  const float sx = std::fabs(localScale.x);
  const float sy = std::fabs(localScale.y);
  r = {c.x - r.width * 0.5f * sx, c.y - r.height * 0.5f * sy, r.width * sx, r.height * sy};
  // Only the x scale reaches the contents: an object scaled (2, 1) doubles its children's pixels
  // per unit in both directions.
  const float contentScale = scale * sx;
  out.push_back({&object, r, contentScale});
  for (const Transform* child : object.transform().children()) visit(child->gameObject(), r, contentScale, out);
}

}  // namespace

bool ScreenRect::inside(const ScreenRect& outer) const {
  constexpr float kSlack = 1;
  return x >= outer.x - kSlack && y >= outer.y - kSlack && x + width <= outer.x + outer.width + kSlack &&
         y + height <= outer.y + outer.height + kSlack;
}

float referenceScale(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<float>(height) / kReferenceResolution.y;
}

// With a 960 by 540 parent at scale 0.5, a 200 by 100 widget anchored at (0.5, 0) and positioned
// at (0, 100) is 100 by 50 pixels, centred on (480, 490), so its corner is (430, 465).
ScreenRect layoutRect(const ScreenRect& parent, const RectTransform& rect, float scale) {
  const Vector2 size = rect.sizeDelta();
  float width = std::fabs(size.x) * scale;
  float height = std::fabs(size.y) * scale;
  if (rect.stretched()) {
    // A negative size delta insets the widget; the floor of 0 keeps a large inset from turning the
    // rectangle inside out.
    width = std::max(0.0f, parent.width + size.x * scale);
    height = std::max(0.0f, parent.height + size.y * scale);
  }
  const Vector2 anchor = rect.anchor();
  const Vector2 at = rect.anchoredPosition();
  // Layout y points up, screen y down.
  const Vector2 centre{parent.x + parent.width * anchor.x + at.x * scale,
                       parent.y + parent.height * (1 - anchor.y) - at.y * scale};
  return {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
}

std::vector<LaidOutWidget> layoutWidgets(const Engine& engine, int width, int height) {
  std::vector<LaidOutWidget> out;
  layoutWidgets(engine, width, height, out);
  return out;
}

void layoutWidgets(const Engine& engine, int width, int height, std::vector<LaidOutWidget>& out) {
  out.clear();
  const float scale = referenceScale(width, height);
  if (scale <= 0) return;
  const ScreenRect window{0, 0, static_cast<float>(width), static_cast<float>(height)};
  for (const GameObject* root : engine.rootObjects()) {
    if (root->getComponent<Canvas>()) visit(*root, window, scale, out);
  }
}

bool drawsSomething(const GameObject& object) {
  for (const auto& component : object.components()) {
    const Component* c = component.get();
    // Skips just this component; another enabled one can still make the answer true.
    if (!c->enabled()) continue;
    // A plain white image without a picture is a container: it shows nothing of its own.
    if (const auto* image = dynamic_cast<const Image*>(c); image && (image->sprite() || image->color() != Color::white())) return true;
    if (const auto* text = dynamic_cast<const Text*>(c); text && !text->text().empty()) return true;
    if (dynamic_cast<const Slider*>(c) || dynamic_cast<const Button*>(c)) return true;
  }
  return false;
}

}  // namespace nm
