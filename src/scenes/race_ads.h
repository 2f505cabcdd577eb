#pragma once
// A race scene's ads: the race ad support with the results screen's double button and its confirmation,
// and the interstitial hook that runs when the results are shown.

namespace nm {
class Engine;
class KB_GamePlayHandler;
}  // namespace nm

namespace nm::scenes {

// Needs the controller's results canvas in place.
void buildRaceAds(Engine& engine, KB_GamePlayHandler& controller);

}  // namespace nm::scenes
