#pragma once
// Each subcommand registers itself on the top-level app. A command that fails throws CLI::RuntimeError
// with its exit code after printing a clear message.

#include <CLI/CLI.hpp>
#include <cstddef>
#include <optional>
#include <string>

#include "app_options.h"
#include "platform/net/connection_settings.h"
#include "player.h"
#include "replay/replay.h"

namespace nm::app {

void addPrefsCommand(CLI::App& app, const AppOptions& options);
void addServerCommand(CLI::App& app, const AppOptions& options);
void addRaceCommand(CLI::App& app, const AppOptions& options);
void addAutoplayCommand(CLI::App& app, const AppOptions& options);
void addShowroomCommand(CLI::App& app, const AppOptions& options);
void addOnlineCommand(CLI::App& app, const AppOptions& options);
void addRewardsCommand(CLI::App& app, const AppOptions& options);
void addGarageCommand(CLI::App& app, const AppOptions& options);
void addWheelCommand(CLI::App& app, const AppOptions& options);
void addCareerCommand(CLI::App& app, const AppOptions& options);
void addCarsCommand(CLI::App& app, const AppOptions& options);
void addPlayCommand(CLI::App& app, const AppOptions& options);
void addSimCommand(CLI::App& app, const AppOptions& options);
void addReplayCommand(CLI::App& app, const AppOptions& options);
void addScoresCommand(CLI::App& app, const AppOptions& options);

// The room service that --server names (host[:port]), else the stored "ServerAddress", else the local one;
// the leaderboard listens beside it. A text that is no address, or a host that does not resolve, ends
// `command` with a clear line.
net::ConnectionSettings serviceSettings(const AppOptions& app, const std::string& server, std::string_view command);

// Replays, as `race --record` keeps them and `replay` checks them.

// The results of a finished race as a replay keeps them.
replay::Result replayResultOf(const RaceOutcome& outcome);

struct ReplayVerdict {
  enum class Kind { Matches, Departs, Refused };
  Kind kind = Kind::Refused;
  std::string reason{};             // empty when it matches
  std::optional<std::size_t> step{};  // the first driver step at which the run departs, when one does
  std::size_t steps = 0;            // driver steps driven
  replay::Result result{};          // what the second run's results screen showed
};

// Drives the replay again headless on a private in-memory store (the installation is never touched)
// and compares it with its recording. Refused before driving: another build or content. Needs the
// process's engine slot free: no other Engine may be alive.
ReplayVerdict verifyReplay(const replay::Replay& replay);

}  // namespace nm::app
