/*
 * Runs the main menu: a showroom of car copies, purchases, panel switching and the start of a
 * race. awake() makes one inactive copy per catalogue car; SpawnCar then shows the one at carIndex
 * and sets the widgets to match, and it runs again after a change of index or ownership.
 * createdCars, currentCarControllers and currentModAppliers share the catalogue's indexes. Choices
 * go to Prefs: the mode methods write the race settings first, then SelectScene stores the car and
 * starts the load. Scene bindings reach the methods by name through callOperation.
 */
#include "menu/kb_main_menu_handler.h"

#include <array>
#include <utility>

#include "foundation/balance.h"
#include "foundation/event_center.h"
#include "foundation/number_format.h"
#include "foundation/prefs_keys.h"
#include "garage/kb_mod_applier.h"
#include "ads/ad_free_plane.h"
#include "ads/pack_plane.h"
#include "platform/adbridge/ad_bridge_system.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/framework/game_settings.h"
#include "platform/framework/player_cars.h"
#include "foundation/localization.h"
#include "platform/settings/prefs.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm {
namespace {

// Table texts, with the Chinese shown when the table lacks them.
std::string ownedPrice() { return localized("OwnedText", "已拥有"); }
std::string coinPrice(int price) { return formatText(localized("CoinPriceFormat", "{0} 金币"), {std::to_string(price)}); }
std::string moneyPrice(int price) { return formatText(localized("MoneyPriceFormat", "{0}元"), {std::to_string(price)}); }
std::string bestScore(int score) { return formatText(localized("BestScoreFormat", "最高分\n{0}"), {std::to_string(score)}); }
constexpr std::string_view kAllCarsBoughtLine = "购买全部汽车";

// Scene widgets are optional: a missing one is skipped.
void show(const Handle<GameObject>& object, bool shown) {
  if (GameObject* o = object.get()) o->setActive(shown);
}

void write(const Handle<Text>& label, std::string text) {
  if (Text* t = label.get()) t->setText(std::move(text));
}

int balance() { return Prefs::getInt(keys::kCurrency, 0); }

}  // namespace

Handle<KB_MainMenuHandler>& KB_MainMenuHandler::_instance() {
  static Handle<KB_MainMenuHandler> instance;
  return instance;
}

KB_MainMenuHandler* KB_MainMenuHandler::Instance() {
  // The cached handle answers while its object exists; otherwise the scene is searched and the
  // result cached. A search that finds nothing leaves the handle empty, so the next call searches
  // again.
  if (KB_MainMenuHandler* found = _instance().get()) return found;
  Engine* engine = Engine::currentOrNull();
  if (!engine) return nullptr;
  KB_MainMenuHandler* found = engine->findObjectOfType<KB_MainMenuHandler>();
  _instance() = Handle<KB_MainMenuHandler>(found);
  return found;
}

// ---- start-up ----

void KB_MainMenuHandler::awake() {
  // Time scale and listener state belong to the engine and its audio system, not to this object,
  // so the menu sets them itself rather than rely on what it finds.
  engine().setTimeScale(1);
  AudioSystem& audio = AudioSystem::of(engine());
  audio.setListenerVolume(1);
  audio.setListenerPaused(false);
  startMenuMusic();

  carIndex = Prefs::getInt(keys::kSelectedPlayerCarIndex, 0);
  createCars();
  // Needs createCars() to have run, since the range is that of createdCars. With an empty
  // catalogue the index becomes 0 and SpawnCar returns after carAt has logged the missing car.
  if (carIndex < 0 || carIndex >= static_cast<int>(createdCars.size())) {
    logWarning("KB_MainMenuHandler: stored car index " + std::to_string(carIndex) +
               " is not in the catalogue; showing car 0");
    carIndex = 0;
  }
  SpawnCar();

  if (Prefs::getInt(keys::kUnlockPack, 0) == 1) show(carPack, false);
  if (Prefs::getInt(keys::kUnlockAdFree, 0) == 1) {
    show(adFreeButton, false);
    AdBridgeSystem::of(engine()).setSuppressed(true);
  }
}

void KB_MainMenuHandler::startMenuMusic() {
  const auto& clips = GameSettings::instance().mainMenuClips;
  if (clips.empty()) return;
  // The upper bound is excluded: three clips give an index from 0 to 2. The empty list has been
  // turned away above.
  const auto pick = static_cast<std::size_t>(Random::range(0, static_cast<int>(clips.size())));
  mainMenuSoundtrack = createAudioSource(gameObject(), std::string(kSoundtrackName),
                                         musicSourceDef(clips[pick], 1));
}

