/*
 * Turns a user name into a picture by hashing it once and drawing everything from separate bits of
 * that hash. Three bytes give the ink colour and 32 others give the pattern, which is mirrored
 * left to right.
 */
#include "platform/social/avatar.h"

#include <cstdint>

namespace nm {
namespace {

constexpr int kCells = 8;
constexpr int kCellSide = kAvatarSide / kCells;

std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (char c : text) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace

Texture generateAvatar(std::string_view userName) {
  const std::uint64_t h = fnv1a(userName);
  // Darker than the background in every channel so the pattern always shows.
  const std::uint8_t ink[4] = {static_cast<std::uint8_t>(40 + (h & 0x9f)), static_cast<std::uint8_t>(40 + ((h >> 8) & 0x9f)),
                               static_cast<std::uint8_t>(40 + ((h >> 56) & 0x9f)), 255};
  const std::uint8_t paper[4] = {240, 240, 240, 255};
  // Bits 16 to 47 of the hash, clear of the bytes used by ink; 8 rows of 4 cells need exactly 32.
  const std::uint32_t shape = static_cast<std::uint32_t>(h >> 16);  // one bit per cell of the left half

  Texture t{.name = "avatar", .width = kAvatarSide, .height = kAvatarSide, .rgba = {}};
  t.rgba.reserve(static_cast<std::size_t>(kAvatarSide) * kAvatarSide * 4);
  for (int y = 0; y < kAvatarSide; ++y) {
    for (int x = 0; x < kAvatarSide; ++x) {
      const int cellX = x / kCellSide;
      const int cellY = y / kCellSide;
      // Columns 4 to 7 mirror 3 to 0: cellX 6 gives halfX 1, so in row 2 both sides test bit 2 * 4
      // + 1 = 9.
      const int halfX = cellX < kCells / 2 ? cellX : kCells - 1 - cellX;
      const bool filled = ((shape >> (cellY * (kCells / 2) + halfX)) & 1u) != 0;
      const std::uint8_t* c = filled ? ink : paper;
      t.rgba.insert(t.rgba.end(), c, c + 4);
    }
  }
  return t;
}

}  // namespace nm
