#pragma once
// The garage screen: switches between the eight category panels, marks the chosen category button,
// moves the performance bars, level labels and pips of the car on show every frame, and offers the
// operations that change that car through its applier and the one that records a purchase.
//
// The operations act on the KB_ModApplier of the active car: the one showroom car active in the scene.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace nm {

class Button;
class DV_CarController;
class GameObject;
class GarageShowroom;
class Image;
class KB_ModApplier;
class Slider;
class Text;
struct Sprite;

class KB_ModHandler : public Component {
public:
  static constexpr int kCategories = 8;
  static constexpr int kPips = 5;
  // Bars show speed over 350 km/h and the helpers over 10; they close on their target at 5 per second.
  static constexpr float kSpeedScale = 350;
  static constexpr float kHelperScale = 10;
  static constexpr float kBarRate = 5;

  Handle<GarageShowroom> menuHandler;
  // The car on show and its applier, refreshed every frame; empty while there is none.
  Handle<DV_CarController> currentCar;
  Handle<KB_ModApplier> currentApplier;
  Handle<GameObject> colorClass, wheelClass, upgradesClass, suspansionClass, camberClass, caliperClass, stickerClass,
      plateClass;
  // Child 0 of each is its "selected" marker.
  Handle<Button> upgradeButton, bodyPaintButton, stickerButton, rimButton, suspensionButton, camberButton,
      caliperButton, plateButton;
  Color orgButtonColor = Color::white();
  Handle<Slider> speedBar, handlingBar, brakeBar, maxSpeedBar, maxHandlingBar, maxBrakeBar;
  Handle<Slider> speedBarUpgrade, handlingBarUpgrade, brakeBarUpgrade, maxSpeedBarUpgrade, maxHandlingBarUpgrade,
      maxBrakeBarUpgrade;
  Handle<Text> speedUpgradeLevel, handlingUpgradeLevel, brakeUpgradeLevel;
  Handle<Text> sirenUpgradeLevel, nosUpgradeLevel, turboUpgradeLevel;
  std::array<Handle<Image>, kPips> speedLevelImage, handlingLevelImage, brakeLevelImage;
  std::shared_ptr<const Sprite> activeLevelImage, deActiveLevelImage;

  // Finds the showroom controller and records the upgrade button's colour.
  void awake() override;
  // Bars, labels and pips of the car on show.
  void update() override;

  void ChooseClass(GameObject& activeClass);
  void CheckButtonColors(Button& activeButton);
  void ChangeChassisColor(Color color);
  // An index outside the wheel catalogue is logged and changes nothing.
  void ChangeWheels(int wheelIndex);
  void ChangeCalipers(int caliperIndex);
  void ChangeStickers(int stickerIndex);
  // Stores the text of plate as "plate" + NAME, then applies it.
  void ChangePlate(const Text& plate);
  // Each raises its level by one, up to 5.
  void UpgradeSpeed();
  void UpgradeHandling();
  void UpgradeBrake();
  // Buys the siren, builds its bars and switches it on or off.
  void UpgradeSiren();
  void UpgradeNOS();
  void UpgradeTurbo();
  // "Currency" -= price and prefsKey := 1. The balance is not checked: every caller checks first.
  void BuyProperty(int price, const std::string& prefsKey);

  // Bindings by name: ChooseClass takes a category panel's object name, CheckButtonColors a category
  // button's, ChangePlate the object name of the text that holds the plate.
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  KB_ModApplier* activeApplier() const;
  std::array<const Handle<GameObject>*, kCategories> categories() const;
  std::array<const Handle<Button>*, kCategories> categoryButtons() const;
  void updateLabels(const KB_ModApplier& applier);
};

}  // namespace nm
