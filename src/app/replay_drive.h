#pragma once
// The steps of driving a replay again, for the headless check (nearmiss replay) and for the window
// (nearmiss play --replay): the refusal of another build or content, the replay's start on a private
// store, and the menu driven to its race with the recorded inputs on the car.

#include <optional>
#include <string>
#include <variant>

#include "commands.h"
#include "platform/core/handle.h"
#include "player.h"
#include "replay/input_playback.h"

namespace nm::app {

// The replay in a file, read as the commands read a player's file (bounded_file.h); none with the error in
// words when it cannot be read or does not decode.
std::optional<replay::Replay> readReplayFile(const std::string& path, std::string& error);
// Why this executable does not drive the replay: another build or another content hash; empty when it does.
std::string replayRefusal(const replay::Replay& replay);

// Writes the replay's stored settings into the installed store (a private one) and seeds the generator.
// Call before the engine is made.
void loadReplayStart(const replay::Replay& replay);
// The engine's systems and scenes as a replay drives them.
void prepareReplayEngine(Engine& engine);
// Drives the menu to the replay's race and puts its recorded inputs on the car; a verdict when the race
// cannot be set up as recorded.
std::variant<Handle<replay::InputPlayback>, ReplayVerdict> startReplayRace(Player& player, Engine& engine,
                                                                          const replay::Replay& replay);

}  // namespace nm::app
