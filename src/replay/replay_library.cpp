/*
 * Keeps finished races as numbered files in a folder and thins them out. Saving picks the next
 * number, writes the file under a temporary name and renames it, then reads the folder again and
 * deletes races that are neither recent nor the best of their mode and scene. Nothing is cached:
 * the folder is the only state, and each listing decodes its files anew. Functions that return a
 * string report success with an empty one.
 */
#include "replay/replay_library.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "foundation/prefs_keys.h"
#include "replay/replay_codec.h"

namespace nm::replay {

namespace {

constexpr std::string_view kPrefix = "race-";

// The number in "race-<digits>.nmreplay"; none for any other name.
std::optional<std::uint64_t> numberOf(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  // The name must be longer than prefix and extension together, so at least one character is left
  // between them and the length computed below cannot wrap.
  if (name.size() <= kPrefix.size() + kReplayExtension.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kReplayExtension)) {
    return std::nullopt;
  }
  const std::string_view digits = std::string_view(name).substr(kPrefix.size(), name.size() - kPrefix.size() - kReplayExtension.size());
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The number must use up all the characters, which refuses "12a", and must fit 64 bits.
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

std::filesystem::path fileOf(const std::filesystem::path& folder, std::uint64_t number) {
  std::string digits = std::to_string(number);
  // 42 becomes 00000042. Longer numbers stay as they are, so beyond eight digits names no longer
  // sort like numbers; numberedFiles sorts by the number itself.
  if (digits.size() < 8) digits.insert(0, 8 - digits.size(), '0');
  return folder / (std::string(kPrefix) + digits + std::string(kReplayExtension));
}

// The folder's files named as kept races, by number; broken ones included.
std::vector<std::pair<std::uint64_t, std::filesystem::path>> numberedFiles(const std::filesystem::path& folder) {
  std::vector<std::pair<std::uint64_t, std::filesystem::path>> files;
  std::error_code error;
  // With an error code the iterator does not throw on a filesystem error: a folder that cannot be
  // opened gives an empty list, and an error midway ends the list there.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (const auto number = numberOf(it->path())) files.emplace_back(*number, it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A regular file (not a link) of at most the replay limit, decoded.
std::optional<Replay> readRace(const std::filesystem::path& file) {
  std::error_code error;
  // symlink_status looks at the link itself, where status would follow it to its target.
  const auto status = std::filesystem::symlink_status(file, error);
  if (error || !std::filesystem::is_regular_file(status)) return std::nullopt;
  const auto size = std::filesystem::file_size(file, error);
  if (error || size > kMaxReplayBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  DecodeResult decoded = decodeReplay(bytes);
  if (!decoded) return std::nullopt;
  return std::move(decoded).value();
}

KeptRace keptOf(std::uint64_t number, const std::filesystem::path& file, const Replay& race) {
  return KeptRace{.file = file, .number = number, .mode = modeOf(race), .scene = race.scene,
                  .points = race.result.points, .steps = race.drive.inputs.size()};
}

// Reads errno, so it must be called right after the failed call, before another one can change it.
std::string systemError(const std::string& what, const std::filesystem::path& file) {
  return what + " " + file.string() + ": " + std::strerror(errno);
}

// The bytes under the file's name, or what failed; the partial file is removed on failure.
std::string writeDurably(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::path partial = file;
  // The partial file lies in the same folder, so the rename stays within one filesystem. Its
  // ending also keeps numberOf from accepting one left behind by a crash.
  partial += ".partial";
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return systemError("cannot create", partial);
  std::string failure;
  // A write may take fewer bytes than asked, so the loop goes on from what is done; one
  // interrupted by a signal before writing anything is tried again.
  for (std::size_t done = 0; done < bytes.size() && failure.empty();) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) failure = systemError("cannot write", partial);
    else done += static_cast<std::size_t>(wrote);
  }
  // The data is flushed before the rename, so that after a power cut the final name does not stand
  // for contents that had not reached the disk.
  if (failure.empty() && ::fsync(fd) != 0) failure = systemError("cannot flush", partial);
  // The descriptor is closed even after a failure, and the first failure is the one reported.
  if (::close(fd) != 0 && failure.empty()) failure = systemError("cannot close", partial);
  if (failure.empty() && std::rename(partial.c_str(), file.c_str()) != 0) failure = systemError("cannot rename", partial);
  if (!failure.empty()) {
    ::unlink(partial.c_str());
    return failure;
  }
  // The rename itself reaches the disk with the folder.
  const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // By now the race is in place under its name, so a folder that cannot be opened is not reported
  // as a failure.
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return {};
}

}  // namespace

int modeOf(const Replay& race) {
  for (const SettingsEntry& entry : race.modeSetup) {
    if (entry.key == keys::kSelectedModeIndex && entry.kind() == SettingsKind::Int) return std::get<std::int32_t>(entry.value);
  }
  // Reached when the key is missing or does not hold an integer; such races form a group of their
  // own under mode -1.
  return -1;
}

// More points win, then fewer steps, then the lower number: with 900 points each, 4000 steps beat
// 4100. As the numbers differ, no two races tie, and a later equal race does not displace the
// earlier one.
bool betterRace(const KeptRace& a, const KeptRace& b) {
  if (a.points != b.points) return a.points > b.points;
  if (a.steps != b.steps) return a.steps < b.steps;
  return a.number < b.number;
}

// Sorts pointers to the races, newest first, finds the best for each mode and scene among all of
// them, and then considers only those past the newest kRecentRacesKept. If that limit were 2,
// races 9, 8, 7 and 6 would leave 7 and 6 as candidates, and either would stay if it were the best
// of its group.
std::vector<std::filesystem::path> racesToDelete(const std::vector<KeptRace>& races) {
  std::vector<const KeptRace*> byNumber;
  for (const KeptRace& race : races) byNumber.push_back(&race);
  std::sort(byNumber.begin(), byNumber.end(), [](const KeptRace* a, const KeptRace* b) { return a->number > b->number; });
  std::map<std::pair<int, int>, const KeptRace*> best;
  for (const KeptRace* race : byNumber) {
    // A reference into the map, null when the group is first met, so assigning to it updates the
    // group's best.
    const KeptRace*& held = best[{race->mode, race->scene}];
    if (!held || betterRace(*race, *held)) held = race;
  }
  std::vector<std::filesystem::path> deleted;
  for (std::size_t i = kRecentRacesKept; i < byNumber.size(); ++i) {
    if (best[{byNumber[i]->mode, byNumber[i]->scene}] != byNumber[i]) deleted.push_back(byNumber[i]->file);
  }
  return deleted;
}

std::vector<KeptRace> keptRaces(const std::filesystem::path& folder) {
  std::vector<KeptRace> races;
  for (const auto& [number, file] : numberedFiles(folder)) {
    // A file that does not decode is left out of the list, and so also out of what keepRace may
    // delete.
    if (const std::optional<Replay> race = readRace(file)) races.push_back(keptOf(number, file, *race));
  }
  return races;
}

std::optional<Replay> bestRace(const std::filesystem::path& folder, int mode, int scene) {
  const KeptRace* best = nullptr;
  const std::vector<KeptRace> races = keptRaces(folder);
  for (const KeptRace& race : races) {
    if (race.mode == mode && race.scene == scene && (!best || betterRace(race, *best))) best = &race;
  }
  if (!best) return std::nullopt;
  // The list holds only summaries, so the winner is read a second time; if it has gone or changed
  // meanwhile, the result may be none.
  return readRace(best->file);
}

std::string keepRace(const std::filesystem::path& folder, const Replay& race) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return "cannot make the folder " + folder.string() + ": " + error.message();
  const auto files = numberedFiles(folder);
  // Counts files that do not decode as well, so the new race does not take the name of a broken
  // one.
  const std::uint64_t number = files.empty() ? 1 : files.back().first + 1;
  if (std::string failure = writeDurably(fileOf(folder, number), encodeReplay(race)); !failure.empty()) return failure;
  for (const std::filesystem::path& file : racesToDelete(keptRaces(folder))) {
    std::filesystem::remove(file, error);
    // The new race is already stored at this point; the message concerns only the clearing out,
    // which stops at the first file it cannot delete.
    if (error) return "cannot delete " + file.string() + ": " + error.message();
  }
  return {};
}

}  // namespace nm::replay