void KB_MainMenuHandler::createCars() {
  const std::vector<Cars>& cars = KB_PlayerCars::instance().cars;
  // All three lists get their full size before the loop. A catalogue entry without a car object
  // then leaves empty handles in its slot, and the cars after it keep their catalogue index.
  createdCars.assign(cars.size(), {});
  currentCarControllers.assign(cars.size(), {});
  currentModAppliers.assign(cars.size(), {});
  for (std::size_t i = 0; i < cars.size(); ++i) {
    const GameObject* model = cars[i].playerCar.get();
    if (!model) {
      logError("KB_MainMenuHandler: catalogue car " + std::to_string(i) + " (" + cars[i].name + ") has no car object");
      continue;
    }
    GameObject& copy = engine().instantiate(*model);
    auto* controller = copy.getComponent<DV_CarController>();
    if (controller) {
      controller->canControl = false;
      controller->KillEngine();
      controller->lowBeamHeadLightsOn = true;
    }
    copy.setActive(false);
    createdCars[i] = Handle<GameObject>(copy);
    currentCarControllers[i] = Handle<DV_CarController>(controller);
    currentModAppliers[i] = Handle<KB_ModApplier>(copy.getComponent<KB_ModApplier>());
  }
}

void KB_MainMenuHandler::onEnable() {
  EventCenter::Instance().AddEventListener(kAdFreeUnlockedEvent, listener<&KB_MainMenuHandler::HideAdFreeButton>(this));
}

void KB_MainMenuHandler::onDisable() {
  // Mirrors onEnable with the same method and object, so a disabled handler no longer hears the
  // event.
  EventCenter::Instance().RemoveEventListener(kAdFreeUnlockedEvent,
                                              listener<&KB_MainMenuHandler::HideAdFreeButton>(this));
}

void KB_MainMenuHandler::onDestroy() {
  // Clears the cache only if it still points here; another handler may have been cached in the
  // meantime.
  if (_instance().get() == this) _instance().reset();
}

void KB_MainMenuHandler::update() {
  write(currency, formatFixed(Prefs::getInt(keys::kCurrency, 0), 0));
  write(token, formatFixed(Prefs::getInt(keys::kToken, 0), 0));
  // async is empty until SelectScene starts a load. From then on the bar follows the progress
  // until the load is done.
  if (async && !async->done) {
    if (Slider* bar = loadingBar.get()) bar->setValue(async->progress);
  }
}

// ---- the showroom ----

GameObject* KB_MainMenuHandler::carAt(int index) const {
  // A bad index and an empty slot end in the same log line and null, so callers need a single
  // test.
  if (index >= 0 && index < static_cast<int>(createdCars.size())) {
    if (GameObject* car = createdCars[static_cast<std::size_t>(index)].get()) return car;
  }
  logError("KB_MainMenuHandler: no showroom car at index " + std::to_string(index));
  return nullptr;
}

bool KB_MainMenuHandler::owned(int index) const {
  const GameObject* car = carAt(index);
  // Ownership is stored under the car object's name, not its index: reordering the catalogue keeps
  // it, renaming a car object loses it. A missing car counts as not owned.
  return car && Prefs::getInt(keys::ownedKey(car->name()), 0) == 1;
}

void KB_MainMenuHandler::setOwned(int index) {
  if (const GameObject* car = carAt(index)) Prefs::setInt(keys::ownedKey(car->name()), 1);
}

