#pragma once
// Options every subcommand shares, and where the installation's files live.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace nm::app {

struct AppOptions {
  std::optional<std::uint32_t> seed;  // empty: seed from the clock
  std::string dataDir;                // empty: NEARMISS_DATA_DIR, else the XDG default
  std::string ads = "succeed";        // how the simulated native side answers rewarded placements
  std::string lang{};                 // "zh" or "en" stores the option "Language"; empty keeps the stored one
  std::string log{};                  // a file that gets every log line, "-" for stderr; empty: errors on stderr only
};

// The folder of the installation's stored settings: --data-dir, else $NEARMISS_DATA_DIR, else
// $XDG_DATA_HOME/nearmiss, else ~/.local/share/nearmiss. Not created here.
std::filesystem::path resolveDataDir(const AppOptions& options);

// The folder of the game's content (JSON under data/), the one the game's resources are read from:
// $NEARMISS_CONTENT_DIR, else the source tree's.
std::filesystem::path contentDir();

}  // namespace nm::app
