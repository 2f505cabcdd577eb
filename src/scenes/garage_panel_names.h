#pragma once
// Object names of the garage and lucky-wheel panels that the command line and tests read: what a player
// sees after pressing an item or spinning the wheel.

namespace nm::scenes {

// Garage: the category panels (ChooseClass takes these names) and the shared result panels.
inline constexpr const char* kUpgradeClassPanel = "UpgradeClassPanel";
inline constexpr const char* kPaintClassPanel = "PaintClassPanel";
inline constexpr const char* kStickerClassPanel = "StickerClassPanel";
inline constexpr const char* kRimClassPanel = "RimClassPanel";
inline constexpr const char* kSuspensionClassPanel = "SuspensionClassPanel";
inline constexpr const char* kCamberClassPanel = "CamberClassPanel";
inline constexpr const char* kCaliperClassPanel = "CaliperClassPanel";
inline constexpr const char* kPlateClassPanel = "PlateClassPanel";
inline constexpr const char* kGarageOkPanel = "GarageOkPanel";
inline constexpr const char* kGarageEnoughMoneyPanel = "GarageEnoughMoneyPanel";
inline constexpr const char* kConfirmPanel = "UpgradeOnayPanel";
// The text under every item button.
inline constexpr const char* kItemPriceLabel = "PriceLabel";
// The bars of the upgrade panel and the level labels.
inline constexpr const char* kSpeedBarUpgrade = "SpeedBarUpgrade";
inline constexpr const char* kHandlingBarUpgrade = "HandlingBarUpgrade";
inline constexpr const char* kBrakeBarUpgrade = "BrakeBarUpgrade";
inline constexpr const char* kMaxSpeedBarUpgrade = "MaxSpeedBarUpgrade";
inline constexpr const char* kMaxHandlingBarUpgrade = "MaxHandlingBarUpgrade";
inline constexpr const char* kMaxBrakeBarUpgrade = "MaxBrakeBarUpgrade";
inline constexpr const char* kSpeedLevelLabel = "SpeedLevelLabel";
inline constexpr const char* kHandlingLevelLabel = "HandlingLevelLabel";
inline constexpr const char* kBrakeLevelLabel = "BrakeLevelLabel";
inline constexpr const char* kSirenLabel = "SirenLabel";
inline constexpr const char* kNosLabel = "NosLabel";
inline constexpr const char* kTurboLabel = "TurboLabel";
inline constexpr const char* kPlateText = "PlateText";

// Lucky wheel.
inline constexpr const char* kLuckyWheelName = "LuckyWheel";
inline constexpr const char* kWheelDiscName = "WheelDisc";
inline constexpr const char* kPrizePanel = "PrizePanel";
inline constexpr const char* kPrizeText = "PrizeText";
inline constexpr const char* kEnoughTokenPanel = "EnoughTokenPanel";
inline constexpr const char* kWheelEnoughMoneyPanel = "WheelEnoughMoneyPanel";
inline constexpr const char* kTokenOkPanel = "TokenOkPanel";

}  // namespace nm::scenes
