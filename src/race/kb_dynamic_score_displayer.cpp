/*
 * Shows a rising "+score" label for each near miss, reusing a fixed pool of copies of one hidden
 * model label. start() must have built the pool before a score can be shown. While enabled, the
 * near-miss event leads through the side switch to DisplayScore(), which takes the next entry,
 * places it and refills the shared timer. update() then moves, shrinks and fades the whole pool
 * every frame and uses index and timer to keep just the latest label opaque.
 */
#include "race/kb_dynamic_score_displayer.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/framework/game_settings.h"

namespace nm {
namespace {

// Share of the remaining alpha lost per second of frame time: a 0.02 s frame takes 0.2, so alpha
// goes 1, 0.8, 0.64, and a frame of 0.1 s or longer clears it at once.
constexpr float kFadeRate = 10;
// A new pop-up starts this much larger and settles to its own size at kSettleRate.
constexpr float kPopScale = 1.6f;
constexpr float kSettleRate = 8;

Color withAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

}  // namespace

Handle<KB_DynamicScoreDisplayer> KB_DynamicScoreDisplayer::_instance;

KB_DynamicScoreDisplayer* KB_DynamicScoreDisplayer::Instance() {
  // The search runs only while the cached handle is empty; without an engine or a displayer in the
  // scene the result is null.
  if (!_instance) {
    Engine* engine = Engine::currentOrNull();
    if (engine) _instance = engine->findObjectOfType<KB_DynamicScoreDisplayer>();
  }
  return _instance.get();
}

void KB_DynamicScoreDisplayer::start() {
  scoreText = gameObject().getComponentInChildren<Text>();
  Text* model = scoreText.get();
  if (!model) {
    logError("KB_DynamicScoreDisplayer on \"" + gameObject().name() + "\": no text label to copy");
    return;
  }
  GameObject& modelObject = model->gameObject();
  // Hiding a model on the displayer's own object would switch the displayer off.
  if (&modelObject == &gameObject()) {
    logError("KB_DynamicScoreDisplayer on \"" + gameObject().name() +
             "\": the model label must sit on a child object");
    scoreText.reset();
    return;
  }
  // Hidden before copying, so each copy has to be switched on itself, after its colour was made
  // invisible.
  modelObject.setActive(false);
  const Color invisible = withAlpha(model->color(), 0);
  for (Handle<Text>& entry : scoreTexts) {
    GameObject& copy = engine().instantiate(modelObject, &transform());
    Text* label = copy.getComponent<Text>();
    label->setColor(invisible);
    entry = label;
    copy.setActive(true);
  }
  index = 0;
  // All labels are placed relative to this point, so it is taken before update() starts to move
  // entry 0.
  defPos = scoreTexts[0]->transform().position();
}

void KB_DynamicScoreDisplayer::onEnable() {
  KB_PlayerHandler::OnNearMiss().add<&KB_DynamicScoreDisplayer::KB_PlayerHandler_OnNearMiss>(this);
}

void KB_DynamicScoreDisplayer::onDisable() {
  KB_PlayerHandler::OnNearMiss().remove<&KB_DynamicScoreDisplayer::KB_PlayerHandler_OnNearMiss>(this);
}

void KB_DynamicScoreDisplayer::KB_PlayerHandler_OnNearMiss(KB_PlayerHandler*, int score, Side side) {
  switch (side) {
    case Side::Left:
      DisplayScore(score, -kSideOffset);
      break;
    case Side::Right:
      DisplayScore(score, kSideOffset);
      break;
    case Side::Center:
      DisplayScore(score, 0);
      break;
  }
}

void KB_DynamicScoreDisplayer::DisplayScore(int score, float offset) {
  // start() fills the whole pool or none of it, so entry 0 stands for all ten.
  if (!scoreTexts[0]) {
    logWarning("KB_DynamicScoreDisplayer on \"" + gameObject().name() + "\": no pop-up labels to show a score");
    return;
  }
  // Advances before use: the first pop-up takes entry 1, and entry 9 is followed by entry 0. An
  // eleventh pop-up reuses the label of the first.
  index = index < kPoolSize - 1 ? index + 1 : 0;
  Text& label = *scoreTexts[index];
  label.setText("+" + std::to_string(score));
  label.transform().setPosition({defPos.x + offset, defPos.y, defPos.z});
  label.transform().setLocalScale({kPopScale, kPopScale, 1});
  // The label is still transparent here; update() makes it opaque while this timer runs. The
  // previous pop-up starts to fade at once, since index no longer points to it.
  timer = lifeTime;

  const auto& clip = GameSettings::instance().nearMissAudioClip;
  if (!clip) {
    logWarning("KB_DynamicScoreDisplayer: the game settings have no near-miss clip; the pop-up plays no sound");
    return;
  }
  nearMissSound = &createAudioSource(gameObject(), clip->name,
                                     AudioSourceDef{.clip = clip,
                                                    .volume = 1,
                                                    .minDistance = 0,
                                                    .maxDistance = 0,
                                                    .loop = false,
                                                    .playNow = true,
                                                    .destroyWhenFinished = true,
                                                    .ignoreListenerPause = true,
                                                    .ignoreListenerVolume = true});
}

void KB_DynamicScoreDisplayer::update() {
  const float dt = engine().deltaTime();
  if (timer > 0) timer -= dt;
  timer = clamp(timer, 0.0f, lifeTime);

  const float fade = clamp01(kFadeRate * dt);
  const float settle = clamp01(kSettleRate * dt);
  for (const Handle<Text>& entry : scoreTexts) {
    Text* label = entry.get();
    if (!label) continue;
    label->transform().translate({0, kRiseSpeed * dt, 0}, Space::World);
    // Closes part of the gap to size 1 each frame: at 0.02 s the share is 0.16, so 1.6 becomes
    // 1.504.
    const float size = lerp(label->transform().localScale().x, 1.0f, settle);
    label->transform().setLocalScale({size, size, 1});
    label->setColor(Color::lerp(label->color(), withAlpha(label->color(), 0), fade));
  }
  // Must follow the loop, which has just faded the latest label along with the others; setting
  // alpha back to 1 undoes that until the timer reaches 0.
  if (timer > 0) {
    if (Text* latest = scoreTexts[index].get()) latest->setColor(withAlpha(latest->color(), 1));
  }
}

}  // namespace nm
