// Feeds arbitrary bytes to the PNG decoder. Whatever decodes must respect the side limits, and must
// survive an encode and a second decode unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/render/png_codec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nm::setLogErrorsToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nm::PngResult decoded = nm::decodePng({data, size});
  if (!decoded.ok()) {
    if (decoded.error().empty()) std::abort();
    return 0;
  }
  const nm::Texture& texture = decoded.value();
  if (!texture.isValid() || texture.width > nm::kMaxTextureSide || texture.height > nm::kMaxTextureSide) std::abort();

  const std::vector<std::uint8_t> png = nm::encodePng(texture);
  nm::PngResult again = nm::decodePng(png);
  if (!again.ok() || again.value() != texture) std::abort();
  return 0;
}
