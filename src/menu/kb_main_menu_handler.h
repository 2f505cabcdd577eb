#pragma once
// The menu scene's controller: the showroom of catalogue cars (browse, buy, select), the offers, the
// balances and the loading bar, the menu panels and the race selections that hand a race set-up to the
// race scene through the stored settings.
//
// Every catalogue car is copied once at start-up; the copies keep the catalogue's order, so a copy's
// index is the car's showroom index, and exactly one copy is active once the first car is shown.
// Ownership and the selected car live only in the stored settings.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "garage/garage_showroom.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace nm {

class AudioSource;
class GameObject;
class KB_ModApplier;
class Slider;
class Text;
class DV_CarController;
struct AsyncLoad;

// The no-argument event raised once ad-free play has been unlocked.
inline constexpr std::string_view kAdFreeUnlockedEvent = "去广告成功";

class KB_MainMenuHandler : public GarageShowroom {
public:
  static constexpr int kCoinCars = 3;  // showroom indexes 0..2 are bought with coins
  static constexpr float kEscapeSpeedLimit = 120;
  static constexpr float kTimeAttackTime = 100;
  static constexpr int kFirstRaceScene = 1;
  static constexpr int kLastRaceScene = 9;
  static constexpr std::string_view kSoundtrackName = "Main Menu Soundtrack";
  static constexpr std::string_view kBuyCarPlacement = "PlayerBuyCars";
  static constexpr std::string_view kBuyAllCarsPlacement = "PlayerBuyAllCars";

  // The menu scene's handler: the registered one, else the one found in the scene (then registered).
  // Null when the scene has none.
  static KB_MainMenuHandler* Instance();

  // ---- fields, as scene data knows them ----
  Handle<GameObject> carSpawnLocation;
  // One copy of every catalogue car, same index; an entry whose catalogue car is missing stays empty.
  std::vector<Handle<GameObject>> createdCars;
  // Controller of the car on show; empty until the first car is shown.
  Handle<DV_CarController> currentCar;
  int carIndex = 0;
  Handle<GameObject> mainMenu, optionsMenu, carSelectionMenu, modsSelectionMenu, sceneSelectionMenu, creditsMenu,
      garageMenu, carrierMenu, LuckyWheelMenu, getCoinsMenu;
  // The running scene load; null until a race is selected.
  std::shared_ptr<const AsyncLoad> async;
  Handle<GameObject> loadingScreen;
  Handle<Slider> loadingBar;
  std::vector<Handle<DV_CarController>> currentCarControllers;
  std::vector<Handle<KB_ModApplier>> currentModAppliers;
  Handle<Text> currency, token;
  Handle<GameObject> buyCarButton, selectCarButton;
  Handle<GameObject> modCarPanel;
  Handle<Text> bestScoreOneWay, bestScoreTwoWay, bestScoreTimeLeft, bestScoreBomb;
  Handle<GameObject> carLock;
  Handle<Text> carName, carPrice;
  Handle<GameObject> carCoinYes, carCoinNo;
  // Index of the last owned car that was on show when the player stepped away from it.
  int lastCurrentCar = 0;
  Handle<GameObject> buyCarOkPanel;
  Handle<GameObject> enoughMoneyPanel;
  // The "元" price of each car by showroom index; entries 0..2 are not used.
  std::vector<int> moneys;
  // Empty when the game settings have no menu music.
  Handle<AudioSource> mainMenuSoundtrack;
  Handle<GameObject> carPack;
  Handle<GameObject> adFreeButton;

  // ---- engine callbacks ----
  // Start-up: time and audio reset, menu music, the car copies, the selected car on show, the offers.
  void awake() override;
  // Listens for the ad-free unlock while enabled.
  void onEnable() override;
  void onDisable() override;
  // Balance labels and loading bar.
  void update() override;
  void onDestroy() override;

  // ---- the showroom ----
  // Shows the car at carIndex with its ownership, price and buttons; records a free or unlocked car as owned.
  void SpawnCar();
  void PositiveCarIndex();
  void NegativeCarIndex();
  // Stores the car on show as the car to race.
  void SelectCar();
  // Coins for indexes 0..2; the rewarded "PlayerBuyCars" for the others, which owns the car on success.
  void BuyCar();
  // Owns the car now on show.
  void BuyCarSuccess();
  // The car pack: the rewarded "PlayerBuyAllCars", whose success runs BuyAllCars().
  void BuyAllCar1();
  void BuyAllCars();
  void ShowPackPlane();
  void ShowAdFree();
  void HideAdFreeButton();
  // Stops placement advertisements for this run; nothing is stored.
  void CloseAD();
  // The shown name of a configured car name; names outside the table are shown unchanged.
  static std::string GetName(std::string_view name);
  // Tuning of the car on show (x front, y rear), saved with the car's tuning.
  void SetSusp(Vector2 susp) override;
  // Also re-runs the applier's enable steps.
  void SetCamber(Vector2 camber) override;
  // The garage's view of the car on show: the controller and applier lists at carIndex.
  DV_CarController* carOnShow() const override;
  KB_ModApplier* applierOnShow() const override;

  // ---- panels and races ----
  // Shows one panel and hides the others, or hides activeMenu when it is shown already. Opening a panel
  // while a car not owned is on show brings back the last owned one.
  void EnableMenu(GameObject& activeMenu);
  // Shows the loading panel, stores the car to race and loads race scene levelIndex asynchronously.
  void SelectScene(int levelIndex);
  void SelectMode(int _modeIndex);
  void SelectModeMulti(int sceneIndex);
  void TimeAttackDistance(int _distance);
  void TimeAttackDistanceCarrier(int _distance);
  void SelectModeCarrier(int _modeIndex);
  void BestScores();
  void QuitGame();

  // Kept for the scene's bindings; they do nothing.
  void InitializeButton() {}
  void carSuccess() {}
  void PlayerBuyCars(const std::string&) {}
  void rateApp() {}

  // Button bindings by name. EnableMenu takes the object name of one of the eleven panels.
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  static Handle<KB_MainMenuHandler>& _instance();

  void createCars();
  void startMenuMusic();
  // The copy at index, or null (with a logged error) when the index has no copy.
  GameObject* carAt(int index) const;
  bool owned(int index) const;
  void setOwned(int index);
  // Owns the car bought through the rewarded placement, whichever car is on show when the answer comes.
  void carBought(int index);
  void step(int by);
  // The eleven panels, in the order EnableMenu hides them.
  std::array<const Handle<GameObject>*, 11> panels() const;
  GameObject* panelNamed(std::string_view name) const;
  static int randomRaceScene();
};

}  // namespace nm
