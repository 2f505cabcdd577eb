/*
 * Builds user-interface objects from a WidgetDef. The makers for single widgets and dialog cards
 * go through sized, which creates the object, picks its size and turns a reference-screen position
 * into an offset from its pin; each maker then adds the components of its kind. Captions and icons
 * are child objects, so they move and hide with their widget. Nothing is kept here between calls:
 * the engine creates the objects and callers get references.
 */
#include "scenes/scene_kit.h"

#include <memory>

#include "foundation/localized_label.h"
#include "platform/physics/layers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/closes_with_screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"

namespace nm::scenes {
namespace {

// Sizes used when a def leaves its own at zero.
constexpr Vector2 kButtonSize{260, 84};
constexpr Vector2 kLabelSize{420, 60};
constexpr Vector2 kImageSize{64, 64};
constexpr Vector2 kSliderSize{400, 28};
constexpr Color kBackdrop{0.02f, 0.03f, 0.07f, 0.62f};
constexpr Color kDialogCard{0.07f, 0.1f, 0.18f, 0.96f};

// Anchors are fractions of the parent with y pointing up, so Top is 1 and Bottom is 0.
Vector2 anchorOf(Pin pin) {
  switch (pin) {
    case Pin::Centre: return {0.5f, 0.5f};
    case Pin::Top: return {0.5f, 1};
    case Pin::Bottom: return {0.5f, 0};
    case Pin::Left: return {0, 0.5f};
    case Pin::Right: return {1, 0.5f};
    case Pin::TopLeft: return {0, 1};
    case Pin::TopRight: return {1, 1};
    case Pin::BottomLeft: return {0, 0};
    case Pin::BottomRight: return {1, 0};
  }
  return {0.5f, 0.5f};
}

// Only size.x decides between the def's size and the kind's, so a def should give both sides or
// neither: {300, 0} would make a widget of no height. For the position, TopRight at {800, 450} on
// the 1920 x 1080 reference becomes {-160, -90}, that is 160 left of the corner and 90 below it.
GameObject& sized(Engine& engine, const WidgetDef& def, Vector2 kindSize) {
  GameObject& object = engine.create(ObjectDef{.name = def.name, .layer = Layers::kUi, .active = def.active, .parent = def.parent});
  auto& rect = object.addComponent<RectTransform>(def.size.x > 0 ? def.size : kindSize);
  const Vector2 anchor = anchorOf(def.pin);
  rect.setAnchor(anchor);
  // The reference position, measured from the pinned point of a full-screen parent instead.
  rect.setAnchoredPosition({def.at.x - (anchor.x - 0.5f) * kReferenceResolution.x,
                            def.at.y - (anchor.y - 0.5f) * kReferenceResolution.y});
  return object;
}

// The sprite carries just a name and no texture; an empty name gives a null sprite.
std::shared_ptr<const Sprite> picture(const std::string& name) {
  return name.empty() ? nullptr : std::make_shared<const Sprite>(Sprite{.name = name, .texture = nullptr});
}

// A label filling its holder less `inset`, moved right by `shift` (past an icon).
void addCaption(Engine& engine, GameObject& holder, const std::string& textName, float size, float shift = 0) {
  if (textName.empty()) return;
  GameObject& text = engine.create(ObjectDef{.name = holder.name() + "Caption", .layer = Layers::kUi, .parent = &holder});
  // A stretched rectangle's size is added to its parent's, so negative values are insets: 12 at
  // each side and 6 above and below. The width also loses twice the shift while the centre moves
  // right by it once, which keeps the right margin at 12.
  auto& rect = text.addComponent<RectTransform>(Vector2{-24 - 2 * shift, -12});
  rect.setStretched(true);
  rect.setAnchoredPosition({shift, 0});
  text.addComponent<Text>(textName).setFontSize(size);
  text.addComponent<LocalizedLabel>().textName = textName;
}

}  // namespace

GameObject& widget(Engine& engine, const WidgetDef& def) { return sized(engine, def, {100, 100}); }

// The kind size is zero so that, once stretched, the panel matches its parent exactly.
GameObject& panel(Engine& engine, const WidgetDef& def) {
  GameObject& object = sized(engine, def, {0, 0});
  object.getComponent<RectTransform>()->setStretched(true);
  object.addComponent<Image>();
  return object;
}

// The backdrop takes only the name, parent and active flag; position and size go to the card. The
// card itself is created active, so switching the backdrop is enough to show or hide both.
GameObject& dialog(Engine& engine, const WidgetDef& def) {
  GameObject& backdrop = panel(engine, {.name = def.name, .parent = def.parent, .active = def.active});
  backdrop.getComponent<Image>()->setColor(kBackdrop);
  backdrop.addComponent<ClosesWithScreen>();
  GameObject& card = sized(engine, {.name = def.name + "Card", .parent = &backdrop, .at = def.at}, def.size.x > 0 ? def.size : Vector2{760, 420});
  card.addComponent<Image>().setColor(kDialogCard);
  return card;
}

Text& label(Engine& engine, const WidgetDef& def, std::string text, float size) {
  GameObject& object = sized(engine, def, kLabelSize);
  Text& made = object.addComponent<Text>(std::move(text));
  made.setFontSize(size);
  // A caption takes precedence over the object's name as the table entry. With neither in use, the
  // label keeps the text it was given.
  if (!def.caption.empty()) {
    object.addComponent<LocalizedLabel>().textName = def.caption;
  } else if (LocalizedLabel::isLocalized(def.name)) {
    object.addComponent<LocalizedLabel>();
  }
  return made;
}

// Copies textName into the def before moving it on as the label's first text; the move has to come
// last.
Text& caption(Engine& engine, const WidgetDef& def, std::string textName, float size) {
  WidgetDef named = def;
  named.caption = textName;
  return label(engine, named, std::move(textName), size);
}

Image& image(Engine& engine, const WidgetDef& def) {
  GameObject& object = sized(engine, def, kImageSize);
  Image& made = object.addComponent<Image>(picture(def.icon));
  addCaption(engine, object, def.caption, kSmallSize);
  return made;
}

Slider& slider(Engine& engine, const WidgetDef& def, float minValue, float maxValue, float value) {
  return sized(engine, def, kSliderSize).addComponent<Slider>(minValue, maxValue, value);
}

// The icon's side is 0.66 of the button's height. At the default 260 x 84 that is 55.44, so beside
// a caption the icon spans 12 to 67.44 from the left edge. The shift is then 33.72, which starts
// the caption at 79.44, 12 past the icon.
Button& button(Engine& engine, const WidgetDef& def) {
  GameObject& object = sized(engine, def, kButtonSize);
  object.addComponent<Image>();
  Button& made = object.addComponent<Button>();
  float shift = 0;
  if (!def.icon.empty()) {
    // The picture stands at the button's left, or alone in its middle; the caption beside it.
    const float side = (def.size.y > 0 ? def.size.y : kButtonSize.y) * 0.66f;
    GameObject& icon = sized(engine, {.name = def.name + "Icon", .parent = &object}, {side, side});
    if (!def.caption.empty()) {
      // Replaces the centred anchor that sized set, so the offset below counts from the button's
      // left edge.
      icon.getComponent<RectTransform>()->setAnchor({0, 0.5f});
      icon.getComponent<RectTransform>()->setAnchoredPosition({side * 0.5f + 12, 0});
      shift = side * 0.5f + 6;
    }
    icon.addComponent<Image>(picture(def.icon));
  }
  addCaption(engine, object, def.caption, kCaptionSize, shift);
  return made;
}

Button& button(Engine& engine, const WidgetDef& def, Component& target, std::string operation, OperationArg arg) {
  Button& made = button(engine, def);
  made.addOperation(target, std::move(operation), std::move(arg));
  return made;
}

Button& closeButton(Engine& engine, const WidgetDef& def, GameObject& closes) {
  Button& made = button(engine, def);
  const Handle<GameObject> target(closes);
  // Captures a handle rather than the reference, and a press does nothing when the handle no
  // longer yields an object.
  made.addAction([target] {
    if (GameObject* shown = target.get()) shown->setActive(false);
  });
  return made;
}

// Created without a parent and stretched, so that pinned children have a full-screen rectangle to
// measure from.
GameObject& canvas(Engine& engine, std::string name) {
  GameObject& object = engine.create(ObjectDef{.name = std::move(name), .layer = Layers::kUi});
  object.addComponent<Canvas>();
  object.addComponent<RectTransform>().setStretched(true);
  return object;
}

}  // namespace nm::scenes
