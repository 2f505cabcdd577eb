#pragma once
// Booleans and colours in the stored settings. A boolean is an integer, true only when exactly 1. A colour
// is the standard Base64 text of 17 bytes: marker 0 (array of floats), then red, green, blue and alpha as
// little-endian IEEE-754 binary32 on every host.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace nm {

// What a colour reads when it is not four stored floats. Not Color{}, whose alpha is 1.
inline constexpr Color kNoStoredColor{0, 0, 0, 0};

// Static operations on the settings installed in Prefs.
class StoredValueCodec {
public:
  // true; false only when the store rejects the write.
  static bool SetBool(std::string_view key, bool value);
  // A missing key reads false.
  static bool GetBool(std::string_view key);
  // A missing key reads defaultValue.
  static bool GetBool(std::string_view key, bool defaultValue);

  static bool SetColor(std::string_view key, Color color);
  // (0, 0, 0, 0) when the key is missing or its text is not four stored floats; a corrupt length or an
  // invalid text logs "Corrupt preference file for KEY", another marker logs "KEY is not a Float array".
  static Color GetColor(std::string_view key);
  // defaultValue only when the key is missing; a present value reads as GetColor(key) does.
  static Color GetColor(std::string_view key, Color defaultValue);
};

// The text form, for tools that show stored values.
std::string encodeColor(Color color);

enum class ColorTextStatus {
  Ok,
  Corrupt,        // not Base64, or (bytes - 1) is not a multiple of 4
  NotFloatArray,  // marker byte is not 0
  TooFewFloats,   // fewer than four floats; not an error
};
struct DecodedColor {
  ColorTextStatus status;
  Color color;  // kNoStoredColor unless status is Ok
};
DecodedColor decodeColor(std::string_view text);

// Standard Base64 with "=" padding. Decoding is strict: no line breaks or spaces, padding only at the end,
// unused bits zero; anything else gives nullopt.
std::string encodeBase64(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

}  // namespace nm
