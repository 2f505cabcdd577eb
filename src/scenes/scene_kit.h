#pragma once
// Small makers that let the scene builders read like scene data: a user-interface object of each kind
// under a parent, named as tests and the command line address it. Positions are written as the widget
// stands on the 1920 x 1080 reference screen, from the parent's centre; a widget pinned to an edge or a
// corner of a full-screen parent keeps that distance from it on every window.

#include <string>

#include "platform/core/engine.h"
#include "platform/core/operation.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace nm::scenes {

enum class Pin { Centre, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

// Text sizes by role, in layout units.
inline constexpr float kTitleSize = 64;
inline constexpr float kCaptionSize = 36;
inline constexpr float kFigureSize = 48;
inline constexpr float kSmallSize = 28;

struct WidgetDef {
  std::string name;
  GameObject* parent = nullptr;
  Vector2 at{};
  bool active = true;
  Pin pin = Pin::Centre;
  // Zero for the kind's own size.
  Vector2 size{};
  // A button's or image's caption: a localization table entry, shown by a label filling the widget.
  std::string caption = {};
  // An image's or button's picture by name (see the window's icons); empty for none.
  std::string icon = {};
};

// An object with a layout rectangle.
GameObject& widget(Engine& engine, const WidgetDef& def);
// A panel filling its parent, moved by `def.at`; it draws nothing itself.
GameObject& panel(Engine& engine, const WidgetDef& def);
// A dialog over everything before it: a backdrop that dims the screen, and a card of `def.size` in its
// middle, which is returned. The dialog (the card's parent) is what is shown and hidden; it hides with its
// parent.
GameObject& dialog(Engine& engine, const WidgetDef& def);
// A label whose name the localization table holds shows the table's text in the chosen language.
Text& label(Engine& engine, const WidgetDef& def, std::string text, float size = kCaptionSize);
// A label showing the table's text of `textName`.
Text& caption(Engine& engine, const WidgetDef& def, std::string textName, float size = kCaptionSize);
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
