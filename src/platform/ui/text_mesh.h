#pragma once
// A 3D text mesh in the world (number plates): the text and its colour.

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nm {

class TextMesh : public Component {
public:
  TextMesh() = default;
  explicit TextMesh(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }

private:
  std::string text_;
  Color color_ = Color::white();
};

}  // namespace nm