void KB_MainMenuHandler::SpawnCar() {
  GameObject* car = carAt(carIndex);
  if (!car) return;
  const auto index = static_cast<std::size_t>(carIndex);
  const Cars& entry = KB_PlayerCars::instance().cars.at(index);
  // Cars priced below 1 or marked unlocked become owned by being shown. This has to come before
  // the owned() test below, or such a car would appear locked.
  if (entry.price < 1 || entry.unlocked) setOwned(carIndex);

  if (owned(carIndex)) {
    show(buyCarButton, false);
    show(selectCarButton, true);
    show(modCarPanel, true);
    show(carLock, false);
    write(carPrice, ownedPrice());
    show(carCoinYes, false);
  } else {
    show(buyCarButton, true);
    show(selectCarButton, false);
    show(modCarPanel, false);
    show(carLock, true);
    // Cars below kCoinCars cost coins at the catalogue price. Later ones show the amount at the
    // same index in moneys, and BuyCar sends them through the rewarded placement instead.
    if (carIndex < kCoinCars) {
      write(carPrice, coinPrice(entry.price));
      // Agrees with BuyCar, which refuses when coins < price: at a price of 500, a balance of 500
      // is enough and 499 is not.
      show(carCoinYes, balance() >= entry.price);
    } else {
      if (index < moneys.size()) {
        write(carPrice, moneyPrice(moneys[index]));
      } else {
        logError("KB_MainMenuHandler: no price in moneys for car " + std::to_string(carIndex));
        write(carPrice, "");
      }
      show(carCoinYes, false);
    }
  }
  show(carCoinNo, false);

  const GameObject* spot = carSpawnLocation.get();
  // Hides every copy, whichever was on show, and brings each to the spot. Without a spot the
  // copies stay where they are, but switching still works.
  for (const Handle<GameObject>& copy : createdCars) {
    GameObject* c = copy.get();
    if (!c) continue;
    c->setActive(false);
    if (spot) c->transform().setPositionAndRotation(spot->transform().position(), spot->transform().rotation());
  }

  car->setActive(true);
  // SetSusp and SetCamber act on currentCar, so it has to change together with the model. It is
  // empty for a car without a controller.
  currentCar = currentCarControllers[index];
  if (const KB_ModApplier* applier = currentModAppliers[index].get()) write(carName, GetName(applier->carName));
}

void KB_MainMenuHandler::step(int by) {
  if (createdCars.empty()) return;
  // Noted before the index moves: EnableMenu goes back to this car when the one on show is not
  // owned.
  if (owned(carIndex)) lastCurrentCar = carIndex;
  const int count = static_cast<int>(createdCars.size());
  // In C++ the remainder of a negative number is negative, hence the added count. With 5 cars,
  // going back from 0 gives -1 % 5 = -1, then (-1 + 5) % 5 = 4; going on from 4 gives 5 % 5 = 0.
  carIndex = ((carIndex + by) % count + count) % count;
  SpawnCar();
}

void KB_MainMenuHandler::PositiveCarIndex() { step(1); }
void KB_MainMenuHandler::NegativeCarIndex() { step(-1); }

void KB_MainMenuHandler::SelectCar() { Prefs::setInt(keys::kSelectedPlayerCarIndex, carIndex); }

void KB_MainMenuHandler::BuyCar() {
  const GameObject* car = carAt(carIndex);
  if (!car) return;
  if (carIndex >= kCoinCars) {
    // By the time the reward arrives, the menu may be gone or another car on show. The callback
    // therefore holds a handle, tested before use, and the index that was asked for.
    const Handle<KB_MainMenuHandler> self(this);
    const int requested = carIndex;
    AdBridgeSystem::of(engine()).startRewarded(
        kBuyCarPlacement,
        [self, requested] {
          if (KB_MainMenuHandler* handler = self.get()) handler->carBought(requested);
        },
        car->name());
    return;
  }
  const int price = KB_PlayerCars::instance().cars.at(static_cast<std::size_t>(carIndex)).price;
  const int coins = balance();
  if (coins < price) {
    show(enoughMoneyPanel, true);
    return;
  }
  // addToStored takes a change, not a new balance. The price is widened to 64 bits before it is
  // negated.
  addToStored(keys::kCurrency, -static_cast<std::int64_t>(price));
  show(buyCarOkPanel, true);
  // Ownership is stored before SpawnCar, which reads it to choose between the buy and the select
  // widgets.
  setOwned(carIndex);
  SpawnCar();
}

void KB_MainMenuHandler::BuyCarSuccess() { carBought(carIndex); }

// Marks the given car, while SpawnCar redraws the one at carIndex; the two differ if the player
// has moved on since asking.
void KB_MainMenuHandler::carBought(int index) {
  show(buyCarOkPanel, true);
  setOwned(index);
  Prefs::requireDurableCommit();  // a reward
  SpawnCar();
}

void KB_MainMenuHandler::BuyAllCar1() {
  const Handle<KB_MainMenuHandler> self(this);
  AdBridgeSystem::of(engine()).startRewarded(kBuyAllCarsPlacement, [self] {
    if (KB_MainMenuHandler* handler = self.get()) handler->BuyAllCars();
  });
}

