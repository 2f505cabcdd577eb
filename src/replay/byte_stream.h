#pragma once
// The replay file's primitive values: LEB128 varints (zigzag for signed), 32-bit floats, counted text.
// The reader never reads past its span: the first failure sticks, later reads give zero values, and
// error() names the first failure.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nm::replay {

class ByteWriter {
public:
  void byte(std::uint8_t value) { bytes_.push_back(value); }
  void varint(std::uint64_t value);
  void signedVarint(std::int64_t value);
  void float32(float value);
  void text(std::string_view value);
  void raw(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
  std::vector<std::uint8_t> bytes_;
};

class ByteReader {
public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t byte();
  std::uint64_t varint();
  std::int64_t signedVarint();
  // A varint that must lie in [0, limit]; `what` names it in the error.
  std::size_t count(std::size_t limit, std::string_view what);
  // A signed varint that must fit 32 bits.
  std::int32_t int32(std::string_view what);
  float float32();
  // Text of at most limit bytes.
  std::string text(std::size_t limit, std::string_view what);
  // The next n bytes; empty on failure.
  std::span<const std::uint8_t> raw(std::size_t n);

  // Records a failure of the caller's own checks; the first one sticks.
  void fail(std::string message);
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  std::size_t offset() const { return offset_; }
  bool atEnd() const { return offset_ == bytes_.size(); }

private:
  bool need(std::size_t n);

  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
  std::string error_;
};

// 32-bit FNV-1a.
std::uint32_t fnv1a32(std::span<const std::uint8_t> bytes);

}  // namespace nm::replay
