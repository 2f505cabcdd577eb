#include "replay/settings_snapshot.h"

#include <array>

#include "foundation/prefs_keys.h"

namespace nm::replay {

namespace {
constexpr std::string_view kCarNameEnd = "(Clone)";
constexpr std::array kModeSetupKeys = {keys::kSelectedModeIndex, keys::kIsOneWay,   keys::kTimeAttackDistance,
                                       keys::kTimeAttackTime,    keys::kEscapeSpeedLimit, keys::kComboLimit,
                                       keys::kEkCoin};
}  // namespace

std::vector<SettingsEntry> carSettingsOf(const std::vector<SettingsEntry>& all, std::string_view carName) {
  const std::string plate = keys::plateKey(carName);
  std::vector<SettingsEntry> car;
  for (const SettingsEntry& entry : all) {
    if (entry.key.starts_with(carName) || entry.key == plate) car.push_back(entry);
  }
  return car;
}

std::vector<SettingsEntry> playerSettingsOf(const std::vector<SettingsEntry>& all) {
  std::vector<SettingsEntry> player;
  for (const SettingsEntry& entry : all) {
    if (entry.key.find(kCarNameEnd) == std::string::npos) player.push_back(entry);
  }
  return player;
}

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
