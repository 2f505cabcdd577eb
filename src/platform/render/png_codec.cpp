/*
 * Converts between PNG bytes and Texture pixels through libpng's png_image calls. Decoding reads
 * the header, checks the sides, sizes the pixel buffer and then reads the pixels; encoding asks
 * libpng for the output size and then writes. In both directions an ImageGuard owns the png_image,
 * so an early return or an exception still releases it. Decode failures travel back in a
 * PngResult, while encode failures are logged and give an empty vector.
 */
#include "platform/render/png_codec.h"

#include <png.h>

#include <new>

#include "platform/core/log.h"

namespace nm {
namespace {

// Frees what libpng allocated in a png_image however the call sequence ends; safe after a failed call,
// which has already freed it.
class ImageGuard {
public:
  ImageGuard() {
    // libpng refuses a png_image without its version and expects the other fields zeroed, which
    // the member's {} does.
    image.version = PNG_IMAGE_VERSION;
  }
  ~ImageGuard() { png_image_free(&image); }
  ImageGuard(const ImageGuard&) = delete;
  ImageGuard& operator=(const ImageGuard&) = delete;

  std::string message() const { return image.message[0] != '\0' ? std::string(image.message) : "unknown libpng error"; }

  png_image image{};
};

bool sideInRange(std::uint64_t side) { return side >= 1 && side <= static_cast<std::uint64_t>(kMaxTextureSide); }

// Bytes of an RGBA8 buffer for sides already checked against kMaxTextureSide; 64-bit so nothing wraps.
std::uint64_t rgbaBytes(std::uint64_t width, std::uint64_t height) { return width * height * 4u; }

}  // namespace

const std::string& PngResult::error() const {
  // Static because the function returns a reference, which has to outlive the call.
  static const std::string kNone;
  const Error* e = std::get_if<Error>(&value_);
  return e != nullptr ? e->message : kNone;
}

PngResult decodePng(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return PngResult::failure("PNG decode: no data");
  if (bytes.size() > kMaxPngBytes) {
    return PngResult::failure("PNG decode: " + std::to_string(bytes.size()) + " bytes exceed the limit of " +
                              std::to_string(kMaxPngBytes));
  }
  try {
    ImageGuard guard;
    png_image& image = guard.image;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
      return PngResult::failure("PNG decode: " + guard.message());
    }
    // The casts to int and the allocation below rely on this check: the largest buffer is 2048 *
    // 2048 * 4 = 16,777,216 bytes.
    if (!sideInRange(image.width) || !sideInRange(image.height)) {
      return PngResult::failure("PNG decode: image is " + std::to_string(image.width) + "x" +
                                std::to_string(image.height) + ", sides must be 1 to " +
                                std::to_string(kMaxTextureSide));
    }
    // Set between the two read calls, so that libpng converts whatever the file holds to the four
    // bytes a pixel that rgbaBytes counts.
    image.format = PNG_FORMAT_RGBA;
    Texture texture{.name = {}, .width = static_cast<int>(image.width), .height = static_cast<int>(image.height), .rgba = {}};
    texture.rgba.resize(static_cast<std::size_t>(rgbaBytes(image.width, image.height)));
    if (png_image_finish_read(&image, nullptr, texture.rgba.data(), 0, nullptr) == 0) {
      return PngResult::failure("PNG decode: " + guard.message());
    }
    // A warning does not fail the read, so the texture is still returned.
    if ((image.warning_or_error & PNG_IMAGE_WARNING) != 0) logWarning("PNG decode: " + guard.message());
    return PngResult(std::move(texture));
  } catch (const std::bad_alloc&) {
    return PngResult::failure("PNG decode: out of memory");
  }
}

std::vector<std::uint8_t> encodePng(const Texture& texture) {
  if (!texture.isValid() || texture.width > kMaxEncodeSide || texture.height > kMaxEncodeSide) {
    logError("PNG encode: texture \"" + texture.name + "\" of " + std::to_string(texture.width) + "x" +
             std::to_string(texture.height) + " with " + std::to_string(texture.rgba.size()) +
             " bytes is not a valid RGBA texture of sides 1 to " + std::to_string(kMaxEncodeSide));
    return {};
  }
  try {
    ImageGuard guard;
    png_image& image = guard.image;
    image.width = static_cast<png_uint_32>(texture.width);
    image.height = static_cast<png_uint_32>(texture.height);
    image.format = PNG_FORMAT_RGBA;
    // First pass measures, second pass writes; both must see identical parameters.
    png_alloc_size_t size = 0;
    // A macro that takes the image itself, not its address, and stores the byte count in size.
    if (png_image_write_get_memory_size(image, size, 0, texture.rgba.data(), 0, nullptr) == 0) {
      logError("PNG encode: " + guard.message());
      return {};
    }
    std::vector<std::uint8_t> out(size);
    if (png_image_write_to_memory(&image, out.data(), &size, 0, texture.rgba.data(), 0, nullptr) == 0) {
      logError("PNG encode: " + guard.message());
      return {};
    }
    // size went in as the buffer's capacity and came back as the bytes written, so any excess is
    // cut off.
    out.resize(size);
    return out;
  } catch (const std::bad_alloc&) {
    logError("PNG encode: out of memory");
    return {};
  }
}

}  // namespace nm
