/*
 * Counts a label up from 0 to the number it held. GetNumber takes the goal from the label's text,
 * and Count starts the sound and sets actNow. From then on update moves targetValue towards
 * originalValue each frame until finish stops the sound, marks the parent slide as ended and
 * disables the component. GetNumber has to run after the final text is written and before Count.
 */
#include "race/kb_count_animation.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "foundation/number_format.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/framework/game_settings.h"
#include "race/kb_button_slide_animation.h"
#include "race/reveal_sound.h"

namespace nm {
namespace {

constexpr float kEndedDifference = 0.05f;

// A finite decimal number, with an optional sign and exponent and surrounding spaces.
bool parseNumber(std::string_view s, float& value) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  // from_chars takes no leading plus, so it is removed here; a minus after it is refused, or "+-5"
  // would pass as -5.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return false;
  }
  float parsed = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), parsed);
  // from_chars stops at the first character that does not fit, so "12km" yields 12 but ends before
  // the string does and is refused. It accepts "inf" and "nan", which isfinite refuses.
  if (error != std::errc{} || end != s.data() + s.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

}  // namespace

void KB_CountAnimation::awake() {
  text = getComponent<Text>();
  if (!text) {
    logError("KB_CountAnimation on \"" + gameObject().name() + "\": the object has no text label");
    return;
  }
  originalText = text->text();
}

bool KB_CountAnimation::callOperation(std::string_view name, const OperationArg&) {
  if (name == "GetNumber") {
    GetNumber();
  } else if (name == "Count") {
    Count();
  } else {
    return false;
  }
  return true;
}

void KB_CountAnimation::GetNumber() {
  Text* label = text.get();
  if (!label) return;
  float value = 0;
  if (!parseNumber(label->text(), value)) {
    logError("KB_CountAnimation on \"" + gameObject().name() + "\": \"" + label->text() + "\" is not a number");
    notANumber_ = true;
    return;
  }
  notANumber_ = false;
  originalValue = value;
  label->setText("0");
}

void KB_CountAnimation::Count() {
  countingAudioSource = findOrCreateRevealSound(engine(), GameSettings::instance().countingPointsAudioClip,
                                                {.loop = true, .playNow = true});
  actNow = true;
}

void KB_CountAnimation::update() {
  if (!actNow || endedAnimation) return;
  if (notANumber_) {
    finish();
    return;
  }
  AudioSource* sound = countingAudioSource.get();
  if (sound && !sound->isPlaying()) sound->play();
  // A frame of 0.02 s moves the value by 30, so a goal of 3000 takes about 2 s.
  targetValue = moveTowards(targetValue, originalValue, kCountSpeed * engine().unscaledDeltaTime());
  Text* label = text.get();
  if (label) label->setText(formatFixed(targetValue, 0));
  // The difference is signed, so a negative goal counts as reached in the first pass and is shown
  // at once.
  if (originalValue - targetValue <= kEndedDifference) {
    if (label) label->setText(formatFixed(originalValue, 0));
    finish();
  }
}

void KB_CountAnimation::finish() {
  if (AudioSource* sound = countingAudioSource.get(); sound && sound->isPlaying()) sound->stop();
  if (auto* slide = gameObject().getComponentInParent<KB_ButtonSlideAnimation>()) slide->endedAnimation = true;
  endedAnimation = true;
  setEnabled(false);
}

}  // namespace nm
