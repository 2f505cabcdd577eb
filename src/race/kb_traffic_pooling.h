#pragma once
// The race scene's traffic: a fixed pool of traffic cars made inactive when the scene wakes. While the race
// runs (the race controller's gameStarted), every car more than 15 m behind the main camera or more than
// 325 m ahead of it is placed again in a random lane 100 to 299 m ahead of the camera, facing the way the
// race mode and road give that side of the road. Nothing is created or destroyed after waking.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace nm {

class KB_GamePlayHandler;
class KB_TrafficCar;

struct TrafficCars {
  // The traffic car model to copy (an asset or a scene object carrying KB_TrafficCar).
  Handle<GameObject> trafficCar;
  // How many copies of it the pool holds.
  int frequence = 0;
};

class KB_TrafficPooling : public Component {
public:
  static constexpr float kBehindLimit = 15;
  static constexpr float kAheadLimit = 325;
  static constexpr int kPlaceMinAhead = 100;
  static constexpr int kPlaceMaxAheadExclusive = 300;

  // The scene's pool, searched for on first use after the cached one went; null when there is none.
  static KB_TrafficPooling* Instance();

  // The main camera's object, taken when waking; distances are measured from its z.
  Handle<GameObject> reference;
  // Scene data: one object per lane; a lane is its object's world x.
  std::vector<Handle<GameObject>> lines;
  // Scene data: the models and their counts.
  std::vector<TrafficCars> trafficCars;
  // The pool, in creation order.
  std::vector<Handle<KB_TrafficCar>> _trafficCars;
  // Scene data: the object carrying the race controller.
  Handle<GameObject> handler;
  std::vector<Handle<GameObject>> playerList;
  Handle<GameObject> myPlayerObject;
  Handle<GameObject> enemyPlayerObject;
  Handle<GameObject> firstPlaceCar;
  float distance = 0;
  // Scene data: the window's distances above are multiplied by it. 1 in the game; a benchmark stretches the
  // window to hold the traffic's density as the pool grows.
  float windowScale = 1;

  // The race controller's gameStarted; false without a controller.
  bool animateNow() const;

  // Copies every model `frequence` times at the model's own pose, each copy inactive.
  void CreateTraffic();
  // Places again every car that fell out of the window around the camera.
  void AnimateTraffic();
  // Activates the car, puts it in a random lane ahead of the camera, turns it by the mode and road, and
  // sends it "OnReAligned".
  void ReAlignTraffic(KB_TrafficCar& car);
  // Active cars from `from` to `to` metres ahead of the camera (negative: behind it); 0 without a camera.
  int carsAhead(float from, float to) const;

  void awake() override;
  void update() override;

  // No active car of the pool but `car` has its centre within a lane's half width of x and halfLength of z.
  bool spotFree(const KB_TrafficCar& car, float x, float z, float halfLength) const;

private:
  KB_GamePlayHandler* roadController() const;
  // Tells the physics which layer pairs of the traffic never need meeting.
  void ignoreIdlePairs();
};

}  // namespace nm
