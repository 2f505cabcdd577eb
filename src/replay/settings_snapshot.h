#pragma once
// Which stored keys a replay takes along, split as the replay keeps them.

#include <string_view>
#include <vector>

#include "platform/settings/settings_store.h"

namespace nm::replay {

// The keys of the car whose object is named carName: carName followed by a suffix, and its plate.
std::vector<SettingsEntry> carSettingsOf(const std::vector<SettingsEntry>& all, std::string_view carName);
// Every other key: the player's own (experience, language, controls, the race set-up left by earlier
// races) and the other cars', which the showroom shows on the way to the raced car.
std::vector<SettingsEntry> playerSettingsOf(const std::vector<SettingsEntry>& all, std::string_view carName);
// The race set-up keys the menu hands to the race scene, those present in the store now.
std::vector<SettingsEntry> modeSetupOf(const SettingsStore& store);

}  // namespace nm::replay
