/*
 * Runs one mission button of the career screen. On start it compares its place among its siblings
 * with the stored career level to set its status images and whether it can be selected. Selecting
 * it stores the choice, fills the shared labels, in Chinese if that language is chosen, and copies
 * the mission's numbers to the start button's component. The start button thus holds whichever
 * mission was selected last.
 */
#include "race/tq_carrier_level.h"

#include <utility>

#include "foundation/localization.h"
#include "foundation/prefs_keys.h"
#include "platform/core/log.h"
#include "platform/settings/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "race/tq_carrier_start.h"

namespace nm {
namespace {

// Children 0, 1, 2 and 4 carry the status images.
constexpr int kLockedChild = 0;
constexpr int kCurrentChild = 1;
constexpr int kCompletedChildren[] = {2, 4};

// An unassigned or destroyed label is skipped silently.
void write(const Handle<Text>& label, std::string text) {
  if (Text* shown = label.get()) shown->setText(std::move(text));
}

}  // namespace

// With a stored level of 5, button 5 is current, 0 to 4 are completed and 6 onwards are locked. At
// level 25 no button from 0 to 24 is current, so the first one selects itself to fill the screen.
void TQ_CarrierLevel::start() {
  const int level = Prefs::getInt(keys::kCarrierLevel, 0);
  const int index = transform().siblingIndex();
  if (index == level) {
    showStatus(false, true, false);
    // Must be set before the selection below, which returns at once while the button is inactive.
    isActive = true;
    missionSelected();
  } else if (index > level) {
    showStatus(true, false, false);
    isActive = false;
  } else {
    showStatus(false, false, true);
    isActive = true;
  }
  // A finished career shows its first mission.
  if (level == kMissionCount && index == 0) missionSelected();
}

void TQ_CarrierLevel::showStatus(bool locked, bool current, bool completed) {
  const auto set = [this](int child, bool on) {
    // A missing child is logged and skipped, so the remaining images are still set.
    if (child >= transform().childCount()) {
      logError("TQ_CarrierLevel on \"" + gameObject().name() + "\": no status image child " + std::to_string(child));
      return;
    }
    if (auto* picture = transform().child(child).gameObject().getComponent<Image>()) picture->setEnabled(on);
  };
  set(kLockedChild, locked);
  set(kCurrentChild, current);
  for (const int child : kCompletedChildren) set(child, completed);
}

void TQ_CarrierLevel::missionSelected() {
  if (!isActive) return;
  const int index = transform().siblingIndex();
  // Read from the stored level again, not remembered from the start. It decides both the last info
  // line and the payout.
  const bool completed = index < Prefs::getInt(keys::kCarrierLevel, 0);
  Prefs::setInt(keys::kCarrierLastLevel, index);

  // The unit words are the English form; Chinese replaces them.
  const bool chinese = selectedLanguage() == Language::Chinese;
  const auto shown = [chinese](const std::string& line) { return chinese ? ReplaceUnits(line) : line; };
  write(missionTitleText, chinese ? GetName(missionTitle) : missionTitle);
  write(missionNoText, std::to_string(index + 1));
  for (int line = 0; line < 3; ++line) write(infoText[static_cast<std::size_t>(line)], shown(info[static_cast<std::size_t>(line)]));
  // The fourth label shows one of two texts: entry 3 for a mission still to be done, entry 4 for a
  // completed one.
  write(infoText[3], shown(info[completed ? 4 : 3]));

  if (GameObject* icon = selectedIcon.get()) icon->transform().setPosition(transform().position());

  GameObject* button = startButton.get();
  auto* start = button ? button->getComponent<TQ_CarrierStart>() : nullptr;
  // By this point the choice is stored and the labels are filled; only the hand-over to the start
  // button is skipped.
  if (!start) {
    logError("TQ_CarrierLevel on \"" + gameObject().name() + "\": no start button to take the mission");
    return;
  }
  // The untranslated title is handed over because the start button compares it with the English
  // words. The bonus further down uses whole-number division, so a replayed bonus of 100 pays 12.
  start->mode = missionTitle;
  start->timeAttackDistance = timeAttackDistance;
  start->timeAttackTime = timeAttackTime;
  start->escapeDistance = escapeDistance;
  start->escapeMinSpeed = escapeMinSpeed;
  start->comboPiece = comboPiece;
  start->comboTime = comboTime;
  start->isOneWay = isOneWay;
  // A replayed mission pays an eighth of its bonus.
  start->coin = completed ? coin / 8 : coin;
}

// An unknown title comes back unchanged.
std::string TQ_CarrierLevel::GetName(std::string_view name) {
  if (name == "TIME ATTACK") return "计时挑战";
  if (name == "ESCAPE") return "逃脱";
  if (name == "COMBO") return "连续超车";
  return std::string(name);
}

std::string TQ_CarrierLevel::ReplaceUnits(std::string input) {
  // KM before /H, so that KM/H becomes 公里/小时.
  static constexpr std::pair<std::string_view, std::string_view> kRules[] = {
      {"SEC", "秒"},      {"KM", "公里"},     {"COIN", "金币"},       {"ONE WAY", "单向"},
      {"TWO WAY", "双向"}, {"/H", "/小时"},    {"X COMBO", "次超车"}, {"MIN", "最小"},
  };
  // Rules run in order over the whole text: "80 KM/H" becomes "80 公里/H" and then "80 公里/小时".
  // Matching is case-sensitive.
  for (const auto& [from, to] : kRules) {
    // The search resumes after the inserted text, counted in bytes, so a replacement is not
    // scanned again by its own rule.
    for (std::size_t at = input.find(from); at != std::string::npos; at = input.find(from, at + to.size())) {
      input.replace(at, from.size(), to);
    }
  }
  return input;
}

bool TQ_CarrierLevel::callOperation(std::string_view name, const OperationArg& arg) {
  if (name == "missionSelected") {
    missionSelected();
    return true;
  }
  return Component::callOperation(name, arg);
}

}  // namespace nm
