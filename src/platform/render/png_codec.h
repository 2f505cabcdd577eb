#pragma once
// PNG encoding and decoding of textures through libpng's simplified API.
//
// decodePng takes untrusted bytes (avatars arrive from the other phone): the input size and the image's
// sides are checked before any pixel memory is allocated, and every malformed input ends in an error
// string. Neither function throws.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/render/texture.h"

namespace nm {

// Largest PNG stream decodePng reads: a stored (uncompressed) 2048 x 2048 RGBA image fits.
inline constexpr std::size_t kMaxPngBytes = 20u * 1024u * 1024u;
// Largest width and height a decoded texture may have.
inline constexpr int kMaxTextureSide = 2048;
// Largest width and height encodePng writes: screenshots of the widest windows the game opens.
inline constexpr int kMaxEncodeSide = 8192;

// Either a decoded texture or the reason there is none.
class PngResult {
public:
  PngResult(Texture texture) : value_(std::move(texture)) {}
  static PngResult failure(std::string message) { return PngResult(Error{std::move(message)}); }

  bool ok() const { return std::holds_alternative<Texture>(value_); }
  explicit operator bool() const { return ok(); }

  // Precondition ok(); otherwise throws std::bad_variant_access.
  const Texture& value() const& { return std::get<Texture>(value_); }
  Texture&& value() && { return std::get<Texture>(std::move(value_)); }
  // Empty when ok().
  const std::string& error() const;

private:
  struct Error {
    std::string message;
  };
  explicit PngResult(Error error) : value_(std::move(error)) {}

  std::variant<Texture, Error> value_;
};

// Decodes any PNG colour type and bit depth to 8-bit sRGB RGBA. The texture's name is left empty.
// Errors: empty or oversized input, sides of 0 or above kMaxTextureSide, and anything libpng rejects
// (bad signature, bad CRC on a critical chunk, truncated or corrupt image data).
PngResult decodePng(std::span<const std::uint8_t> bytes);

// Encodes an 8-bit RGBA PNG. Returns no bytes (and logs an error) for an invalid texture or one with a
// side above kMaxEncodeSide.
std::vector<std::uint8_t> encodePng(const Texture& texture);

}  // namespace nm
