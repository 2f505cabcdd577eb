#pragma once
// The player's profile folder, the local stand-in for a phone's social account:
//
//   <folder>/name.txt           the user name, first line (UTF-8; cut to kMaxUserNameBytes)
//   <folder>/avatar.png         the user picture (optional; a generated avatar replaces it)
//   <folder>/achievements.json  [{"id": "...", "name": "...", "completed": true}, ...] (optional)
//
// Every reader checks sizes before reading and reports problems to the debug log; none throws.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/texture.h"

namespace nm {

inline constexpr std::size_t kMaxUserNameBytes = 64;
inline constexpr std::size_t kMaxAchievementsFileBytes = 1024 * 1024;

struct Achievement {
  std::string id;
  std::string name;  // the id when the file gives none
  bool completed = false;

  bool operator==(const Achievement&) const = default;
};

// The trimmed first line of name.txt; nullopt (logged) when the file is missing, unreadable or blank.
std::optional<std::string> readProfileName(const std::filesystem::path& folder);

// Stores the user name the player set, for this and later runs; the folder is made when missing. The name
// is trimmed to one line and cut to kMaxUserNameBytes. False (logged) when it is blank or cannot be written.
bool writeProfileName(const std::filesystem::path& folder, std::string_view userName);

// avatar.png decoded and named "avatar.png", or the generated avatar for userName when the file is
// missing or does not decode (the decode error is logged).
Texture readProfilePicture(const std::filesystem::path& folder, const std::string& userName);

// The entries of achievements.json; empty when the file is missing. A malformed file is logged and
// reads as empty; a malformed entry (no string "id") is logged and left out.
std::vector<Achievement> readAchievements(const std::filesystem::path& folder);

}  // namespace nm
