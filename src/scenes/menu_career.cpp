/*
 * Builds the career panel: a grid of mission buttons read from the content file, shared texts for
 * the mission's details, a selection marker and the start button. The file is first read into
 * plain Mission records, whose values are then copied into the component on each button. Pressing
 * a mission button calls that component's "missionSelected"; pressing start calls "StartCarrier",
 * which works on the set-up held by the start button's component. The start button and the shared
 * texts are made first because the missions refer to them.
 */
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "race/tq_carrier.h"
#include "race/tq_carrier_level.h"
#include "race/tq_carrier_start.h"
#include "scenes/button_names.h"
#include "scenes/menu_kit.h"

namespace nm::scenes {
namespace {

using Json = nlohmann::json;

constexpr const char* kMissionsContentPath = "career/missions";
// Vertical distance between the info lines.
constexpr float kMissionSpacing = 70;

// One mission as data/career/missions.json gives it: the scene data of its button.
struct Mission {
  std::string missionTitle;
  // loadMissions accepts an entry only with exactly this many lines.
  std::array<std::string, 5> info;
  int timeAttackDistance = 0;
  float timeAttackTime = 0;
  int escapeDistance = 0;
  float escapeMinSpeed = 0;
  int comboPiece = 0;
  float comboTime = 0;
  bool isOneWay = true;
  int coin = 0;
};

// The missions of data/career/missions.json, in order. A missing file or a bad entry is logged and
// leaves the list short: the career then shows fewer buttons rather than wrong ones.
std::vector<Mission> loadMissions() {
  std::vector<Mission> missions;
  const Asset asset = Resources::load(kMissionsContentPath);
  // A missing file becomes a null value and broken text a discarded one, so both fail the object
  // test below without an exception.
  const Json root = asset.text ? Json::parse(asset.text->text, nullptr, false) : Json();
  // The order of the tests matters: indexing a const object by a key it lacks is undefined, so
  // contains has to come first.
  if (!root.is_object() || !root.contains("missions") || !root["missions"].is_array()) {
    logError(std::string("scenes: ") + kMissionsContentPath + ".json has no list of missions");
    return missions;
  }
  for (const Json& entry : root["missions"]) {
    // Added before it is read, so a failure part-way has to remove it again; the handler below
    // does so.
    Mission& mission = missions.emplace_back();
    try {
      // at() throws when the key is missing, which makes the title required. value() falls back to
      // its default for a missing key but still throws when the stored type does not fit, so a
      // text in place of a number also ends the list.
      mission.missionTitle = entry.at("missionTitle").get<std::string>();
      mission.timeAttackDistance = entry.value("timeAttackDistance", 0);
      mission.timeAttackTime = entry.value("timeAttackTime", 0.0f);
      mission.escapeDistance = entry.value("escapeDistance", 0);
      mission.escapeMinSpeed = entry.value("escapeMinSpeed", 0.0f);
      mission.comboPiece = entry.value("comboPiece", 0);
      mission.comboTime = entry.value("comboTime", 0.0f);
      mission.isOneWay = entry.value("isOneWay", true);
      mission.coin = entry.value("coin", 0);
      const Json& lines = entry.at("info");
      // Thrown so that a wrong line count takes the same path as a missing key or a wrong type.
      if (!lines.is_array() || lines.size() != mission.info.size()) throw std::invalid_argument("info");
      for (std::size_t line = 0; line < mission.info.size(); ++line) mission.info[line] = lines[line].get<std::string>();
    } catch (const std::exception&) {
      // The failed entry is still in the list, so size() - 1 is its index: if the third entry is
      // bad, this reports mission 2 and two missions remain.
      logError(std::string("scenes: ") + kMissionsContentPath + ".json: mission " + std::to_string(missions.size() - 1) +
               " is incomplete; the list ends before it");
      missions.pop_back();
      // Stops instead of skipping, because a skipped entry would give the missions after it a
      // lower index, and the index identifies the mission.
      break;
    }
  }
  return missions;
}

// Index 7 is column 2 of row 1, giving x = -500 + 240 = -260 and y = 250 - 120 = 130.
Vector2 missionPlace(int index) {
  // Five rows of five, read left to right, top to bottom.
  return {static_cast<float>(-500 + (index % 5) * 120), static_cast<float>(250 - (index / 5) * 120)};
}

}  // namespace

void buildCareer(Menu& m) {
  Engine& e = m.engine;
  GameObject& career = m.emptyPanel(kCareerPanel, buttons::kCareerBack);
  career.addComponent<TQ_Carrier>();
  label(e, {.name = "CareerText", .parent = &career, .at = {0, 450}}, "生涯");

  // These labels start empty, and all mission buttons refer to the same ones.
  Text& number = label(e, {.name = "CareerMissionNo", .parent = &career, .at = {300, 300}}, "");
  Text& title = label(e, {.name = "CareerMissionTitle", .parent = &career, .at = {450, 300}}, "");
  std::array<Handle<Text>, 4> info;
  for (int line = 0; line < 4; ++line) {
    // The four lines are placed at y = 200, 130, 60 and -10.
    info[static_cast<std::size_t>(line)] = &label(
        e, {.name = "CareerInfo" + std::to_string(line), .parent = &career, .at = {400, 200 - line * kMissionSpacing}}, "");
  }
  GameObject& marker = image(e, {.name = "CareerSelectedIcon", .parent = &career}).gameObject();

  Button& start = button(e, {.name = name(buttons::kCareerStart), .parent = &career, .at = {400, -350}});
  auto& carrierStart = start.gameObject().addComponent<TQ_CarrierStart>();
  // Handler takes the object that carries the menu controller, not the controller itself.
  carrierStart.Handler = m.handler.gameObject();
  start.addOperation(carrierStart, "StartCarrier");
  label(e, {.name = "CareerStartText", .parent = &start.gameObject()}, "开始");

  // The list holds nothing but the mission buttons: a button's sibling index is its mission index.
  GameObject& list = widget(e, {.name = "CareerMissions", .parent = &career});
  const std::vector<Mission> missions = loadMissions();
  // With no missions loaded the loop does nothing, and the panel keeps its texts and start button.
  for (int i = 0; i < static_cast<int>(missions.size()); ++i) {
    Button& pressed = button(e, {.name = buttons::careerMission(i), .parent = &list, .at = missionPlace(i)});
    GameObject& object = pressed.gameObject();
    // Children 0, 1, 2 and 4 are the status images; 3 is the number.
    image(e, {.name = "Locked", .parent = &object});
    image(e, {.name = "Current", .parent = &object});
    image(e, {.name = "Completed", .parent = &object});
    // Shown counting from 1, while the object's name and sibling index count from 0.
    label(e, {.name = "Number", .parent = &object}, std::to_string(i + 1));
    image(e, {.name = "CompletedTick", .parent = &object});

    const Mission& data = missions[static_cast<std::size_t>(i)];
    auto& mission = object.addComponent<TQ_CarrierLevel>();
    mission.missionTitle = data.missionTitle;
    mission.info = data.info;
    mission.timeAttackDistance = data.timeAttackDistance;
    mission.timeAttackTime = data.timeAttackTime;
    mission.escapeDistance = data.escapeDistance;
    mission.escapeMinSpeed = data.escapeMinSpeed;
    mission.comboPiece = data.comboPiece;
    mission.comboTime = data.comboTime;
    mission.isOneWay = data.isOneWay;
    mission.coin = data.coin;
    mission.missionNoText = &number;
    mission.missionTitleText = &title;
    // Copies the four handles, so the missions write to the same labels.
    mission.infoText = info;
    mission.selectedIcon = marker;
    mission.startButton = start.gameObject();
    pressed.addOperation(mission, "missionSelected");
  }
  m.handler.carrierMenu = career;
}

}  // namespace nm::scenes
