#pragma once
// A fingerprint of a content folder: two folders with the same files, byte for byte, at the same
// relative paths give the same hash, so that a replay, a simulator shard or a leaderboard entry can say
// which content it was made with.

#include <filesystem>
#include <string>

namespace nm {

// 16 lower-case hex digits (64-bit FNV-1a over each regular file's relative path, size and bytes, in
// path order). A folder that cannot be read hashes as what could be read; an absent one as empty.
std::string contentHash(const std::filesystem::path& folder);

}  // namespace nm
