/*
 * Finds a named text by trying the localization table scene by scene, and fills numbered
 * placeholders in a pattern.
 */
#include "garage/game_text.h"

#include "foundation/localization.h"

namespace nm {

namespace {

// More scenes than the table will ever hold; a scene number past its end finds nothing.
constexpr int kSceneLimit = 64;

}  // namespace

// The lowest scene holding the entry decides: if that entry has no text to show, the fallback is
// returned and later scenes are not tried.
std::string localized(std::string_view textName, std::string_view fallback) {
  for (int scene = 0; scene < kSceneLimit; ++scene) {
    const auto* translations = LocalizationLookup::Instance().find(textName, scene);
    if (!translations) continue;
    const std::string* shown = translationOf(*translations);
    return shown ? *shown : std::string(fallback);
  }
  return std::string(fallback);
}

std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // One digit only, so "{10}" is copied as written. In "LVL {0}" with "3", i is 4 at the brace;
    // the skip to 6 and the loop's ++i pass the rest, giving "LVL 3".
    const bool placeholder = pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
                             pattern[i + 1] >= '0' && pattern[i + 1] <= '9';
    if (placeholder) {
      const auto index = static_cast<std::size_t>(pattern[i + 1] - '0');
      if (index < args.size()) {
        out += *(args.begin() + static_cast<std::ptrdiff_t>(index));
        i += 2;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace nm
