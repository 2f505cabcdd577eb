#pragma once
// Hashing for unordered containers keyed by std::string that are searched with a string_view, so a
// lookup allocates nothing.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace nm {

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

}  // namespace nm
