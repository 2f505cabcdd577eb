/*
 * Encodes and decodes PNG images in memory and checks both directions against generated pixels,
 * libpng itself, damaged input and a directory of stored files. The two directions have different
 * side limits, so large images are read back through libpng instead of decodePng. Decoding reports
 * failure through its result, while encoding returns no bytes and logs an error.
 */
#include "platform/render/png_codec.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/log.h"
#include "platform/render/png_fixtures.h"

namespace nm {
namespace {

using png_fixtures::Bytes;

// Each channel follows its own formula, so swapped channels, rows or columns change the result.
// The casts wrap at 256: x = 37 gives red 259, stored as 3. Large sizes also contain fully
// transparent pixels with colour, such as x = 255, y = 1 with alpha 0 and red 249, which must
// survive unblended.
Texture patterned(int width, int height) {
  Texture t{.name = "pattern", .width = width, .height = height, .rgba = {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      t.rgba.insert(t.rgba.end(), {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 13),
                                   static_cast<std::uint8_t>((x ^ y) * 31), static_cast<std::uint8_t>((x + y) * 5)});
    }
  }
  return t;
}

TEST(PngCodec, RoundTripKeepsEveryPixelAndAlpha) {
  // Covers a single pixel, odd and one-pixel-wide rows, and the decoder's largest side both alone
  // and in both directions.
  const std::vector<std::pair<int, int>> sizes = {{1, 1}, {3, 2}, {1, 37}, {64, 64}, {kMaxTextureSide, 1}, {kMaxTextureSide, kMaxTextureSide}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Texture original = patterned(w, h);
    const std::vector<std::uint8_t> png = encodePng(original);
    ASSERT_FALSE(png.empty());
    PngResult decoded = decodePng(png);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.value().width, w);
    EXPECT_EQ(decoded.value().height, h);
    EXPECT_TRUE(decoded.value().rgba == original.rgba);
    EXPECT_TRUE(decoded.error().empty());
  }
}

// Screenshots of wide windows are written although decodePng would refuse them: libpng reads them back whole.
TEST(PngCodec, EncodesSidesUpToTheScreenshotLimit) {
  for (auto [w, h] : std::vector<std::pair<int, int>>{{2560, 1080}, {kMaxEncodeSide, 1}, {1, kMaxEncodeSide}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Texture original = patterned(w, h);
    const std::vector<std::uint8_t> png = encodePng(original);
    ASSERT_FALSE(png.empty());
    png_image image{};
    // libpng's simplified API expects a zeroed struct with the version set before the first call
    // and refuses it otherwise.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&image, png.data(), png.size()), 0) << image.message;
    EXPECT_EQ(image.width, static_cast<png_uint_32>(w));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(h));
    // Must be set between begin and finish: begin fills in the format of the file, and this asks
    // finish to deliver four bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(original.rgba.size());
    // A row stride of 0 means tightly packed rows, which matches the layout of Texture::rgba.
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0) << image.message;
    EXPECT_TRUE(pixels == original.rgba);
  }
}

TEST(PngCodec, DecodesOtherColourTypesToRgba) {
  // A 2x1 grey image written through libpng directly: the decoder must expand it, not copy it raw.
  const std::uint8_t grey[2] = {10, 200};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 1;
  image.format = PNG_FORMAT_GRAY;
  png_alloc_size_t size = 0;
  // The first pass only measures; the second writes into a buffer of that size.
  ASSERT_NE(png_image_write_get_memory_size(image, size, 0, grey, 0, nullptr), 0);
  Bytes png(size);
  ASSERT_NE(png_image_write_to_memory(&image, png.data(), &size, 0, grey, 0, nullptr), 0);

  PngResult decoded = decodePng(png);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  // Grey is copied into red, green and blue, and the absent alpha becomes 255, so 10 turns into
  // 10, 10, 10, 255.
  EXPECT_EQ(decoded.value().rgba, (std::vector<std::uint8_t>{10, 10, 10, 255, 200, 200, 200, 255}));
}

