#pragma once
// Hand-built PNG streams for the decoder's error paths: chunks with correct CRCs so that each fixture
// fails exactly where it is meant to.

#include <zlib.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace nm::png_fixtures {

using Bytes = std::vector<std::uint8_t>;

inline void putU32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline Bytes pngSignature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}; }

// One chunk: length, type, data, CRC over type and data.
inline Bytes pngChunk(std::string_view type, const Bytes& data) {
  Bytes out;
  putU32(out, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  putU32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
  return out;
}

inline Bytes ihdrData(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth = 8, std::uint8_t colourType = 6) {
  Bytes d;
  putU32(d, width);
  putU32(d, height);
  d.insert(d.end(), {bitDepth, colourType, 0, 0, 0});
  return d;
}

// zlib stream of the filtered scanlines (filter byte 0) of an RGBA8 image filled with one value.
inline Bytes idatData(std::uint32_t width, std::uint32_t height, std::uint8_t fill = 0x80) {
  Bytes raw;
  for (std::uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), static_cast<std::size_t>(width) * 4, fill);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  out.resize(size);
  return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A complete RGBA8 PNG whose IHDR declares the given sides; the image data matches only when
// dataWidth/dataHeight equal them.
inline Bytes handMadePng(std::uint32_t width, std::uint32_t height, std::uint32_t dataWidth, std::uint32_t dataHeight) {
  return concat({pngSignature(), pngChunk("IHDR", ihdrData(width, height)),
                 pngChunk("IDAT", idatData(dataWidth, dataHeight)), pngChunk("IEND", {})});
}

}  // namespace nm::png_fixtures
