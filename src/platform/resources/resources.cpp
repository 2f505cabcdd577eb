/*
 * Finds resources by path, first among the registered object builders, then as text files under
 * the content root. The root and the registry are function-local statics, made on first use, so
 * code that runs during static initialisation can already use them. Object and text lookups share
 * one path check, which works on the path's text alone.
 */
#include "platform/resources/resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace nm {

namespace {

// Compares whole path components, not characters: /a/build2 is not inside /a/build.
bool isInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
  const auto [end, _] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return end == folder.end();
}

std::filesystem::path defaultRoot() {
  // A variable that is set but empty counts as not set.
  if (const char* dir = std::getenv("NEARMISS_CONTENT_DIR"); dir && *dir) return dir;
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || isInside(executable, NEARMISS_BUILD_DIR)) return NEARMISS_SOURCE_CONTENT_DIR;
  // An installed executable: <prefix>/bin/nearmiss reads <prefix>/share/nearmiss.
  const std::filesystem::path installed = executable.parent_path().parent_path() / "share" / "nearmiss";
  if (std::filesystem::is_directory(installed, error)) return installed;
  return NEARMISS_SOURCE_CONTENT_DIR;
}

// The default is worked out once, at the first call; later changes to the environment have no
// effect.
std::filesystem::path& root() {
  static std::filesystem::path r = defaultRoot();
  return r;
}

// Splits at each slash and refuses empty, "." and ".." parts. For "cfg/a" the parts are "cfg"
// (start 0) and "a" (start 4); then start becomes 6, past the size of 5, and the loop ends. A zero
// byte is refused because the system would read the name only up to it.
bool isSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos) {
    return false;
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  return true;
}

}  // namespace

void Resources::setContentRoot(std::filesystem::path r) { root() = std::move(r); }

const std::filesystem::path& Resources::contentRoot() { return root(); }

std::map<std::string, Resources::ObjectBuilder, std::less<>>& Resources::objects() {
  static std::map<std::string, ObjectBuilder, std::less<>> registry;
  return registry;
}

void Resources::registerObject(std::string path, ObjectBuilder builder) { objects()[std::move(path)] = std::move(builder); }

std::filesystem::path Resources::textAssetFile(std::string_view path) {
  if (!isSafePath(path)) return {};
  // The order decides: when both files exist, .json wins.
  for (const char* extension : {".json", ".txt"}) {
    std::filesystem::path file = root() / (std::string(path) + extension);
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) return file;
  }
  return {};
}

Asset Resources::load(std::string_view path) {
  if (!isSafePath(path)) {
    logError("resource path \"" + std::string(path) + "\" is not a plain relative path");
    return {};
  }
  auto& registry = objects();
  // A registered object hides a text file of the same path, and its builder runs anew on every
  // load.
  if (auto it = registry.find(path); it != registry.end()) {
    Engine& engine = Engine::current();
    GameObject& object = it->second(engine);
    if (!object.isAsset()) logWarning("resource \"" + std::string(path) + "\" was built as a scene object, not an asset");
    return Asset{Handle<GameObject>(object), nullptr};
  }
  const std::filesystem::path file = textAssetFile(path);
  // A path that names nothing gives none without a log line; a file that is found but cannot be
  // opened is logged below.
  if (file.empty()) return {};
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (in.is_open()) text << in.rdbuf();
  // Asks the input stream, not text: inserting an empty file's buffer sets the fail bit on text,
  // yet such a file loads as an empty text.
  if (!in.is_open() || in.bad()) {
    logError("resource \"" + std::string(path) + "\" could not be read from " + file.string());
    return {};
  }
  return Asset{{}, std::make_shared<const TextAsset>(TextAsset{std::string(path), text.str()})};
}

}  // namespace nm
