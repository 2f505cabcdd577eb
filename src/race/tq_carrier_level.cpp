/*
 * Shows the state of one career mission and hands the chosen mission to the start button. The
 * object's place among its siblings is the mission's index, and comparing it with the saved career
 * level makes it locked, current or completed. Selecting a mission stores its index, fills the
 * text labels and copies the settings to the start component. Mission lines are worded by matching
 * them against known English shapes and putting their numbers into the table's text.
 */
#include "race/tq_carrier_level.h"

#include <array>
#include <optional>
#include <utility>

#include "foundation/prefs_keys.h"
#include "foundation/localization.h"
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

void write(const Handle<Text>& label, std::string text) {
  if (Text* shown = label.get()) shown->setText(std::move(text));
}

// The numbers standing at "{0}" and "{1}" when line has shape's words around them; none when it has not.
std::optional<std::array<std::string, 2>> matchShape(std::string_view shape, std::string_view line) {
  std::array<std::string, 2> numbers;
  std::size_t at = 0;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    // A hole is exactly "{0}" or "{1}"; any other brace is compared as a plain character.
    const bool hole = shape[i] == '{' && i + 2 < shape.size() && shape[i + 2] == '}' && (shape[i + 1] == '0' || shape[i + 1] == '1');
    if (hole) {
      // Takes digits and dots as far as they go, so "1.5" is one number. "{0} X COMBO IN {1} SEC"
      // against "5 X COMBO IN 30 SEC" gives "5" and "30".
      std::string& number = numbers[static_cast<std::size_t>(shape[i + 1] - '0')];
      while (at < line.size() && ((line[at] >= '0' && line[at] <= '9') || line[at] == '.')) number += line[at++];
      if (number.empty()) return std::nullopt;
      i += 2;
    } else if (at < line.size() && line[at] == shape[i]) {
      ++at;
    } else {
      return std::nullopt;
    }
  }
  // Text left over after the shape ends means no match, so a short shape cannot claim a longer
  // line.
  if (at != line.size()) return std::nullopt;
  return numbers;
}

}  // namespace

void TQ_CarrierLevel::start() {
  // The saved level is the index of the current mission. With 3 saved, indexes 0 to 2 are
  // completed, 3 is current and 4 onwards are locked.
  const int level = Prefs::getInt(keys::kCarrierLevel, 0);
  const int index = transform().siblingIndex();
  if (index == level) {
    showStatus(false, true, false);
    // Must be set before the selection below, which does nothing on an inactive mission.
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
    // A missing child is logged and skipped, and the other status images are still set.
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
  // A locked mission can still be tapped; this keeps it from changing the saved choice or the
  // start button.
  if (!isActive) return;
  const int index = transform().siblingIndex();
  const bool completed = index < Prefs::getInt(keys::kCarrierLevel, 0);
  Prefs::setInt(keys::kCarrierLastLevel, index);

  write(missionTitleText, GetName(missionTitle));
  write(missionNoText, std::to_string(index + 1));
  for (int line = 0; line < 3; ++line) write(infoText[static_cast<std::size_t>(line)], InfoLine(info[static_cast<std::size_t>(line)]));
  // The list needs five entries: the fourth label shows entry 3 on a first run and entry 4 on a
  // replay.
  write(infoText[3], InfoLine(info[completed ? 4 : 3]));

  if (GameObject* icon = selectedIcon.get()) icon->transform().setPosition(transform().position());

  GameObject* button = startButton.get();
  auto* start = button ? button->getComponent<TQ_CarrierStart>() : nullptr;
  if (!start) {
    logError("TQ_CarrierLevel on \"" + gameObject().name() + "\": no start button to take the mission");
    return;
  }
  // The start button gets the untranslated title, so the mode does not depend on the language.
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

std::string TQ_CarrierLevel::GetName(std::string_view name) {
  if (name == "TIME ATTACK") return localized("CareerTimeAttackText", "计时挑战");
  if (name == "ESCAPE") return localized("CareerEscapeText", "逃脱");
  if (name == "COMBO") return localized("CareerComboText", "连击");
  // Any other title is shown as it is written.
  return std::string(name);
}

std::string TQ_CarrierLevel::InfoLine(const std::string& line) {
  // The shapes the mission list writes its lines in, each with the table entry that words it.
  static constexpr std::pair<std::string_view, std::string_view> kShapes[] = {
      {"ONE WAY", "OneWayText"},
      {"TWO WAY", "TwoWayText"},
      {"REACH THE LINE {0} KM AHEAD", "CareerReachLineFormat"},
      {"IN {0} SEC", "CareerInTimeFormat"},
      {"{0} X COMBO IN {1} SEC", "CareerComboLineFormat"},
      {"EACH PASS WITHIN {0} SEC", "CareerPassWithinFormat"},
      {"{0} KM/H MIN", "CareerMinSpeedFormat"},
      {"ESCAPE {0} KM", "CareerEscapeFormat"},
      {"BONUS {0} COIN", "CareerBonusFormat"},
      {"REPLAY BONUS {0} COIN", "CareerReplayBonusFormat"},
  };
  // The first shape that fits the whole line wins. "IN 90 SEC" passes "90" and an empty string on
  // to the wording; a shape without holes passes two empty strings.
  for (const auto& [shape, textName] : kShapes) {
    if (const auto numbers = matchShape(shape, line)) {
      return formatText(localized(textName, line), {(*numbers)[0], (*numbers)[1]});
    }
  }
  logWarning("TQ_CarrierLevel: no table wording for the mission line \"" + line + "\"");
  // An unknown line still appears, in its original wording.
  return line;
}

bool TQ_CarrierLevel::callOperation(std::string_view name, const OperationArg& arg) {
  if (name == "missionSelected") {
    missionSelected();
    return true;
  }
  // Names not handled here go to the base class, so its own operations keep working.
  return Component::callOperation(name, arg);
}

}  // namespace nm
