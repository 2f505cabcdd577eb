#include "platform/framework/game_settings.h"

#include <cstdint>

#include "platform/framework/content_file.h"

namespace nm {

namespace {

// What an edited settings file may hold: speeds a car reaches, and coins per unit that keep a race's pay
// far from the balance's limit.
constexpr std::int32_t kMaxSpeed = 1000;          // km/h, and m/s for the collision speed
constexpr std::int32_t kMaxMoneyPerUnit = 10000;  // coins per km, near miss or second

GameSettings read(const content::Json& object, std::string_view source) {
  GameSettings s;
  const content::MemberReader r(object, std::string(source));
  r.read("_minimumSpeedForGainScore", s._minimumSpeedForGainScore, 0, kMaxSpeed);
  r.read("_minimumSpeedForHighSpeed", s._minimumSpeedForHighSpeed, 0, kMaxSpeed);
  r.read("_minimumCollisionForGameOver", s._minimumCollisionForGameOver, 0, kMaxSpeed);
  r.read("_defaultBodyColor", s._defaultBodyColor);
  r.read("_totalDistanceMoneyMP", s._totalDistanceMoneyMP, 0, kMaxMoneyPerUnit);
  r.read("_totalNearMissMoneyMP", s._totalNearMissMoneyMP, 0, kMaxMoneyPerUnit);
  r.read("_totalOverspeedMoneyMP", s._totalOverspeedMoneyMP, 0, kMaxMoneyPerUnit);
  r.read("_totalOppositeDirectionMP", s._totalOppositeDirectionMP, 0, kMaxMoneyPerUnit);
  r.read("attachableSiren", s.attachableSiren);
  r.read("explosionEffect", s.explosionEffect);
  r.read("mainMenuClips", s.mainMenuClips);
  r.read("gameplayClips", s.gameplayClips);
  r.read("nearMissAudioClip", s.nearMissAudioClip);
  r.read("labelSlideAudioClip", s.labelSlideAudioClip);
  r.read("countingPointsAudioClip", s.countingPointsAudioClip);
  r.read("bombTimerAudioClip", s.bombTimerAudioClip);
  r.readLayerMask("trafficCarsLayer", s.trafficCarsLayer);
  return s;
}

}  // namespace

GameSettings& GameSettings::instance() {
  // The lambda runs only while the engine holds no settings. The result is a reference to the
  // stored value, so later callers see any adjustment.
  return content::contentOf<GameSettings>(Engine::current(), [] {
    const auto object = content::loadObject(kResourcePath);
    return object ? read(*object, std::string(kResourcePath) + ".json") : GameSettings{};
  });
}

GameSettings GameSettings::fromJson(std::string_view text, std::string_view source) {
  const auto object = content::parseObject(text, source);
  return object ? read(*object, source) : GameSettings{};
}

}  // namespace nm
