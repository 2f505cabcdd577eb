/*
 * Takes the first non-empty source in a fixed order.
 */
#include "app_options.h"

#include <cstdlib>

#include "platform/resources/resources.h"

namespace nm::app {
namespace {

// Unset and set to nothing both come back empty, so either way the caller moves on to its next
// choice.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::filesystem::path resolveDataDir(const AppOptions& options) {
  if (!options.dataDir.empty()) return options.dataDir;
  if (auto dir = environment("NEARMISS_DATA_DIR"); !dir.empty()) return dir;
  if (auto xdg = environment("XDG_DATA_HOME"); !xdg.empty()) return std::filesystem::path(xdg) / "nearmiss";
  std::filesystem::path home = environment("HOME");
  // Without HOME the folder is placed under the current directory.
  if (home.empty()) home = std::filesystem::current_path();
  return home / ".local" / "share" / "nearmiss";
}

std::filesystem::path contentDir() { return Resources::contentRoot(); }

}  // namespace nm::app