void KB_MainMenuHandler::BuyAllCars() {
  logInfo(kAllCarsBoughtLine);
  // An empty slot is logged by carAt and skipped. The pack flag is stored as well, since awake and
  // ShowPackPlane read it to keep the offer hidden.
  for (int i = 0; i < static_cast<int>(createdCars.size()); ++i) setOwned(i);
  Prefs::setInt(keys::kUnlockPack, 1);
  Prefs::requireDurableCommit();  // a reward
  SpawnCar();
  show(carPack, false);
  if (PackPlane* plane = PackPlane::Instance()) plane->HidePack();
}

void KB_MainMenuHandler::ShowPackPlane() {
  if (Prefs::getInt(keys::kUnlockPack, 0) == 1) return;
  if (PackPlane* plane = PackPlane::Instance()) plane->ShowPack();
}

void KB_MainMenuHandler::ShowAdFree() {
  if (AdFreePlane* plane = AdFreePlane::Instance()) plane->ShowAdFree();
}

void KB_MainMenuHandler::HideAdFreeButton() { show(adFreeButton, false); }

// Suppresses ads without storing anything; it is kUnlockAdFree that makes awake do the same at the
// next start.
void KB_MainMenuHandler::CloseAD() { AdBridgeSystem::of(engine()).setSuppressed(true); }

std::string KB_MainMenuHandler::GetName(std::string_view name) {
  // Under English the configured name shows as it is.
  if (selectedLanguage() == Language::English) return std::string(name);
  // Chinese names of our own, mostly sounded out from the configured name.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kShownNames{{
      {"BTW N1", "比特威 N1"},
      {"BTW N5", "比特威 N5"},
      {"NASSID Z5", "纳西德 Z5"},
      {"ADEON S3", "艾迪 S3"},
      {"ADEON SS", "艾迪 S9"},
      {"ADEON R7", "艾迪 R7"},
      {"FOLG R", "福尔格 R"},
      {"MAESTARG", "梅斯塔"},
      {"MASTERY", "玛斯特里"},
      {"CHAMORO", "查莫罗"},
      {"PHLADHINI", "弗拉迪尼"},
      {"PURCHES", "珀切斯"},
      {"MINOCRO", "米诺克罗"},
  }};
  // Compares exactly, case included. A name without a row comes back unchanged, so a new car shows
  // its configured name until a row is added and the array size raised.
  for (const auto& [configured, shown] : kShownNames) {
    if (configured == name) return std::string(shown);
  }
  return std::string(name);
}

void KB_MainMenuHandler::SetSusp(Vector2 susp) {
  if (!currentCar) {
    logError("KB_MainMenuHandler.SetSusp: no car on show");
    return;
  }
  DV_CarController& car = *currentCar;
  car.SetFrontSuspensionsDistances(susp.x);
  car.SetRearSuspensionsDistances(susp.y);
  // Saved after both axles are set, so that the stored values hold the front (x) and the rear (y)
  // distance together.
  car.SaveStats();
}

DV_CarController* KB_MainMenuHandler::carOnShow() const {
  const auto index = static_cast<std::size_t>(carIndex);
  // The sign is tested before the converted index is used, because a negative carIndex turns into
  // a huge unsigned value. Unlike carAt, this returns null without logging.
  return carIndex >= 0 && index < currentCarControllers.size() ? currentCarControllers[index].get() : nullptr;
}

KB_ModApplier* KB_MainMenuHandler::applierOnShow() const {
  const auto index = static_cast<std::size_t>(carIndex);
  return carIndex >= 0 && index < currentModAppliers.size() ? currentModAppliers[index].get() : nullptr;
}

void KB_MainMenuHandler::SetCamber(Vector2 camber) {
  if (!currentCar) {
    logError("KB_MainMenuHandler.SetCamber: no car on show");
    return;
  }
  DV_CarController& car = *currentCar;
  car.SetFrontCambers(camber.x);
  car.SetRearCambers(camber.y);
  car.SaveStats();
  if (KB_ModApplier* applier = car.gameObject().getComponent<KB_ModApplier>()) {
    // Off and on again, after the cambers are set and saved, so that the applier goes through
    // being enabled once more with the new values in place.
    applier->setEnabled(false);
    applier->setEnabled(true);
  }
}

// ---- panels and races ----

void KB_MainMenuHandler::EnableMenu(GameObject& activeMenu) {
  // Asking for the open panel closes it and opens no other, so the same button can serve both
  // ways.
  if (activeMenu.activeSelf()) {
    activeMenu.setActive(false);
    return;
  }
  // Example: car 2 is owned and the player steps on to car 3, which is not. step() has noted 2, so
  // opening a panel puts car 2 back on show.
  if (!owned(carIndex)) {
    carIndex = lastCurrentCar;
    SpawnCar();
  }
  for (const Handle<GameObject>* panel : panels()) show(*panel, false);
  activeMenu.setActive(true);
}

