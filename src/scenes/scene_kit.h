#pragma once
// Small makers that let the scene builders read like scene data: a user-interface object of each kind
// under a parent, named as tests and the command line address it. Layout positions are in layout units.

#include <string>

#include "platform/core/engine.h"
#include "platform/core/operation.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace nm::scenes {

struct WidgetDef {
  std::string name;
  GameObject* parent = nullptr;
  Vector2 at{};
  bool active = true;
};

// An object with a layout rectangle.
GameObject& widget(Engine& engine, const WidgetDef& def);
// A panel: a widget with a background image.
GameObject& panel(Engine& engine, const WidgetDef& def);
// A label whose name the localization table holds shows the table's text in the chosen language.
Text& label(Engine& engine, const WidgetDef& def, std::string text);
Image& image(Engine& engine, const WidgetDef& def);
Slider& slider(Engine& engine, const WidgetDef& def, float minValue, float maxValue, float value);
// A button that does nothing until bindings are added.
Button& button(Engine& engine, const WidgetDef& def);
// A button that calls target's operation with arg when pressed; more bindings may be added to it.
Button& button(Engine& engine, const WidgetDef& def, Component& target, std::string operation, OperationArg arg = {});
// A button that hides the object when pressed.
Button& closeButton(Engine& engine, const WidgetDef& def, GameObject& closes);
// A canvas root.
GameObject& canvas(Engine& engine, std::string name);

}  // namespace nm::scenes
