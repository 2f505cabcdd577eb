#pragma once
// A user-interface text label: the text and its RGBA colour as a player would see them.

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nm {

class Text : public Component {
public:
  Text() = default;
  explicit Text(std::string text, Color color = Color::white()) : text_(std::move(text)), color_(color) {}

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }

private:
  std::string text_;
  Color color_ = Color::white();
};

}  // namespace nm
