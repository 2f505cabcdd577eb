/*
 * Reads and writes the files of a profile folder. The three readers share one size-limited file
 * loader, whose status tells an absent file from a failed one, so each reader decides whether
 * absence deserves a log line. Names go through the same first-line cut, trim and UTF-8 length
 * limit on the way in and out. Bad content ends in a fallback: no name, a generated picture or a
 * shorter list.
 */
#include "platform/social/profile_folder.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/log.h"
#include "platform/render/png_codec.h"
#include "platform/social/avatar.h"

namespace nm {
namespace {

enum class ReadStatus { Ok, Missing, Failed };

// Reads a whole file of at most maxBytes; anything bigger or unreadable is logged as Failed.
ReadStatus readFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out) {
  std::error_code ec;
  // With the error_code overload a failed query also yields false, so a folder at this path, or
  // one that can't be examined, counts as Missing and is not logged here.
  if (!std::filesystem::is_regular_file(path, ec)) return ReadStatus::Missing;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    logError("profile: cannot read " + path.string() + ": " + ec.message());
    return ReadStatus::Failed;
  }
  if (size > maxBytes) {
    logError("profile: " + path.string() + " has " + std::to_string(size) + " bytes, more than the limit of " +
             std::to_string(maxBytes));
    return ReadStatus::Failed;
  }
  std::ifstream in(path, std::ios::binary);
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The size is tested again because the file can grow between file_size and the read.
  if (in.bad() || out.size() > maxBytes) {
    logError("profile: cannot read " + path.string());
    return ReadStatus::Failed;
  }
  return ReadStatus::Ok;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Cuts to at most maxBytes without splitting a UTF-8 sequence.
void truncateUtf8(std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return;
  // text[end] is the first byte dropped. While it is a continuation byte the cut would fall inside
  // a character, so it moves back: with a limit of 64 and a three-byte character at 63 to 65, end
  // goes from 64 to 63 and the whole character is dropped.
  std::size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
  text.resize(end);
}

}  // namespace

std::optional<std::string> readProfileName(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / "name.txt";
  std::string text;
  // 4096 bounds the whole file, not the name: a longer file is refused even if its first line is
  // short.
  const ReadStatus status = readFile(path, 4096, text);
  if (status == ReadStatus::Missing) logError("profile: no user name, " + path.string() + " is missing");
  if (status != ReadStatus::Ok) return std::nullopt;

  // Without a newline, find gives npos and substr takes the whole text. A CRLF file leaves a '\r'
  // at the end, which the trimming below removes.
  std::string name = text.substr(0, text.find('\n'));
  const auto first = name.find_first_not_of(" \t\r\f\v");
  if (first == std::string::npos) {
    logError("profile: " + path.string() + " holds no user name");
    return std::nullopt;
  }
  name.erase(0, first);
  while (!name.empty() && isSpace(name.back())) name.pop_back();
  if (name.size() > kMaxUserNameBytes) {
    logWarning("profile: user name cut to " + std::to_string(kMaxUserNameBytes) + " bytes");
    truncateUtf8(name, kMaxUserNameBytes);
  }
  return name;
}

bool writeProfileName(const std::filesystem::path& folder, std::string_view userName) {
  std::string name(userName.substr(0, userName.find('\n')));
  const auto first = name.find_first_not_of(" \t\r\f\v");
  if (first == std::string::npos) {
    logError("profile: a blank user name is not stored");
    return false;
  }
  name.erase(0, first);
  while (!name.empty() && isSpace(name.back())) name.pop_back();
  truncateUtf8(name, kMaxUserNameBytes);
  std::error_code ec;
  // The result is not tested here: if the folder can't be made, opening the partial file fails and
  // the flush test returns false. The rename below sets ec anew.
  std::filesystem::create_directories(folder, ec);
  // Written beside and renamed over, so a crash never leaves half a name.
  const std::filesystem::path path = folder / "name.txt";
  const std::filesystem::path partial = folder / "name.txt.partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << name << '\n';
    // Flushing pushes buffered bytes out, so a write error shows before the old name is replaced.
    // Leaving the block then closes the file ahead of the rename, which some systems refuse for an
    // open file.
    if (!out.flush()) {
      logError("profile: cannot write " + partial.string());
      return false;
    }
  }
  std::filesystem::rename(partial, path, ec);
  if (ec) {
    logError("profile: cannot store " + path.string() + ": " + ec.message());
    return false;
  }
  return true;
}

Texture readProfilePicture(const std::filesystem::path& folder, const std::string& userName) {
  const std::filesystem::path path = folder / "avatar.png";
  std::string bytes;
  if (readFile(path, kMaxPngBytes, bytes) == ReadStatus::Ok) {
    PngResult decoded =
        decodePng({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    if (decoded.ok()) {
      Texture picture = std::move(decoded).value();
      picture.name = "avatar.png";
      return picture;
    }
    logError("profile: " + path.string() + ": " + decoded.error() + "; using a generated avatar");
  }
  return generateAvatar(userName);
}

std::vector<Achievement> readAchievements(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / "achievements.json";
  std::string text;
  if (readFile(path, kMaxAchievementsFileBytes, text) != ReadStatus::Ok) return {};

  // With exceptions off, a syntax error yields a discarded value, which is not an array, so the
  // one test below covers broken JSON and a wrong root type.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_array()) {
    logError("profile: " + path.string() + " is not a JSON array of achievements");
    return {};
  }
  std::vector<Achievement> list;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const nlohmann::json& entry = doc[i];
    // The order matters: the const operator[] requires the key to exist, and get<std::string>
    // would throw for another type.
    if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) {
      logWarning("profile: " + path.string() + ": entry " + std::to_string(i) + " has no string \"id\", skipped");
      continue;
    }
    Achievement a{.id = entry["id"].get<std::string>(), .name = {}, .completed = false};
    const auto name = entry.find("name");
    a.name = name != entry.end() && name->is_string() ? name->get<std::string>() : a.id;
    const auto completed = entry.find("completed");
    // Only a JSON true counts; 1 or "true" reads as not completed.
    a.completed = completed != entry.end() && completed->is_boolean() && completed->get<bool>();
    list.push_back(std::move(a));
  }
  return list;
}

}  // namespace nm
