#pragma once
// Reading a file the player names on the command line (an input script, a policy): at most a stated
// number of bytes, and only from a regular file, so that /dev/zero, a FIFO or a huge file cannot grow the
// process or stall it. Nothing is read past the limit.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace nm::app {

// Enough for any script or policy a person writes.
inline constexpr std::size_t kMaxReadFileBytes = 4 * 1024 * 1024;

// "4 MiB": a limit as help texts and refusals state it.
std::string byteSizeText(std::size_t bytes);

struct BoundedRead {
  std::optional<std::string> text;  // the whole file; none when refused
  std::string error;                // why it was refused: "PATH: not a regular file", ... ; empty on success
};

// The whole file at path when it is a regular file of at most maxBytes. Never blocks on a FIFO or a
// device: it is opened without waiting and refused before anything is read.
BoundedRead readBoundedFile(const std::filesystem::path& path, std::size_t maxBytes = kMaxReadFileBytes);

}  // namespace nm::app
