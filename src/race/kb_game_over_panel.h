#pragma once
// The results panel: one second of real time after each died event it shows its content with the race's
// totals, the coins per category, the final coins and tokens, refreshes the experience display on its
// object and starts the reveal ("Animate", then "GetNumber").

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/ui/text.h"

namespace nm {

class KB_PlayerHandler;

class KB_GameOverPanel : public Component {
public:
  // Hidden until the results are shown.
  Handle<GameObject> content;
  Handle<Text> totalScore;
  Handle<Text> totalMoney;
  Handle<Text> totalToken;
  Handle<Text> totalDistance;
  Handle<Text> totalNearMiss;
  Handle<Text> totalOverspeed;
  Handle<Text> totalOppositeDirection;
  Handle<Text> totalDistanceMoney;
  Handle<Text> totalNearMissMoney;
  Handle<Text> totalOverspeedMoney;
  Handle<Text> totalOppositeDirectionMoney;
  // The race's final coins; the race controller writes it before the results are shown.
  int moneySon = 0;

  // The game settings' coins per km, per near miss, per second at high speed, per second in the
  // oncoming lanes.
  int totalDistanceMoneyMP() const;
  int totalNearMissMoneyMP() const;
  int totalOverspeedMoneyMP() const;
  int totalOppositeDirectionMP() const;

  // Subscribed to the player handler's died event while enabled; every call shows the results once more.
  void KB_PlayerHandler_OnPlayerDied(KB_PlayerHandler* player);
  // Waits 1 s of real time (the race freezes scaled time meanwhile), then writes and reveals the results.
  Routine DisplayResults(Handle<KB_PlayerHandler> player);

  void onEnable() override;
  void onDisable() override;
};

}  // namespace nm