TEST(PngCodec, MalformedInputGivesAnErrorNotACrash) {
  using namespace png_fixtures;
  const Bytes valid = encodePng(patterned(4, 4));
  Bytes badCrc = handMadePng(4, 4, 4, 4);
  // Skips 8 bytes of signature, 8 of chunk length and type, and 13 of header data, which lands on
  // offset 29. XOR with 0xff is certain to change the byte, whatever the checksum was.
  badCrc[8 + 8 + 13] ^= 0xff;  // first CRC byte of IHDR
  Bytes badZlib = concat({pngSignature(), pngChunk("IHDR", ihdrData(4, 4)),
                          pngChunk("IDAT", {0x78, 0x9c, 0xff, 0xff, 0xff, 0x00, 0x13}), pngChunk("IEND", {})});
  Bytes hugeIhdr = pngSignature();
  // Declares a chunk of 2,147,483,632 bytes although only four follow its type, so the decoder
  // must not rely on the declared length.
  putU32(hugeIhdr, 0x7ffffff0u);
  hugeIhdr.insert(hugeIhdr.end(), {'I', 'H', 'D', 'R', 0, 0, 0, 4});

  struct Case {
    const char* name;
    Bytes bytes;
    const char* fragment;
  };
  // The fragment tells which refusal is expected: sides of 2049 get the message with the 1 to 2048
  // range, while a width of 100000 fails under the general decode prefix. The last case is one
  // byte over the input limit.
  const std::vector<Case> cases = {
      {"empty", {}, "no data"},
      {"not a png", {'h', 'e', 'l', 'l', 'o'}, "PNG decode:"},
      {"signature only", pngSignature(), "PNG decode:"},
      {"truncated", Bytes(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2)), "PNG decode:"},
      {"bad IHDR crc", badCrc, "PNG decode:"},
      {"bad zlib stream", badZlib, "PNG decode:"},
      {"huge IHDR length", hugeIhdr, "PNG decode:"},
      {"zero sides", handMadePng(0, 0, 1, 1), "PNG decode:"},
      {"too wide", handMadePng(100000, 1, 1, 1), "PNG decode:"},
      {"one past the side limit", handMadePng(2049, 2049, 1, 1), "sides must be 1 to 2048"},
      {"tall past the limit", handMadePng(1, 2049, 1, 1), "sides must be 1 to 2048"},
      {"absurd sides", handMadePng(0x7fffffffu, 0x7fffffffu, 1, 1), "PNG decode:"},
      {"less image data than declared", handMadePng(8, 8, 8, 2), "PNG decode:"},
      {"over the byte limit", Bytes(kMaxPngBytes + 1, 0), "exceed the limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PngResult r = decodePng(c.bytes);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.fragment), std::string::npos) << r.error();
  }
}

TEST(PngCodec, EncodeRefusesInvalidTextures) {
  // Short holds 15 bytes where 2 x 2 x 4 = 16 are needed. Wide and tall have exactly the right
  // number of bytes, so only the side limit can refuse them.
  const std::vector<Texture> cases = {
      {.name = "empty", .width = 0, .height = 0, .rgba = {}},
      {.name = "short", .width = 2, .height = 2, .rgba = std::vector<std::uint8_t>(15)},
      {.name = "negative", .width = -1, .height = 4, .rgba = std::vector<std::uint8_t>(16)},
      {.name = "wide", .width = kMaxEncodeSide + 1, .height = 1, .rgba = std::vector<std::uint8_t>((kMaxEncodeSide + 1) * 4)},
      {.name = "tall", .width = 1, .height = kMaxEncodeSide + 1, .rgba = std::vector<std::uint8_t>((kMaxEncodeSide + 1) * 4)},
  };
  for (const Texture& t : cases) {
    SCOPED_TRACE(t.name);
    // A new capture for each texture, so an error logged for an earlier one can't satisfy the
    // check.
    LogCapture cap;
    EXPECT_TRUE(encodePng(t).empty());
    EXPECT_TRUE(cap.containsError("\"" + t.name + "\""));
  }
}

// Every checked-in fuzz input stays a regression case: valid_* decode, bad_* fail, none crash.
TEST(PngCodec, FuzzCorpusRegressions) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(NEARMISS_PNG_CORPUS_DIR)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PngResult r = decodePng(bytes);
    // A file with neither prefix is still decoded, but its result is not judged.
    if (name.starts_with("valid_")) {
      EXPECT_TRUE(r.ok()) << r.error();
    } else if (name.starts_with("bad_")) {
      EXPECT_FALSE(r.ok());
    }
    ++files;
  }
  // An empty directory would otherwise pass without decoding anything.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace nm
