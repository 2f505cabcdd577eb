/*
 * Builds the wheel list from JSON through one reader, readWheels, whether the text is the engine's
 * own resource or a string given to fromJson.
 */
#include "platform/framework/wheel_catalogue.h"

#include "platform/core/log.h"
#include "platform/framework/content_file.h"

namespace nm {

namespace {

WheelCatalogue readWheels(const content::Json& object, std::string_view source) {
  WheelCatalogue catalogue;
  const content::MemberReader r(object, std::string(source));
  const content::Json* wheels = r.array("wheels");
  // Without a usable "wheels" array the catalogue is empty.
  if (!wheels) return catalogue;
  for (std::size_t i = 0; i < wheels->size(); ++i) {
    const std::string where = content::elementName(r, "wheels", i);
    // The entry is added before its element is checked; that is what keeps file positions and
    // wheel indexes equal when an element is bad.
    Wheels& wheel = catalogue.wheels.emplace_back();
    const content::Json& entry = (*wheels)[i];
    if (!entry.is_object()) {
      logError(where + ": expected an object; the entry keeps the defaults");
      continue;
    }
    const content::MemberReader e(entry, where);
    e.read("model", wheel.wheel);
    e.read("unlocked", wheel.unlocked);
    e.read("price", wheel.price, 0, WheelCatalogue::kMaxPrice);
  }
  return catalogue;
}

}  // namespace

WheelCatalogue& WheelCatalogue::instance() {
  return content::contentOf<WheelCatalogue>(Engine::current(), [] {
    const auto object = content::loadObject(kResourcePath);
    // A failed load still gives a catalogue, an empty one, so callers of instance always get a
    // reference to use.
    return object ? readWheels(*object, std::string(kResourcePath) + ".json") : WheelCatalogue{};
  });
}

WheelCatalogue WheelCatalogue::fromJson(std::string_view text, std::string_view source) {
  const auto object = content::parseObject(text, source);
  return object ? readWheels(*object, source) : WheelCatalogue{};
}

}  // namespace nm
