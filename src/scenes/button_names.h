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
inline constexpr std::string_view kQuit = "QuitButton";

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

// ---- options (menu and race) ----
inline constexpr std::string_view kToggleLensFlare = "ToggleLensFlareButton";
inline constexpr std::string_view kToggleBloom = "ToggleBloomButton";
inline constexpr std::string_view kToggleHqLights = "ToggleHQLightsButton";

// ---- race scenes ----
inline constexpr std::string_view kPause = "PauseButton";
inline constexpr std::string_view kChangeCamera = "ChangeCameraButton";
inline constexpr std::string_view kResume = "ResumeButton";
inline constexpr std::string_view kRestart = "RestartButton";  // also on the results screen
inline constexpr std::string_view kMainMenu = "MainMenuButton";  // also on the results screen

}  // namespace nm::buttons
