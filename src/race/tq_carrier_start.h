#pragma once
// The career's start button: holds the set-up of the selected mission and, when pressed, has the menu
// controller load a race and then writes the mission's race keys.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace nm {

class TQ_CarrierStart : public Component {
public:
  // Scene data: the object carrying the menu controller, reached by its named operations.
  Handle<GameObject> Handler;
  // Copied from the selected mission.
  std::string mode;
  int timeAttackDistance = 0;
  float timeAttackTime = 0;
  int escapeDistance = 0;
  float escapeMinSpeed = 0;
  int comboPiece = 0;
  float comboTime = 0;
  bool isOneWay = true;
  int coin = 0;

  // A mode other than the three mission types does nothing.
  void StartCarrier();

  // "StartCarrier".
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  void callMenu(std::string_view operation, int argument);
};

}  // namespace nm
