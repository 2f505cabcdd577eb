/*
 * Turns arbitrary bytes into printable text in one pass from front to back. Each round decodes one
 * UTF-8 sequence, then copies it, puts a backslash before it or writes it as a hex escape. Input
 * that does not decode is consumed one byte at a time, so the loop always moves forward.
 */
#include "platform/core/escaped_text.h"

#include <cstdint>
#include <cstdio>

namespace nm {
namespace {

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f ||
         (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// The length of the valid UTF-8 sequence at the start of text and its code point, or 0 when the first
// byte does not start one (overlong forms and surrogates are invalid).
std::size_t decodeOne(std::string_view text, char32_t& out) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  char32_t value, minimum;
  if (lead < 0x80) {
    out = lead;
    // 0xc0 and 0xc1 are left out of the next range because they could only begin overlong forms.
    return 1;
  } else if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, value = lead & 0x1f, minimum = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, value = lead & 0x0f, minimum = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    // Each following byte adds six bits: e2 82 ac gives 0x2, then 0x82, then 0x20ac.
    value = (value << 6) | (byte(i) & 0x3f);
  }
  // The minimum catches overlong forms: e0 80 80 decodes to 0, below 0x800.
  if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return 0;
  out = value;
  return length;
}

void appendEscape(std::string& out, std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(value));
  out += buffer;
}

}  // namespace

std::string escapedText(std::string_view text, bool quoted) {
  std::string out;
  if (quoted) out += '"';
  while (!text.empty()) {
    char32_t c = 0;
    const std::size_t length = decodeOne(text, c);
    if (length == 0) {
      appendEscape(out, static_cast<unsigned char>(text.front()));
      text.remove_prefix(1);
      continue;
    }
    if (c == '\\' || (quoted && c == '"')) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (isControl(c)) {
      appendEscape(out, c);
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  if (quoted) out += '"';
  return out;
}

}  // namespace nm
