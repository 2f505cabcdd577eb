/*
 * Converts colours with a small Base64 coder of its own. Encoding lays the channels out byte by
 * byte and turns each group of three bytes into four characters; decoding gathers six bits per
 * character, rebuilds the bytes and then the floats. The raw bits are carried over, so no channel
 * is rounded.
 */
#include "platform/vehicle/color_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace nm::vehicle_detail {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The marker byte plus 4 channels of 4 bytes.
constexpr std::size_t kColorBytes = 17;

// The padding sign is outside the alphabet and gives -1 too, so the decoder tests for it first.
int sextet(char c) {
  const auto at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string encodeColorText(Color color) {
  std::array<std::uint8_t, kColorBytes> bytes{};
  // Byte 0 keeps its initial zero as the marker.
  std::size_t at = 1;
  for (float channel : {color.r, color.g, color.b, color.a}) {
    const auto bits = std::bit_cast<std::uint32_t>(channel);
    // Shifting gives the lowest byte first whatever the machine's byte order: 1.0 is 0x3f800000
    // and is stored as 00 00 80 3f.
    for (int shift = 0; shift < 32; shift += 8) bytes[at++] = static_cast<std::uint8_t>(bits >> shift);
  }
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (n > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) group |= bytes[i + 2];
    // A group of n bytes fills n + 1 characters and padding the rest: 17 bytes give 24 characters,
    // the last one '='.
    for (std::size_t k = 0; k < 4; ++k) text.push_back(k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3f] : '=');
  }
  return text;
}

std::optional<Color> decodeColorText(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint32_t group = 0;
  int digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=') break;
    const int value = sextet(text[i]);
    if (value < 0) return std::nullopt;
    group = (group << 6) | static_cast<std::uint32_t>(value);
    if (++digits == 4) {
      bytes.push_back(static_cast<std::uint8_t>(group >> 16));
      bytes.push_back(static_cast<std::uint8_t>(group >> 8));
      bytes.push_back(static_cast<std::uint8_t>(group));
      group = 0;
      digits = 0;
    }
  }
  // Two leftover characters hold 12 bits, one byte and 4 filler bits; three hold 18 bits, two
  // bytes and 2 filler bits. The shifts drop the filler.
  if (digits == 2) bytes.push_back(static_cast<std::uint8_t>(group >> 4));
  if (digits == 3) {
    bytes.push_back(static_cast<std::uint8_t>(group >> 10));
    bytes.push_back(static_cast<std::uint8_t>(group >> 2));
  }
  // The loop below reads up to byte 16, so the length has to be checked first.
  if (bytes.size() < kColorBytes || bytes[0] != 0) return std::nullopt;
  std::array<float, 4> channels{};
  for (std::size_t c = 0; c < 4; ++c) {
    std::uint32_t bits = 0;
    for (std::size_t b = 0; b < 4; ++b) bits |= static_cast<std::uint32_t>(bytes[1 + 4 * c + b]) << (8 * b);
    channels[c] = std::bit_cast<float>(bits);
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace nm::vehicle_detail
