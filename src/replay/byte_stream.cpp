/*
 * Writes primitive values to a growing byte buffer and reads them back. The stream carries no type
 * tags, so the reader must ask for values in the order they were written. Bounds checks go through
 * one helper that refuses everything after a failure, so callers can make several reads and check
 * for failure afterwards.
 */
#include "replay/byte_stream.h"

#include <bit>
#include <cstring>

namespace nm::replay {

namespace {
constexpr int kMaxVarintBytes = 10;  // 64 bits, 7 a byte
}  // namespace

// Low seven bits first, with the top bit set while more bytes follow: 300 becomes AC 02.
void ByteWriter::varint(std::uint64_t value) {
  while (value >= 0x80) {
    bytes_.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  bytes_.push_back(static_cast<std::uint8_t>(value));
}

void ByteWriter::signedVarint(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  // Small negative numbers stay short this way: -1 becomes 1, 1 becomes 2 and -2 becomes 3.
  varint((bits << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0));
}

void ByteWriter::float32(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void ByteWriter::text(std::string_view value) {
  varint(value.size());
  bytes_.insert(bytes_.end(), value.begin(), value.end());
}

bool ByteReader::need(std::size_t n) {
  if (failed()) return false;
  // Written as a subtraction, because offset_ + n could overflow for a huge n.
  if (bytes_.size() - offset_ < n) {
    fail("truncated");
    return false;
  }
  return true;
}

void ByteReader::fail(std::string message) {
  // The message must not be empty, since failed() looks at error_ alone.
  if (!failed()) error_ = std::move(message);
}

std::uint8_t ByteReader::byte() {
  if (!need(1)) return 0;
  return bytes_[offset_++];
}

std::uint64_t ByteReader::varint() {
  std::uint64_t value = 0;
  for (int i = 0; i < kMaxVarintBytes; ++i) {
    if (!need(1)) return 0;
    const std::uint8_t b = bytes_[offset_++];
    value |= std::uint64_t{b & 0x7Fu} << (7 * i);
    if ((b & 0x80) == 0) return value;
  }
  fail("a number runs past 64 bits at byte " + std::to_string(offset_));
  return 0;
}

std::int64_t ByteReader::signedVarint() {
  const std::uint64_t bits = varint();
  // The right side is 0 for even bits and all ones for odd, so 3 gives 1 inverted, which is -2.
  return static_cast<std::int64_t>((bits >> 1) ^ (~(bits & 1) + 1));
}

std::size_t ByteReader::count(std::size_t limit, std::string_view what) {
  const std::uint64_t value = varint();
  if (value > limit) {
    fail(std::string(what) + " " + std::to_string(value) + " is above the limit of " + std::to_string(limit));
    return 0;
  }
  return static_cast<std::size_t>(value);
}

std::int32_t ByteReader::int32(std::string_view what) {
  const std::int64_t value = signedVarint();
  if (value < INT32_MIN || value > INT32_MAX) {
    fail(std::string(what) + " does not fit 32 bits");
    return 0;
  }
  return static_cast<std::int32_t>(value);
}

float ByteReader::float32() {
  if (!need(4)) return 0;
  std::uint32_t bits = 0;
  for (int shift = 0; shift < 32; shift += 8) bits |= std::uint32_t{bytes_[offset_++]} << shift;
  return std::bit_cast<float>(bits);
}

std::string ByteReader::text(std::size_t limit, std::string_view what) {
  const std::size_t n = count(limit, what);
  // After a bad count n is 0 and the text is empty. The length is checked against the remaining
  // bytes before the string is allocated.
  const auto bytes = raw(n);
  return std::string(bytes.begin(), bytes.end());
}

std::span<const std::uint8_t> ByteReader::raw(std::size_t n) {
  if (!need(n)) return {};
  // A view into the reader's source, not a copy, so those bytes must outlive it.
  const auto bytes = bytes_.subspan(offset_, n);
  offset_ += n;
  return bytes;
}

std::uint32_t fnv1a32(std::span<const std::uint8_t> bytes) {
  std::uint32_t hash = 2166136261u;
  for (const std::uint8_t b : bytes) {
    hash ^= b;
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace nm::replay
