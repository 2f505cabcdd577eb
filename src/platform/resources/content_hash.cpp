/*
 * Lists a folder's regular files, sorts them by relative path and feeds names, contents and sizes
 * into one running 64-bit hash, printed as hex.
 */
#include "platform/resources/content_hash.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace nm {

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

void mix(std::uint64_t& hash, const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Without the unsigned cast, a byte of 0x80 or more could be sign-extended and flip the hash's
    // upper bits too.
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= kFnvPrime;
  }
}

}  // namespace

std::string contentHash(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error)) files.push_back(std::filesystem::relative(it->path(), folder, error));
  }
  // Directory iteration has no fixed order, and the hash depends on order.
  std::sort(files.begin(), files.end());

  std::uint64_t hash = kFnvOffset;
  std::array<char, 1 << 16> buffer{};
  for (const auto& file : files) {
    const std::string name = file.generic_string();
    // The terminating zero is mixed in as well, so that name "ab" with content "c" differs from
    // name "a" with content "bc".
    mix(hash, name.c_str(), name.size() + 1);
    std::ifstream in(folder / file, std::ios::binary);
    std::uint64_t size = 0;
    // The last, short read fails but still delivers bytes, hence the gcount() test: 70000 bytes
    // come as 65536 and then 4464.
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
      const auto count = static_cast<std::size_t>(in.gcount());
      mix(hash, buffer.data(), count);
      size += count;
    }
    mix(hash, reinterpret_cast<const char*>(&size), sizeof size);
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

}  // namespace nm
