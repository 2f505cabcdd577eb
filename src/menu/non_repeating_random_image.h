#pragma once
// A picture drawn at random each time the object is enabled, never the same one twice for the life of the
// component: every picture shown leaves the list, which is never refilled.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/sprite.h"

namespace nm {

class Image;

class NonRepeatingRandomImage : public Component {
public:
  // Scene data: where the picture is shown; may be empty (the draw still uses up a picture).
  Handle<Image> displayImage;
  // Scene data: the pictures not yet shown.
  std::vector<std::shared_ptr<const Sprite>> availableImages;

  void onEnable() override;

  // Shows a picture drawn uniformly from availableImages and removes it from the list. With no picture left
  // it does nothing and the image keeps what it shows.
  void ChangeImage();

  bool callOperation(std::string_view name, const OperationArg& arg) override;
};

}  // namespace nm
