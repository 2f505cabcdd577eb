#pragma once
// One career mission button. Its sibling index is its mission index; the stored "CarrierLevel" (missions
// completed) makes it completed, current or locked when it first starts. Selecting an unlocked mission
// fills the career screen's shared labels and copies the mission's set-up into the start button.

#include <array>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace nm {

class Text;

class TQ_CarrierLevel : public Component {
public:
  // The completion check reads the list as this long.
  static constexpr int kMissionCount = 25;

  // Set when the button starts: current or completed.
  bool isActive = false;

  // ---- scene data ----
  std::string missionTitle;  // "TIME ATTACK", "ESCAPE" or "COMBO"
  Handle<Text> missionNoText;
  Handle<Text> missionTitleText;
  std::array<Handle<Text>, 4> infoText;
  // Lines 0..2 always, line 3 while not completed, line 4 once completed; in the shapes InfoLine knows.
  std::array<std::string, 5> info;
  Handle<GameObject> selectedIcon;
  Handle<GameObject> startButton;
  int timeAttackDistance = 0;  // metres
  float timeAttackTime = 0;    // seconds
  int escapeDistance = 0;      // metres from the chase start
  float escapeMinSpeed = 0;    // km/h
  int comboPiece = 0;
  float comboTime = 0;         // seconds
  bool isOneWay = true;
  int coin = 0;

  // Does nothing unless isActive.
  void missionSelected();
  // The type word of a mission title in the chosen language; an unknown title as it is.
  static std::string GetName(std::string_view name);
  // A mission line in the chosen language, its numbers kept; a line of unknown shape as it is (logged).
  static std::string InfoLine(const std::string& line);

  void start() override;
  // "missionSelected".
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  void showStatus(bool locked, bool current, bool completed);
};

}  // namespace nm
