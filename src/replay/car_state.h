#pragma once
// What the recorder and the playback both take from the car at a driver step, so that the two sides
// compare the same things at the same moment: when the car asks its driver, before it applies forces.

#include <cstddef>
#include <cstdint>

#include "replay/replay.h"

namespace nm {
class DV_CarController;
}

namespace nm::replay {

// Eight bits of the car's exact pose, velocities and score: two runs that agree bit for bit give equal
// hashes, and a departure shows within a step or two.
std::uint8_t stateHash(const DV_CarController& car);
// The car's figures; zero where the car has no player handler.
Checkpoint checkpointOf(const DV_CarController& car);
// Called right after the driver decided at `step`: the engine's generator restarts from the replay's
// seed and the step, so the traffic's draws after it do not depend on how many draws the driver made (the
// autopilot breaks ties with the generator; a playback makes none).
void reseedAfterDriver(std::uint32_t seed, std::size_t step);

}  // namespace nm::replay
