/*
 * Makes user-interface objects in layers: widget() creates the object on the interface layer with
 * its rectangle, and the other makers, apart from canvas(), add their components to that. Each
 * returns the part its caller will most likely wire next, while the engine keeps the objects.
 */
#include "scenes/scene_kit.h"

#include "foundation/localized_label.h"
#include "platform/physics/layers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace nm::scenes {

GameObject& widget(Engine& engine, const WidgetDef& def) {
  GameObject& object = engine.create(ObjectDef{.name = def.name, .layer = Layers::kUi, .active = def.active, .parent = def.parent});
  object.addComponent<RectTransform>().setAnchoredPosition(def.at);
  return object;
}

GameObject& panel(Engine& engine, const WidgetDef& def) {
  GameObject& object = widget(engine, def);
  object.addComponent<Image>();
  return object;
}

Text& label(Engine& engine, const WidgetDef& def, std::string text) {
  GameObject& object = widget(engine, def);
  Text& made = object.addComponent<Text>(std::move(text));
  // Decided by the widget's name, not by its text; without an entry the given text stays.
  if (LocalizedLabel::isLocalized(def.name)) object.addComponent<LocalizedLabel>();
  return made;
}

Image& image(Engine& engine, const WidgetDef& def) { return widget(engine, def).addComponent<Image>(); }

Slider& slider(Engine& engine, const WidgetDef& def, float minValue, float maxValue, float value) {
  return widget(engine, def).addComponent<Slider>(minValue, maxValue, value);
}

Button& button(Engine& engine, const WidgetDef& def) {
  GameObject& object = widget(engine, def);
  object.addComponent<Image>();
  return object.addComponent<Button>();
}

Button& button(Engine& engine, const WidgetDef& def, Component& target, std::string operation, OperationArg arg) {
  Button& made = button(engine, def);
  made.addOperation(target, std::move(operation), std::move(arg));
  return made;
}

Button& closeButton(Engine& engine, const WidgetDef& def, GameObject& closes) {
  Button& made = button(engine, def);
  // The action holds a handle, not a reference, because the object may be gone when the button is
  // pressed; the press then does nothing.
  const Handle<GameObject> target(closes);
  made.addAction([target] {
    if (GameObject* shown = target.get()) shown->setActive(false);
  });
  return made;
}

// Takes no parent or position, since a canvas is the root that widgets hang from.
GameObject& canvas(Engine& engine, std::string name) {
  GameObject& object = engine.create(ObjectDef{.name = std::move(name), .layer = Layers::kUi});
  object.addComponent<Canvas>();
  object.addComponent<RectTransform>();
  return object;
}

}  // namespace nm::scenes
