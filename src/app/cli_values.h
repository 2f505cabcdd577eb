#pragma once
// Strict command-line values. Each validator checks an option's text before CLI11 converts it, so a
// malformed value is refused with a message in the value's own type instead of being read as another
// number ("010" as octal, "" as 0, "1e39" as infinity, "2" as true).

#include <CLI/CLI.hpp>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace nm::app::cli {

// Decimal digits with an optional leading '-' and no leading zero ("010" would be octal elsewhere).
std::optional<std::int64_t> parseDecimal(std::string_view text);
// A decimal number ("2", "-0.5", "1e3"), finite as a double; no "inf", "nan" or hexadecimal.
std::optional<double> parseFinite(std::string_view text);

// An integer within [min, max]. The checks never rewrite the text, so ->check() and ->transform() serve alike.
CLI::Validator integerIn(std::int64_t min, std::int64_t max);
// An int from min up: an index, a count or a distance.
inline CLI::Validator intFrom(std::int64_t min) { return integerIn(min, std::numeric_limits<int>::max()); }
template <class T>
CLI::Validator integerOf() {
  return integerIn(std::numeric_limits<T>::min(), static_cast<std::int64_t>(std::numeric_limits<T>::max()));
}

// A finite number within [min, max]; by default anything a 32-bit float holds.
CLI::Validator finiteIn(double min = std::numeric_limits<float>::lowest(),
                        double max = std::numeric_limits<float>::max());

// 0, 1, true or false.
CLI::Validator boolean();

// Any text but the empty one.
CLI::Validator nonEmpty();

}  // namespace nm::app::cli
