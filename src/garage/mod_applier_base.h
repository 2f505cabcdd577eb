#pragma once
// What the two modification appliers share: the fields up to the networked view, in the order scene data
// knows them, and the steps both run. KB_ModApplier is the one the rest of the game talks to;
// TQ_ModApplier is the simpler variant some car objects may carry instead.
//
// Per-car stored keys are built from the car object's name (NAME, "(Clone)" included).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace nm {

class DV_CarController;
class GameObject;
class MeshRenderer;
class NetworkedView;

class ModApplierBase : public Component {
public:
  static constexpr int kMaxLevel = 5;
  static constexpr int kCaliperHolders = 4;
  static constexpr int kStickers = 9;
  // The one car painted by texture: its body shows custonTexture entry n for paint colour n.
  static constexpr std::string_view kLiveryCarName = "2-BMW-1.18(Clone)";
  static constexpr std::string_view kMenuSceneName = "MainMenu";

  Handle<DV_CarController> carController;
  Color bodyColor = Color::white();
  // Configured: the body mesh; empty means the car has no paintable body.
  Handle<MeshRenderer> bodyRenderer;
  // Configured: which of the body's shared materials takes the paint colour.
  int materialIndex = 0;
  Handle<GameObject> selectedWheel;
  int wheelIndex = 0;
  bool isSirenPurchased = false;
  bool isSirenAttached = false;
  bool isNOSPurchased = false;
  bool isTurboPurchased = false;
  // Empty until CreateSiren() built the bars.
  Handle<GameObject> attachedFrontSiren;
  Handle<GameObject> attachedRearSiren;

  // Upgrade levels 0..5; a value above 5 is ignored.
  int speedLevel() const { return _speedLevel; }
  void speedLevel(int level);
  int handlingLevel() const { return _handlingLevel; }
  void handlingLevel(int level);
  int brakeLevel() const { return _brakeLevel; }
  void brakeLevel(int level);

  // The controller's values as found at creation.
  float defMaxSpeed = 0;
  float defHandling = 0;
  float defMaxBrake = 0;
  Vector2 defSuspension{};
  // The values at level 5; raised every frame to the controller's current value when that is larger.
  float maxUpgradeSpeed = 220;
  float maxUpgradeHandling = 4;
  float maxUpgradeBrake = 4;
  // Configured display name.
  std::string carName = "Car Name";
  // Configured: the livery car's eleven body textures, one per paint colour.
  std::vector<std::shared_ptr<const Texture>> custonTexture;
  // Configured: four holders, one per wheel; each holder's children are the caliper variants.
  std::vector<Handle<GameObject>> caliper;
  int caliperIndex = 0;
  // Configured: the nine sticker objects.
  std::vector<Handle<GameObject>> Sticker;
  // 0 = no sticker, n = sticker object n - 1.
  int stickerIndex = 0;
  // Configured: the number plates; each carries a text mesh.
  Handle<GameObject> plakaOn;
  Handle<GameObject> plakaArka;
  // Configured fake shadows: entry 0 is the race shadow, entry 2 the showroom shadow.
  std::vector<Handle<GameObject>> golgeler;
  // Configured: the interior, shown by the race camera in its first-person view.
  Handle<GameObject> icMekan;
  // Local position of shadow 0 as found at creation.
  Vector3 ilkpos{};
  // Configured: the car's networked view.
  Handle<NetworkedView> m_View;

  // Puts the car on the ground under its first wheel and wakes the body.
  virtual void CheckGroundGap();
  // Builds the two siren light bars under the chassis, at the first two head and brake lights.
  void CreateSiren();
  // Hands selectedWheel to the vehicle package's wheel change on car; wheel is ignored.
  void ChangeWheels(GameObject& car, GameObject* wheel);
  // Switches the siren bars on or off, once bought and built, and stores the new state.
  void ToggleSiren();
  virtual void UpdateStats() = 0;

  // Raises the upgrade maxima.
  void update() override;
  // Places the fake shadows.
  void fixedUpdate() override;

  bool callOperation(std::string_view name, const OperationArg& arg) override;

protected:
  // Loading of the local player's car (case 1): the stored state, then the package's saved tuning.
  void loadLocal(bool withPlates);
  // The local car's update up to its saves, in order: upgrades, paint, siren, nitrous and turbo, wheels,
  // calipers, sticker (stored when it ran), plates. Both appliers run it.
  void applyLocalLook();
  // The steps of an update, as both appliers and both cases use them.
  void applyUpgrades();
  void paint(bool ownMaterial);
  void fitWheels();
  void applyCalipers();
  // Returns whether the sticker step ran (false: a sticker index naming no object).
  bool applySticker();
  void setPlates();
  void saveLevels();
  void saveFlags();
  void saveBodyColor();
  // Hands the car's KB_ModApplier, when it has one, to every active upgrade item.
  void bindUpgradeItems();

  std::string carKey(std::string_view suffix) const;
  bool inMenuScene() const;
  GameObject* shadow(std::size_t index) const;

private:
  int _speedLevel = 0;
  int _handlingLevel = 0;
  int _brakeLevel = 0;
};

}  // namespace nm
