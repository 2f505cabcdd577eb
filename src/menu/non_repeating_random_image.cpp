/*
 * Each draw takes a random index, hands that sprite to the image and erases the entry, so a list
 * of 5 lasts for 5 draws, whether enabling the object or the "ChangeImage" binding asks for them.
 */
#include "menu/non_repeating_random_image.h"

#include "platform/core/random.h"
#include "platform/ui/image.h"

namespace nm {

void NonRepeatingRandomImage::onEnable() { ChangeImage(); }

void NonRepeatingRandomImage::ChangeImage() {
  if (availableImages.empty()) return;
  const auto index = static_cast<std::size_t>(Random::range(0, static_cast<int>(availableImages.size())));
  if (Image* image = displayImage.get()) image->setSprite(availableImages.at(index));
  availableImages.erase(availableImages.begin() + static_cast<std::ptrdiff_t>(index));
}

bool NonRepeatingRandomImage::callOperation(std::string_view name, const OperationArg&) {
  if (name != "ChangeImage") return false;
  ChangeImage();
  return true;
}

}  // namespace nm
