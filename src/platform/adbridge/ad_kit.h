#pragma once
// The ad kit's resources: the manager object "ADManager", which the game's ad bootstrap copies into the
// first menu of a run. The simulated native side keeps no state on it; it marks the kit as loaded.

#include <string_view>

namespace nm {

inline constexpr std::string_view kAdManagerAssetPath = "ADManager";

// Registers the kit's object assets with the resources; safe to call more than once.
void registerAdKit();

}  // namespace nm