// Points at the members themselves, so the result is valid as long as the handler. A panel left
// out here is neither hidden by EnableMenu nor found by panelNamed. The size must match the
// entries: a shortfall would leave null pointers, which both loops dereference.
std::array<const Handle<GameObject>*, 11> KB_MainMenuHandler::panels() const {
  return {&mainMenu,    &optionsMenu,   &carSelectionMenu, &modsSelectionMenu, &sceneSelectionMenu, &creditsMenu,
          &loadingScreen, &garageMenu, &carrierMenu,      &LuckyWheelMenu,    &getCoinsMenu};
}

GameObject* KB_MainMenuHandler::panelNamed(std::string_view name) const {
  for (const Handle<GameObject>* panel : panels()) {
    // Matches the name of the scene object, not of the member. Empty handles are passed over.
    if (GameObject* object = panel->get(); object && object->name() == name) return object;
  }
  return nullptr;
}

void KB_MainMenuHandler::SelectScene(int levelIndex) {
  // The loading panel first: opening it brings back the last owned car when one not owned is on show, so
  // a car not owned is never stored for the race.
  if (GameObject* panel = loadingScreen.get()) EnableMenu(*panel);
  SelectCar();
  // Kept so that update() can move the loading bar.
  async = engine().loadSceneAsync(levelIndex);
}

// The upper bound is excluded, so the + 1 lets kLastRaceScene be drawn too.
int KB_MainMenuHandler::randomRaceScene() { return Random::range(kFirstRaceScene, kLastRaceScene + 1); }

void KB_MainMenuHandler::SelectMode(int _modeIndex) {
  // Mode 1 is the one that sets the one-way flag; any other mode clears it.
  Prefs::setInt(keys::kIsOneWay, _modeIndex == 1 ? 1 : 0);
  Prefs::setFloat(keys::kEscapeSpeedLimit, kEscapeSpeedLimit);
  Prefs::setInt(keys::kEkCoin, 0);
  // Prefs outlive a race, so a distance stored by an earlier time attack would otherwise still be
  // there.
  Prefs::setInt(keys::kTimeAttackDistance, 0);
  Prefs::setInt(keys::kSelectedModeIndex, _modeIndex);
  // Whether this opens the panel or, if it was already open, closes it, SelectScene then puts the
  // loading panel in its place.
  if (GameObject* panel = sceneSelectionMenu.get()) EnableMenu(*panel);
  SelectScene(randomRaceScene());
}

void KB_MainMenuHandler::SelectModeMulti(int sceneIndex) {
  // Stores the same settings as SelectMode(0), but the caller names the scene instead of a random
  // draw.
  Prefs::setInt(keys::kIsOneWay, 0);
  Prefs::setFloat(keys::kEscapeSpeedLimit, kEscapeSpeedLimit);
  Prefs::setInt(keys::kEkCoin, 0);
  Prefs::setInt(keys::kTimeAttackDistance, 0);
  Prefs::setInt(keys::kSelectedModeIndex, 0);
  if (GameObject* panel = sceneSelectionMenu.get()) EnableMenu(*panel);
  SelectScene(sceneIndex);
}

void KB_MainMenuHandler::TimeAttackDistance(int _distance) {
  // Everything is written before SelectModeCarrier, because that call already starts loading the
  // race.
  Prefs::setFloat(keys::kTimeAttackTime, kTimeAttackTime);
  Prefs::setInt(keys::kTimeAttackDistance, _distance);
  Prefs::setInt(keys::kComboLimit, 0);
  Prefs::setInt(keys::kIsOneWay, 0);
  Prefs::setInt(keys::kEkCoin, 0);
  SelectModeCarrier(2);
}

void KB_MainMenuHandler::TimeAttackDistanceCarrier(int _distance) {
  // Sets the distance alone. Time, combo limit, one-way flag and the kEkCoin value keep what was
  // stored before, unlike in TimeAttackDistance.
  Prefs::setInt(keys::kTimeAttackDistance, _distance);
  SelectModeCarrier(2);
}

