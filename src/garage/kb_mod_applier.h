#pragma once
// The modification applier on every drivable car: loads the car's stored modifications when the car is
// created, applies them to the vehicle controller and the models whenever it is enabled or a garage
// purchase calls UpdateStats(), and writes the state back. It works in three cases: offline, the local
// player's car in a room, and the other player's car in a room (dressed from that player's properties and
// never saving anything).

#include "garage/mod_applier_base.h"

namespace nm {

class KB_ModApplier : public ModApplierBase {
public:
  // Body colour, wheel and sticker received from the other player; used only for that player's car.
  Vector3 multiBodyColor{};
  int multiSelectedWheel = 0;
  int multiSelectedSticker = 0;

  // Loads the stored state (the local car) or the owner's properties (the other player's car).
  void awake() override;
  // Binds the upgrade items, then UpdateStats() and CheckGroundGap().
  void onEnable() override;

  void UpdateStats() override;
  // Skipped for the other player's car.
  void CheckGroundGap() override;

  // Whether this car is the other player's in an online room, as decided at creation.
  bool isOtherPlayersCar() const { return otherPlayers_; }

private:
  void updateLocalCar();
  void updateOtherPlayersCar();
  void readOwnerProperties();
  void fitReceivedWheels();

  bool otherPlayers_ = false;
  bool inRoom_ = false;
  bool updating_ = false;
  // The wheel copies fitted on the other player's car; replaced, not stacked, by a later update.
  std::vector<Handle<GameObject>> receivedWheels_;
};

}  // namespace nm
