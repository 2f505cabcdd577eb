#pragma once
// The names of the scenes' button objects: what tests, the command line and the autopilot press with
// nm::pressButton. Each names what its button does.

#include <string>
#include <string_view>

namespace nm::buttons {

// ---- menu scene: the main panel ----
inline constexpr std::string_view kPlay = "PlayButton";  // opens the mode selection
inline constexpr std::string_view kShowroom = "ShowroomButton";
inline constexpr std::string_view kCareer = "CareerButton";
inline constexpr std::string_view kLuckyWheel = "LuckyWheelButton";
inline constexpr std::string_view kGetCoins = "GetCoinsButton";
inline constexpr std::string_view kOptions = "OptionsButton";
inline constexpr std::string_view kCredits = "CreditsButton";
inline constexpr std::string_view kCarPack = "CarPackButton";
inline constexpr std::string_view kAdFree = "AdFreeButton";
inline constexpr std::string_view kQuit = "QuitButton";  // opens the quit confirmation
inline constexpr std::string_view kQuitYes = "QuitYesButton";
inline constexpr std::string_view kQuitNo = "QuitNoButton";

// ---- menu scene: the showroom ----
inline constexpr std::string_view kNextCar = "NextCarButton";
inline constexpr std::string_view kPreviousCar = "PreviousCarButton";
inline constexpr std::string_view kBuyCar = "BuyCarButton";
inline constexpr std::string_view kSelectCar = "SelectCarButton";
inline constexpr std::string_view kGarage = "GarageButton";  // shown for an owned car
inline constexpr std::string_view kCloseBuyCarOk = "CloseBuyCarOkButton";
inline constexpr std::string_view kCloseNotEnoughMoney = "CloseNotEnoughMoneyButton";

// ---- menu scene: the offers ----
inline constexpr std::string_view kBuyCarPack = "BuyCarPackButton";
inline constexpr std::string_view kCloseCarPack = "CloseCarPackButton";
inline constexpr std::string_view kCloseAdFree = "CloseAdFreeButton";
inline constexpr std::string_view kBuyAdFree = "BuyAdFreeButton";  // the ad-free offer's rewarded purchase

// ---- menu scene: the mode selection ----
inline constexpr std::string_view kOneWay = "OneWayButton";
inline constexpr std::string_view kTwoWay = "TwoWayButton";
inline constexpr std::string_view kTimeAttack = "TimeAttackButton";  // opens the distance choice
inline constexpr std::string_view kBomb = "BombButton";
// One per configured distance in metres: "TimeAttack1000Button", ...
inline std::string timeAttackDistance(int metres) { return "TimeAttack" + std::to_string(metres) + "Button"; }

// ---- menu scene: every panel's way back to the main panel ----
inline constexpr std::string_view kShowroomBack = "ShowroomBackButton";
inline constexpr std::string_view kModeSelectionBack = "ModeSelectionBackButton";
inline constexpr std::string_view kGarageBack = "GarageBackButton";
inline constexpr std::string_view kModsBack = "ModsBackButton";
inline constexpr std::string_view kCareerBack = "CareerBackButton";
inline constexpr std::string_view kLuckyWheelBack = "LuckyWheelBackButton";
inline constexpr std::string_view kGetCoinsBack = "GetCoinsBackButton";
inline constexpr std::string_view kOptionsBack = "OptionsBackButton";
inline constexpr std::string_view kCreditsBack = "CreditsBackButton";

// ---- menu scene: the garage ----
// The eight category buttons.
inline constexpr std::string_view kUpgradeCategory = "UpgradeCategoryButton";
inline constexpr std::string_view kPaintCategory = "PaintCategoryButton";
inline constexpr std::string_view kStickerCategory = "StickerCategoryButton";
inline constexpr std::string_view kRimCategory = "RimCategoryButton";
inline constexpr std::string_view kSuspensionCategory = "SuspensionCategoryButton";
inline constexpr std::string_view kCamberCategory = "CamberCategoryButton";
inline constexpr std::string_view kCaliperCategory = "CaliperCategoryButton";
inline constexpr std::string_view kPlateCategory = "PlateCategoryButton";
// One per item: "PaintRedButton" (colour names White..Pink), "Wheel3Button", "UpgradeSpeedButton"
// (Speed, Handling, Brake, Siren, NOS, Turbo), "Caliper1Button", "Sticker4Button", "Camber0Button",
// "Suspension2Button".
inline std::string paintItem(std::string_view colour) { return "Paint" + std::string(colour) + "Button"; }
inline std::string wheelItem(int index) { return "Wheel" + std::to_string(index) + "Button"; }
inline std::string upgradeItem(std::string_view upgrade) { return "Upgrade" + std::string(upgrade) + "Button"; }
inline std::string caliperItem(int index) { return "Caliper" + std::to_string(index) + "Button"; }
inline std::string stickerItem(int index) { return "Sticker" + std::to_string(index) + "Button"; }
inline std::string camberItem(int index) { return "Camber" + std::to_string(index) + "Button"; }
inline std::string suspensionItem(int index) { return "Suspension" + std::to_string(index) + "Button"; }
// The paint confirmation dialog.
inline constexpr std::string_view kConfirmYes = "ConfirmYesButton";
inline constexpr std::string_view kConfirmNo = "ConfirmNoButton";
// The garage's success and not-enough-money panels, the plate entry, and the ways between the garage and
// the mods panel (the car's performance bars).
inline constexpr std::string_view kCloseGarageOk = "CloseGarageOkButton";
inline constexpr std::string_view kCloseGarageNotEnoughMoney = "CloseGarageNotEnoughMoneyButton";
inline constexpr std::string_view kPlateConfirm = "PlateConfirmButton";
inline constexpr std::string_view kModsGarage = "ModsGarageButton";
inline constexpr std::string_view kGarageMods = "GarageModsButton";

// ---- menu scene: the lucky wheel ----
inline constexpr std::string_view kSpinWheel = "SpinWheelButton";
inline constexpr std::string_view kBuyToken = "BuyTokenButton";
// The prize, no-token, not-enough-money and token-bought panels.
inline constexpr std::string_view kClosePrize = "ClosePrizeButton";
inline constexpr std::string_view kCloseNotEnoughToken = "CloseNotEnoughTokenButton";
inline constexpr std::string_view kCloseWheelNotEnoughMoney = "CloseWheelNotEnoughMoneyButton";
inline constexpr std::string_view kCloseTokenBought = "CloseTokenBoughtButton";

// ---- menu scene: the career ----
// One per mission, by mission index 0..24: "CareerMission0Button", ...
inline std::string careerMission(int index) { return "CareerMission" + std::to_string(index) + "Button"; }
inline constexpr std::string_view kCareerStart = "CareerStartButton";

// ---- menu scene: the get-coins panel ----
inline constexpr std::string_view kWatchVideoCoin = "WatchVideoCoinButton";
inline constexpr std::string_view kWatchVideoToken = "WatchVideoTokenButton";
inline constexpr std::string_view kCloseCoinOk = "CloseCoinOkButton";
inline constexpr std::string_view kCloseTokenOk = "CloseTokenOkButton";

// ---- options (menu and race) ----
inline constexpr std::string_view kNextControllerType = "ControllerTypeButton";
inline constexpr std::string_view kToggleLensFlare = "ToggleLensFlareButton";
inline constexpr std::string_view kToggleBloom = "ToggleBloomButton";
inline constexpr std::string_view kToggleHqLights = "ToggleHQLightsButton";
inline constexpr std::string_view kToggleGhost = "ToggleGhostButton";
inline constexpr std::string_view kLanguage = "LanguageButton";  // the menu's options only

// ---- race scenes ----
inline constexpr std::string_view kPause = "PauseButton";
inline constexpr std::string_view kChangeCamera = "ChangeCameraButton";
inline constexpr std::string_view kResume = "ResumeButton";
inline constexpr std::string_view kRestart = "RestartButton";  // also on the results screen
inline constexpr std::string_view kMainMenu = "MainMenuButton";  // also on the results screen
inline constexpr std::string_view kDouble = "X2Button";  // the results screen's rewarded double
inline constexpr std::string_view kCloseDoubleOk = "CloseDoubleOkButton";

}  // namespace nm::buttons
