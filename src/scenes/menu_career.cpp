/*
 * Reads the career's missions from a resource and builds the panel that offers them. loadMissions
 * returns a cached list or has parseMissions make a new one; buildCareer then turns each entry
 * into a numbered button whose TQ_CarrierLevel carries a copy of the mission's data. All the
 * buttons share one card, one glow and one start button, which must therefore exist before the
 * loop that makes the buttons. A mission's position in the file is its identity throughout: it
 * sets the button's name, place and number.
 */
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/localization.h"
#include "foundation/prefs_keys.h"
#include "platform/core/log.h"
#include "platform/settings/prefs.h"
#include "platform/resources/resources.h"
#include "race/tq_carrier.h"
#include "race/tq_carrier_level.h"
#include "race/tq_carrier_start.h"
#include "scenes/button_names.h"
#include "scenes/menu_kit.h"

namespace nm::scenes {
namespace {

using Json = nlohmann::json;

// The resource path has no extension; the log messages add ".json" themselves.
constexpr const char* kMissionsContentPath = "career/missions";
// The vertical step between the card's info lines, not between mission buttons: the four lines sit
// at 180, 110, 40 and -30.
constexpr float kMissionSpacing = 70;

// One mission as data/career/missions.json gives it: the scene data of its button.
struct Mission {
  std::string missionTitle;
  // The file must give exactly five lines; an entry with four or six is treated as incomplete.
  std::array<std::string, 5> info;
  // From here to coin the fields may be left out of the file; parseMissions then fills in the same
  // defaults as given here.
  int timeAttackDistance = 0;
  float timeAttackTime = 0;
  int escapeDistance = 0;
  float escapeMinSpeed = 0;
  int comboPiece = 0;
  float comboTime = 0;
  bool isOneWay = true;
  int coin = 0;
};

// A first-win bonus above this is a content mistake, not a reward.
constexpr int kMaxMissionCoin = 1'000'000;

// clean decides whether loadMissions may reuse the list, so every path that logs a fault must
// clear it.
struct Missions {
  std::vector<Mission> list;
  bool clean = true;  // no entry was logged
};

// The missions of a missions file's text, in order. A missing file or a bad entry is logged and leaves
// the list short: the career then shows fewer buttons rather than wrong ones.
Missions parseMissions(const std::string* text) {
  Missions parsed;
  std::vector<Mission>& missions = parsed.list;
  // Exceptions are turned off for this parse: malformed text gives a discarded value, which is not
  // an object and so fails the same check as a missing file.
  const Json root = text ? Json::parse(*text, nullptr, false) : Json();
  if (!root.is_object() || !root.contains("missions") || !root["missions"].is_array()) {
    logError(std::string("scenes: ") + kMissionsContentPath + ".json has no list of missions");
    parsed.clean = false;
    return parsed;
  }
  for (const Json& entry : root["missions"]) {
    // The entry is added before it is read, so size() - 1 is its index in the messages below, and
    // the catch block has to take it off again.
    Mission& mission = missions.emplace_back();
    try {
      // at() throws when the key is missing, while value() falls back to its default. A value of
      // the wrong type throws in both cases.
      mission.missionTitle = entry.at("missionTitle").get<std::string>();
      mission.timeAttackDistance = entry.value("timeAttackDistance", 0);
      mission.timeAttackTime = entry.value("timeAttackTime", 0.0f);
      mission.escapeDistance = entry.value("escapeDistance", 0);
      mission.escapeMinSpeed = entry.value("escapeMinSpeed", 0.0f);
      mission.comboPiece = entry.value("comboPiece", 0);
      mission.comboTime = entry.value("comboTime", 0.0f);
      mission.isOneWay = entry.value("isOneWay", true);
      mission.coin = entry.value("coin", 0);
      // A coin out of range costs the mission only its bonus: 2000000 becomes 0 and reading goes
      // on with the next entry.
      if (mission.coin < 0 || mission.coin > kMaxMissionCoin) {
        logError(std::string("scenes: ") + kMissionsContentPath + ".json: mission " + std::to_string(missions.size() - 1) +
                 ": coin " + std::to_string(mission.coin) + " is outside 0.." + std::to_string(kMaxMissionCoin) +
                 "; it pays no bonus");
        mission.coin = 0;
        parsed.clean = false;
      }
      const Json& lines = entry.at("info");
      if (!lines.is_array() || lines.size() != mission.info.size()) throw std::invalid_argument("info");
      for (std::size_t line = 0; line < mission.info.size(); ++line) mission.info[line] = lines[line].get<std::string>();
    } catch (const std::exception&) {
      logError(std::string("scenes: ") + kMissionsContentPath + ".json: mission " + std::to_string(missions.size() - 1) +
               " is incomplete; the list ends before it");
      missions.pop_back();
      parsed.clean = false;
      // Skipping just the bad entry would move the later ones down: with entry 3 dropped, entry 4
      // would take index 3 and be shown as mission 4.
      break;
    }
  }
  return parsed;
}

// data/career/missions.json, read at every menu start but parsed again only when its text changed. A
// file with faults is parsed (and logged) every time.
const std::vector<Mission>& loadMissions() {
  // An empty lastText means that nothing reusable is held. The returned reference points into
  // last, so a later call that parses again replaces what it refers to.
  static std::string lastText;
  static Missions last;
  const Asset asset = Resources::load(kMissionsContentPath);
  if (asset.text && last.clean && !lastText.empty() && asset.text->text == lastText) return last.list;
  last = parseMissions(asset.text ? &asset.text->text : nullptr);
  lastText = asset.text && last.clean ? asset.text->text : std::string();
  return last.list;
}

// Index 7 is column 2 of row 1, at x = -560 + 248 = -312 and y = 260 - 124 = 136. The step of 124
// leaves 16 between buttons of 108. Nothing caps the index: a 26th mission would start a sixth row
// at y = -360.
Vector2 missionPlace(int index) {
  // Five rows of five, read left to right, top to bottom.
  return {static_cast<float>(-560 + (index % 5) * 124), static_cast<float>(260 - (index / 5) * 124)};
}

constexpr Color kMissionFace{0.12f, 0.2f, 0.38f, 1};
constexpr Color kLocked{0.62f, 0.64f, 0.7f, 1};
constexpr Color kCurrent{1.0f, 0.6f, 0.2f, 1};
constexpr Color kCompleted{0.3f, 0.85f, 0.45f, 1};

}  // namespace

void buildCareer(Menu& m) {
  Engine& e = m.engine;
  GameObject& career = m.emptyPanel(kCareerPanel, buttons::kCareerBack);
  career.addComponent<TQ_Carrier>();
  label(e, {.name = "CareerText", .parent = &career, .at = {0, 400}, .pin = Pin::Top, .size = {600, 80}}, "生涯", kTitleSize);

  // The chosen mission's card at the right.
  GameObject& card = image(e, {.name = "CareerCard", .parent = &career, .at = {360, -20}, .size = {680, 720}}).gameObject();
  card.getComponent<Image>()->setColor({0.07f, 0.1f, 0.18f, 0.85f});
  Text& number = label(e, {.name = "CareerMissionNo", .parent = &career, .at = {110, 280}, .size = {120, 80}}, "", kTitleSize);
  Text& title = label(e, {.name = "CareerMissionTitle", .parent = &career, .at = {420, 280}, .size = {460, 70}}, "", kCaptionSize);
  title.setAlignment(TextAlignment::Left);
  std::array<Handle<Text>, 4> info;
  for (int line = 0; line < 4; ++line) {
    Text& made = label(e, {.name = "CareerInfo" + std::to_string(line), .parent = &career,
                           .at = {360, 180 - line * kMissionSpacing}, .size = {620, 56}},
                       "", kSmallSize);
    made.setAlignment(TextAlignment::Left);
    info[static_cast<std::size_t>(line)] = &made;
  }
  // A glow round the chosen mission, drawn under the missions.
  Image& glow = image(e, {.name = "CareerSelectedIcon", .parent = &career, .size = {128, 128}});
  glow.setColor({1, 0.85f, 0.4f, 0.9f});
  GameObject& marker = glow.gameObject();
  Text& lockedNote = caption(e, {.name = "CareerLockedNote", .parent = &career, .at = {360, -190}, .active = false, .size = {620, 56}},
                             "", kSmallSize);
  lockedNote.setColor({1, 0.75f, 0.4f, 1});

  // Made without a caption of its own; the text is a separate label, added as its child below.
  Button& start = button(e, {.name = name(buttons::kCareerStart), .parent = &career, .at = {360, -300}, .size = {300, 96}});
  auto& carrierStart = start.gameObject().addComponent<TQ_CarrierStart>();
  carrierStart.Handler = m.handler.gameObject();
  start.addOperation(carrierStart, "StartCarrier");
  label(e, {.name = "CareerStartText", .parent = &start.gameObject(), .size = {260, 80}}, "开始");

  // The list holds nothing but the mission buttons: a button's sibling index is its mission index.
  GameObject& list = widget(e, {.name = "CareerMissions", .parent = &career});
  // The number of buttons follows the list, so an empty list leaves the panel with its card and no
  // missions.
  const std::vector<Mission>& missions = loadMissions();
  for (int i = 0; i < static_cast<int>(missions.size()); ++i) {
    Button& pressed = button(e, {.name = buttons::careerMission(i), .parent = &list, .at = missionPlace(i), .size = {108, 108}});
    GameObject& object = pressed.gameObject();
    // Children 0, 1, 2 and 4 are the status images; 3 is the number. Each state has its face and picture.
    object.getComponent<Image>()->setColor(kMissionFace);
    const auto status = [&](const char* statusName, Color tint, const char* icon, Vector2 at, Vector2 size) {
      image(e, {.name = statusName, .parent = &object, .at = at, .size = size, .icon = icon}).setColor(tint);
    };
    // The order of these five calls fixes the child indices, and the press action below reads
    // child 0 as the lock. The first three pictures share one spot, so two enabled together would
    // overlap.
    status("Locked", kLocked, "lock", {32, 32}, {38, 38});
    status("Current", kCurrent, "current", {32, 32}, {38, 38});
    status("Completed", kCompleted, "check", {32, 32}, {38, 38});
    label(e, {.name = "Number", .parent = &object, .size = {90, 60}}, std::to_string(i + 1), kFigureSize);
    status("CompletedTick", kCompleted, "", {0, -44}, {80, 8});
    // A locked mission's press says why nothing happens.
    const Handle<GameObject> self(object);
    // The action outlives this function, so it holds handles and checks both before use instead of
    // keeping references.
    const Handle<Text> note(lockedNote);
    pressed.addAction([self, note] {
      Text* shown = note.get();
      GameObject* mission = self.get();
      if (!shown || !mission) return;
      const auto* locked = mission->transform().child(0).gameObject().getComponent<Image>();
      // The same press also hides the note again when the mission is not locked.
      shown->gameObject().setActive(locked && locked->enabled());
      // The stored level counts from 0 and the buttons from 1: a stored 4 is shown as 5, the
      // number on the button with index 4. Without a localized format, only the number appears.
      shown->setText(formatText(localized("CareerLockedFormat", "{0}"), {std::to_string(Prefs::getInt(keys::kCarrierLevel, 0) + 1)}));
    });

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
    // These five targets are the same for every mission, so selecting another one reuses the card,
    // glow and start button.
    mission.missionNoText = &number;
    mission.missionTitleText = &title;
    mission.infoText = info;
    mission.selectedIcon = marker;
    mission.startButton = start.gameObject();
    pressed.addOperation(mission, "missionSelected");
  }
  m.handler.carrierMenu = career;
}

}  // namespace nm::scenes
