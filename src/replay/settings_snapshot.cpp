/*
 * Splits a list of settings into one car's entries and the rest, and picks the race set-up entries
 * out of a store. carSettingsOf and playerSettingsOf ask the same test, so an entry lands in
 * exactly one of their two results, in its original order.
 */
#include "replay/settings_snapshot.h"

#include <array>

#include "foundation/prefs_keys.h"

namespace nm::replay {

namespace {
constexpr std::array kModeSetupKeys = {keys::kSelectedModeIndex, keys::kIsOneWay,   keys::kTimeAttackDistance,
                                       keys::kTimeAttackTime,    keys::kEscapeSpeedLimit, keys::kComboLimit,
                                       keys::kEkCoin};

// The plate key is matched whole, so it counts whatever it begins with.
bool isCarKey(const SettingsEntry& entry, std::string_view carName) {
  return entry.key.starts_with(carName) || entry.key == keys::plateKey(carName);
}
}  // namespace

std::vector<SettingsEntry> carSettingsOf(const std::vector<SettingsEntry>& all, std::string_view carName) {
  std::vector<SettingsEntry> car;
  for (const SettingsEntry& entry : all) {
    if (isCarKey(entry, carName)) car.push_back(entry);
  }
  return car;
}

std::vector<SettingsEntry> playerSettingsOf(const std::vector<SettingsEntry>& all, std::string_view carName) {
  std::vector<SettingsEntry> player;
  for (const SettingsEntry& entry : all) {
    if (!isCarKey(entry, carName)) player.push_back(entry);
  }
  return player;
}

// Follows the store's order, not the array's; a key that is not stored yields no entry rather than
// a default.
std::vector<SettingsEntry> modeSetupOf(const SettingsStore& store) {
  std::vector<SettingsEntry> setup;
  for (const SettingsEntry& entry : store.entries()) {
    for (std::string_view key : kModeSetupKeys) {
      if (entry.key == key) setup.push_back(entry);
    }
  }
  return setup;
}

}  // namespace nm::replay
