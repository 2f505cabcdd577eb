/*
 * Turns option text into numbers under strict rules and wraps those rules as CLI11 validators. The
 * two parsers accept the whole text or return nothing; integerIn and finiteIn add the range and
 * word the refusal. A validator returns an empty string to accept and a message to refuse. It
 * leaves the input untouched, so CLI11 still does the conversion itself.
 */
#include "cli_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace nm::app::cli {
namespace {

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Nine significant digits are enough to tell any two 32-bit floats apart, while short values stay
// short: 0.5 prints as "0.5".
std::string numberText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

}  // namespace

std::optional<std::int64_t> parseDecimal(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  // Tested without the sign, so a lone "-" is refused, and so is "+5". "-0" passes and gives 0.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  // A leading zero would make CLI11 (and strtol) read the rest as octal.
  if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
  std::int64_t value = 0;
  // Parsed with the sign so that the lowest value fits.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // Refuses a value too large for 64 bits, which from_chars reports as an error.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> parseFinite(std::string_view text) {
  // The character filter keeps out "inf" and "nan", which from_chars would accept. "+2" passes the
  // filter but fails below, since from_chars takes no leading plus.
  if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return std::nullopt;
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

CLI::Validator integerIn(std::int64_t min, std::int64_t max) {
  const std::string range = "a decimal integer from " + std::to_string(min) + " to " + std::to_string(max);
  return CLI::Validator(
      [min, max, range](std::string& input) -> std::string {
        const auto value = parseDecimal(input);
        if (!value || *value < min || *value > max) return "expected " + range + ", got " + inQuotes(input);
        return {};
      },
      std::to_string(min) + ".." + std::to_string(max));
}

CLI::Validator finiteIn(double min, double max) {
  // Both limits convert from float to double exactly, so == is reliable here. The default range
  // then gets a readable name instead of two 39-digit magnitudes in exponent form.
  const bool wholeFloat = min == std::numeric_limits<float>::lowest() && max == std::numeric_limits<float>::max();
  const std::string range =
      wholeFloat ? "a finite 32-bit float" : "a finite number from " + numberText(min) + " to " + numberText(max);
  return CLI::Validator(
      [min, max, range](std::string& input) -> std::string {
        const auto value = parseFinite(input);
        // "1e39" is finite as a double and parses, but exceeds the largest float and is refused by
        // the range.
        if (!value || *value < min || *value > max) return "expected " + range + ", got " + inQuotes(input);
        return {};
      },
      wholeFloat ? "finite" : numberText(min) + ".." + numberText(max));
}

CLI::Validator boolean() {
  return CLI::Validator(
      [](std::string& input) -> std::string {
        // Case matters: "True" is refused.
        if (input == "0" || input == "1" || input == "true" || input == "false") return {};
        return "expected 0, 1, true or false, got " + inQuotes(input);
      },
      "{0,1,true,false}");
}

CLI::Validator nonEmpty() {
  return CLI::Validator(
      [](std::string& input) -> std::string { return input.empty() ? "expected a value, got an empty text" : ""; },
      "");
}

}  // namespace nm::app::cli
