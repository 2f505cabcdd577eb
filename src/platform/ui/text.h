#pragma once
// A user-interface text label: the text, its RGBA colour, size and alignment as a player would see them.

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nm {

enum class TextAlignment { Left, Center, Right };

class Text : public Component {
public:
  Text() = default;
  explicit Text(std::string text, Color color = Color::white()) : text_(std::move(text)), color_(color) {}

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }
  // In layout units; never below 1.
  float fontSize() const { return fontSize_; }
  void setFontSize(float size) { fontSize_ = size > 1 ? size : 1; }
  // Where the text sits in its rectangle, horizontally; it is always centred vertically.
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment alignment) { alignment_ = alignment; }

private:
  std::string text_;
  Color color_ = Color::white();
  float fontSize_ = 40;
  TextAlignment alignment_ = TextAlignment::Center;
};

}  // namespace nm
