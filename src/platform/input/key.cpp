/*
 * Converts keys to names and back through one table indexed by the enumerator's value; the way
 * back is a linear search.
 */
#include "platform/input/key.h"

#include <array>
#include <cctype>

namespace nm {

namespace {

// The order must match Key exactly, as both conversions use the position as the key's value. A
// name put in the wrong place would still compile and shift the names after it.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "Escape", "Return", "Space", "Backspace", "Tab", "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values other than EOF, hence the casts to unsigned char.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::string_view keyName(Key key) { return kNames.at(static_cast<std::size_t>(key)); }

std::optional<Key> keyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (equalsIgnoringCase(kNames[i], name)) return static_cast<Key>(i);
  }
  return std::nullopt;
}

}  // namespace nm
