/*
 * Stores booleans as the integers 1 and 0, and colours as Base64 text over a marker byte followed
 * by four floats. SetColor goes through encodeColor and encodeBase64 to the settings; GetColor
 * takes the reverse path and turns each decoding failure into kNoStoredColor. Both directions must
 * agree on the marker, the byte order and the channel order, or colours already stored become
 * unreadable.
 */
#include "foundation/stored_value_codec.h"

#include <array>
#include <bit>

#include "platform/core/log.h"
#include "platform/settings/prefs.h"

namespace nm {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kFloatArrayMarker = 0;

// The padding sign also gives -1, so decodeBase64 refuses one that stands anywhere but at the end.
int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Shifts give little-endian bytes whatever the host's order.
void appendFloat(std::vector<std::uint8_t>& bytes, float value) {
  // Copies the bit pattern, so the float comes back exactly, with no rounding through decimal
  // text.
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
}

float readFloat(const std::uint8_t* bytes) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  return std::bit_cast<float>(bits);
}

}  // namespace

std::string encodeBase64(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (n > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) group |= bytes[i + 2];
    for (std::size_t k = 0; k < 4; ++k) {
      // A group of n bytes yields n + 1 digits and the rest is padding: the single byte 0 becomes
      // "AA==". A colour's 17 bytes become 24 characters, the last one padding.
      text.push_back(k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3f] : '=');
    }
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
  // Empty text passes and decodes to an empty vector, which decodeColor then reports as Corrupt.
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  const std::size_t digits = text.size() - padding;
  std::uint32_t group = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const int value = sextet(text[i]);
    if (value < 0) return std::nullopt;
    group = (group << 6) | static_cast<std::uint32_t>(value);
    if (i % 4 == 3) {
      bytes.push_back(static_cast<std::uint8_t>(group >> 16));
      bytes.push_back(static_cast<std::uint8_t>(group >> 8));
      bytes.push_back(static_cast<std::uint8_t>(group));
      group = 0;
    }
  }
  if (padding == 2) {
    // Two digits carry 12 bits for one byte, so the low 4 must be zero. "AA==" decodes to the byte
    // 0, while "AB==" is refused, which leaves one accepted text per byte sequence.
    if (group & 0xf) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(group >> 4));
  } else if (padding == 1) {
    // Three digits carry 18 bits for two bytes, which leaves 2 spare bits that must be zero.
    if (group & 0x3) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(group >> 10));
    bytes.push_back(static_cast<std::uint8_t>(group >> 2));
  }
  return bytes;
}

std::string encodeColor(Color color) {
  std::vector<std::uint8_t> bytes{kFloatArrayMarker};
  for (float channel : {color.r, color.g, color.b, color.a}) appendFloat(bytes, channel);
  return encodeBase64(bytes);
}

DecodedColor decodeColor(std::string_view text) {
  const auto bytes = decodeBase64(text);
  // The length must be one marker byte plus whole floats. It is tested before the marker, so text
  // failing both tests counts as Corrupt.
  if (!bytes || bytes->empty() || (bytes->size() - 1) % 4 != 0) return {ColorTextStatus::Corrupt, kNoStoredColor};
  if ((*bytes)[0] != kFloatArrayMarker) return {ColorTextStatus::NotFloatArray, kNoStoredColor};
  // Floats beyond the fourth are accepted and ignored.
  if ((bytes->size() - 1) / 4 < 4) return {ColorTextStatus::TooFewFloats, kNoStoredColor};
  const std::uint8_t* floats = bytes->data() + 1;
  return {ColorTextStatus::Ok, {readFloat(floats), readFloat(floats + 4), readFloat(floats + 8), readFloat(floats + 12)}};
}

bool StoredValueCodec::SetBool(std::string_view key, bool value) {
  Prefs::setInt(key, value ? 1 : 0);
  return true;
}

// Only exactly 1 reads as true; a stored 2 reads as false.
bool StoredValueCodec::GetBool(std::string_view key) { return Prefs::getInt(key) == 1; }

bool StoredValueCodec::GetBool(std::string_view key, bool defaultValue) {
  return Prefs::getInt(key, defaultValue ? 1 : 0) == 1;
}

bool StoredValueCodec::SetColor(std::string_view key, Color color) {
  Prefs::setString(key, encodeColor(color));
  return true;
}

Color StoredValueCodec::GetColor(std::string_view key) {
  // Tested first so that a key never stored gives the fallback without logging an error.
  if (!Prefs::hasKey(key)) return kNoStoredColor;
  const DecodedColor decoded = decodeColor(Prefs::getString(key));
  if (decoded.status == ColorTextStatus::Corrupt) {
    logError("Corrupt preference file for " + std::string(key));
  } else if (decoded.status == ColorTextStatus::NotFloatArray) {
    logError(std::string(key) + " is not a Float array");
  }
  return decoded.color;
}

Color StoredValueCodec::GetColor(std::string_view key, Color defaultValue) {
  // The default covers only an absent key; a stored text that fails to decode still gives
  // kNoStoredColor.
  return Prefs::hasKey(key) ? GetColor(key) : defaultValue;
}

}  // namespace nm