void KB_MainMenuHandler::SelectModeCarrier(int _modeIndex) {
  // Stores the mode and nothing else, so a caller has to write the other race settings first.
  Prefs::setInt(keys::kSelectedModeIndex, _modeIndex);
  if (GameObject* panel = sceneSelectionMenu.get()) EnableMenu(*panel);
  SelectScene(randomRaceScene());
}

void KB_MainMenuHandler::BestScores() {
  const std::array<std::pair<const Handle<Text>*, std::string_view>, 4> scores{{
      {&bestScoreOneWay, keys::kBestScoreOneWay},
      {&bestScoreTwoWay, keys::kBestScoreTwoWay},
      {&bestScoreTimeLeft, keys::kBestScoreTimeAttack},
      {&bestScoreBomb, keys::kBestScoreBomb},
  }};
  for (const auto& [label, key] : scores) {
    // A mode without a stored score shows 0.
    write(*label, bestScore(Prefs::getInt(key, 0)));
  }
}

void KB_MainMenuHandler::QuitGame() { engine().quit(); }

// ---- bindings ----

bool KB_MainMenuHandler::callOperation(std::string_view name, const OperationArg& arg) {
  using NoArgument = void (KB_MainMenuHandler::*)();
  // The strings are the names that scene bindings call, so respelling one breaks its binding. A
  // new row also needs the array size raised.
  static constexpr std::array<std::pair<std::string_view, NoArgument>, 17> kNoArgument{{
      {"SpawnCar", &KB_MainMenuHandler::SpawnCar},
      {"PositiveCarIndex", &KB_MainMenuHandler::PositiveCarIndex},
      {"NegativeCarIndex", &KB_MainMenuHandler::NegativeCarIndex},
      {"SelectCar", &KB_MainMenuHandler::SelectCar},
      {"BuyCar", &KB_MainMenuHandler::BuyCar},
      {"BuyCarSuccess", &KB_MainMenuHandler::BuyCarSuccess},
      {"BuyAllCar1", &KB_MainMenuHandler::BuyAllCar1},
      {"BuyAllCars", &KB_MainMenuHandler::BuyAllCars},
      {"ShowPackPlane", &KB_MainMenuHandler::ShowPackPlane},
      {"ShowAdFree", &KB_MainMenuHandler::ShowAdFree},
      {"HideAdFreeButton", &KB_MainMenuHandler::HideAdFreeButton},
      {"CloseAD", &KB_MainMenuHandler::CloseAD},
      {"BestScores", &KB_MainMenuHandler::BestScores},
      {"QuitGame", &KB_MainMenuHandler::QuitGame},
      {"InitializeButton", &KB_MainMenuHandler::InitializeButton},
      {"carSuccess", &KB_MainMenuHandler::carSuccess},
      {"rateApp", &KB_MainMenuHandler::rateApp},
  }};
  using IntArgument = void (KB_MainMenuHandler::*)(int);
  static constexpr std::array<std::pair<std::string_view, IntArgument>, 6> kIntArgument{{
      {"SelectScene", &KB_MainMenuHandler::SelectScene},
      {"SelectMode", &KB_MainMenuHandler::SelectMode},
      {"SelectModeMulti", &KB_MainMenuHandler::SelectModeMulti},
      {"TimeAttackDistance", &KB_MainMenuHandler::TimeAttackDistance},
      {"TimeAttackDistanceCarrier", &KB_MainMenuHandler::TimeAttackDistanceCarrier},
      {"SelectModeCarrier", &KB_MainMenuHandler::SelectModeCarrier},
  }};

  for (const auto& [op, method] : kNoArgument) {
    if (op != name) continue;
    (this->*method)();
    return true;
  }
  // Accepted without doing anything, so that a binding with this name is not reported as unknown.
  if (name == "PlayerBuyCars") return true;
  for (const auto& [op, method] : kIntArgument) {
    if (op != name) continue;
    if (const int* value = std::get_if<int>(&arg)) {
      (this->*method)(*value);
    } else {
      // The name is known even though the argument does not fit, so the call is logged and still
      // counts as handled. False is kept for names found nowhere here.
      logError("KB_MainMenuHandler." + std::string(name) + " needs a whole number");
    }
    return true;
  }
  if (name == "EnableMenu") {
    const auto* panelName = std::get_if<std::string>(&arg);
    GameObject* panel = panelName ? panelNamed(*panelName) : nullptr;
    if (panel) {
      EnableMenu(*panel);
    } else {
      logError("KB_MainMenuHandler.EnableMenu needs the name of one of the menu panels");
    }
    return true;
  }
  return false;
}

}  // namespace nm
