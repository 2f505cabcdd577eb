#pragma once
// Every stored-settings key the game uses, in one place: constants for the global keys and builders for
// the per-car keys, so that no component spells a key by hand. NAME is the car object's name, "(Clone)"
// included; suffixes and item identifiers are appended with no separator.

#include <string>
#include <string_view>

#include "platform/framework/options.h"
#include "platform/vehicle/vehicle_tuning_keys.h"

namespace nm::keys {

// Balances and progress.
inline constexpr std::string_view kCurrency = "Currency";
inline constexpr std::string_view kToken = "Token";
inline constexpr std::string_view kExp = "EXP";
inline constexpr std::string_view kIlkAcilis = "ilkAcilis";
inline constexpr std::string_view kCarrierLevel = "CarrierLevel";
inline constexpr std::string_view kCarrierLastLevel = "CarrierLastLevel";
inline constexpr std::string_view kTotalPlayedCount = "TotalPlayedCount";
inline constexpr std::string_view kTotalCombo = "TotalCombo";
inline constexpr std::string_view kTotalDistance = "TotalDistance";

// A lucky-wheel spin's prize, stored with the token it took and cleared when it is paid: the drawn result,
// the drawn amount (coins, tokens, colour number, sticker or wheel index) and the car it was won for.
inline constexpr std::string_view kWheelPrize = "WheelPrize";
inline constexpr std::string_view kWheelPrizeAmount = "WheelPrizeAmount";
inline constexpr std::string_view kWheelPrizeCar = "WheelPrizeCar";

// Purchases and advertising.
inline constexpr std::string_view kUnlockPack = "UnlockPack";
inline constexpr std::string_view kUnlockAdFree = "UnlockAdFree";
inline constexpr std::string_view kIsNoAd = "IsNoAD";

// The race set-up handed from the menu to the race scene.
inline constexpr std::string_view kSelectedPlayerCarIndex = "SelectedPlayerCarIndex";
inline constexpr std::string_view kSelectedModeIndex = "SelectedModeIndex";
inline constexpr std::string_view kIsOneWay = "isOneWay";  // 1 = two-way road
inline constexpr std::string_view kTimeAttackDistance = "TimeAttackDistance";
inline constexpr std::string_view kTimeAttackTime = "timeAttacktime";
inline constexpr std::string_view kEscapeSpeedLimit = "escapeSpeedLimit";
inline constexpr std::string_view kComboLimit = "ComboLimit";
inline constexpr std::string_view kEkCoin = "EkCoin";

// Best scores per mode.
inline constexpr std::string_view kBestScoreOneWay = "bestScoreOneWay";
inline constexpr std::string_view kBestScoreTwoWay = "bestScoreTwoWay";
inline constexpr std::string_view kBestScoreTimeAttack = "bestScoreTimeAttack";
inline constexpr std::string_view kBestScoreBomb = "bestScoreBomb";

// Garage paint confirmation.
inline constexpr std::string_view kUpgradeOnay = "upgradeOnay";

// Options of the racing framework, which owns them.
inline constexpr std::string_view kControllerType = Options::kControllerType;
inline constexpr std::string_view kLensFlare = Options::kLensFlare;
inline constexpr std::string_view kBloom = Options::kBloom;
inline constexpr std::string_view kHqLights = Options::kHqLights;

// Per-car suffixes of the game.
inline constexpr std::string_view kOwnedSuffix = "Owned";
inline constexpr std::string_view kSelectedWheelSuffix = "SelectedWheel";
inline constexpr std::string_view kSelectedCaliperSuffix = "SelectedCaliper";
inline constexpr std::string_view kSelectedStickerSuffix = "SelectedSticker";
inline constexpr std::string_view kSpeedLevelSuffix = "SpeedLevel";
inline constexpr std::string_view kHandlingLevelSuffix = "HandlingLevel";
inline constexpr std::string_view kBrakeLevelSuffix = "BrakeLevel";
inline constexpr std::string_view kBodyColorSuffix = "BodyColor";
inline constexpr std::string_view kSirenSuffix = "Siren";
inline constexpr std::string_view kSirenAttachedSuffix = "SirenAttached";
inline constexpr std::string_view kNosSuffix = "NOS";
inline constexpr std::string_view kTurboSuffix = "Turbo";

// NAME + suffix.
std::string carKey(std::string_view carName, std::string_view suffix);

inline std::string ownedKey(std::string_view carName) { return carKey(carName, kOwnedSuffix); }
inline std::string selectedWheelKey(std::string_view carName) { return carKey(carName, kSelectedWheelSuffix); }
inline std::string selectedCaliperKey(std::string_view carName) { return carKey(carName, kSelectedCaliperSuffix); }
inline std::string selectedStickerKey(std::string_view carName) { return carKey(carName, kSelectedStickerSuffix); }
inline std::string speedLevelKey(std::string_view carName) { return carKey(carName, kSpeedLevelSuffix); }
inline std::string handlingLevelKey(std::string_view carName) { return carKey(carName, kHandlingLevelSuffix); }
inline std::string brakeLevelKey(std::string_view carName) { return carKey(carName, kBrakeLevelSuffix); }
inline std::string bodyColorKey(std::string_view carName) { return carKey(carName, kBodyColorSuffix); }
inline std::string sirenKey(std::string_view carName) { return carKey(carName, kSirenSuffix); }
inline std::string sirenAttachedKey(std::string_view carName) { return carKey(carName, kSirenAttachedSuffix); }
inline std::string nosKey(std::string_view carName) { return carKey(carName, kNosSuffix); }
inline std::string turboKey(std::string_view carName) { return carKey(carName, kTurboSuffix); }

// "plate" + NAME.
std::string plateKey(std::string_view carName);

// Ownership of garage items; only their presence counts.
std::string ownedColorKey(std::string_view carName, std::string_view colorName);
std::string ownedWheelKey(std::string_view carName, int wheelIndex);
std::string ownedCaliperKey(std::string_view carName, int caliperIndex);
std::string ownedStickerKey(std::string_view carName, int stickerIndex);
// The texts of the front and rear values, as the part shop shows them, joined.
std::string ownedCamberKey(std::string_view carName, std::string_view frontText, std::string_view rearText);
std::string ownedSuspKey(std::string_view carName, std::string_view frontText, std::string_view rearText);

// Per-car suffixes of the vehicle package's tuning, used with carKey; the package owns them.
namespace tuning = nm::vehicle_tuning;

// Whether a key is one of the per-car boolean keys, judged by its suffix. For tools that show values.
bool isBooleanKey(std::string_view key);

}  // namespace nm::keys
