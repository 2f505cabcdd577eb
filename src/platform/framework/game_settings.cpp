/*
 * Fills a GameSettings member by member from a JSON object, starting from the defaults in the
 * class. instance does this when an engine first asks and afterwards returns the object that
 * engine keeps; fromJson builds a separate value from the given text and leaves the engine's
 * alone. Both return plain defaults when there is no JSON object to read.
 */
#include "platform/framework/game_settings.h"

#include "platform/framework/content_file.h"

namespace nm {

namespace {

GameSettings read(const content::Json& object, std::string_view source) {
  GameSettings s;
  const content::MemberReader r(object, std::string(source));
  r.read("_minimumSpeedForGainScore", s._minimumSpeedForGainScore);
  r.read("_minimumSpeedForHighSpeed", s._minimumSpeedForHighSpeed);
  r.read("_minimumCollisionForGameOver", s._minimumCollisionForGameOver);
  r.read("_defaultBodyColor", s._defaultBodyColor);
  r.read("_totalDistanceMoneyMP", s._totalDistanceMoneyMP);
  r.read("_totalNearMissMoneyMP", s._totalNearMissMoneyMP);
  r.read("_totalOverspeedMoneyMP", s._totalOverspeedMoneyMP);
  r.read("_totalOppositeDirectionMP", s._totalOppositeDirectionMP);
  r.read("attachableSiren", s.attachableSiren);
  r.read("explosionEffect", s.explosionEffect);
  r.read("mainMenuClips", s.mainMenuClips);
  r.read("gameplayClips", s.gameplayClips);
  r.read("nearMissAudioClip", s.nearMissAudioClip);
  r.read("labelSlideAudioClip", s.labelSlideAudioClip);
  r.read("countingPointsAudioClip", s.countingPointsAudioClip);
  r.read("bombTimerAudioClip", s.bombTimerAudioClip);
  // The int overload of read would demand a number; the file lists layer names, which this call
  // combines into the mask.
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
