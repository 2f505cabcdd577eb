#pragma once
// The autopilot: a driver for a player car on a straight multi-lane highway along +z. It senses traffic only
// through scene queries on `trafficMask` (a box query around it, rays among what it found), and never changes
// into a lane where it has seen traffic coming towards it.
//
// The cautious and average skills look lane by lane: they keep to one of `lanes`, follow slower traffic at
// a safe gap and change to a freer neighbouring lane when their own is blocked; from the average skill on
// they pass traffic close beside them, near enough for the race's near-miss rays. The expert plans: it
// scans every car around it and takes the fastest speed at which some sequence of lane changes stays clear
// of them all for the next few seconds (lane_planner.h), weaving through the traffic near its top speed.
//
// Put it on the car object beside the DV_CarController, which then reads it every physics step. Decisions
// use the engine's random generator for ties only, so a run repeats for a given engine seed.

#include <cstdint>
#include <vector>

#include "platform/autopilot/lane_planner.h"
#include "platform/autopilot/traffic_scan.h"
#include "platform/core/handle.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/vehicle/vehicle_input.h"

namespace nm {

enum class AutopilotSkill { Cautious, Average, Expert };

class Autopilot : public VehicleInputSource {
public:
  AutopilotSkill skill = AutopilotSkill::Expert;
  // Lane centres (world x) it may drive in, any order.
  std::vector<float> lanes{-5.25f, -1.75f, 1.75f, 5.25f};
  // km/h. The speed band: it cruises at maximumSpeed (0: the skill's share of the car's top speed; the car's
  // maximum speed itself is flat out, for a time attack) and, while the road allows, never drops below
  // minimumSpeed (an escape's limit). Behind slower traffic it closes in no faster than its skill's share of
  // the car's braking could take back.
  float minimumSpeed = 0;
  float maximumSpeed = 0;
  // Looks for traffic to pass close beside rather than for the freest lane (a combo mission): lanes next to
  // traffic close ahead are preferred, and every skill, the cautious one too, passes close enough to count.
  bool seekNearMisses = false;
  int trafficMask = LayerMask::maskOf(Layers::kTrafficCar);

  // ---- what it decided (read only) ----
  int targetLane() const { return targetLane_; }
  bool changingLane() const { return changing_; }
  float targetSpeed() const { return targetSpeed_; }  // km/h

  VehicleInput vehicleInput(const DV_CarController& car) override;

private:
  struct Profile {
    float cruiseShare;       // of the car's top speed
    float headway;           // seconds of following distance
    float minimumGap;        // metres
    float nearMissDistance;  // centre to centre beside a passed car, metres; 0: keeps to the lane centre
    float lookAhead;         // seconds ahead at which a slower car makes it look for another lane
    float decisionPeriod;    // seconds between lane decisions
    float maxSideSpeed;      // m/s while changing lanes
    float sideGain;          // m/s of sideways speed per metre off the line
    float brakingShare;      // of the car's braking it counts on when closing in on slower traffic
    bool plans;              // plans a way through all the traffic it sees rather than looking lane by lane
  };
  struct LaneView {
    float gap = 1e9f;            // metres from the front bumper to the nearest car ahead
    float speed = 1e9f;          // that car's speed along +z, m/s
    bool sideBlocked = false;    // a car beside, or one behind closing in
    bool besideNow = false;      // a car overlapping the car's length (a pass in progress)
  };
  struct Track {
    Handle<Collider> collider;
    float gap = 0;
    float closing = 0;  // m/s, smoothed
  };

  struct Corridor {
    float gap = 1e9f;    // metres from the front bumper to the nearest seen car in the strip
    float speed = 0;     // that car's speed along +z, m/s
  };

  static Profile profileOf(AutopilotSkill skill);
  // The nearest car of the last scan that reaches into the strip left..right (world x) ahead of the car, or
  // from `from` metres behind its centre when negative (one beside counts, at a gap of 0).
  Corridor corridorAhead(Vector3 at, float left, float right, float from = 0) const;
  // Looks at the lanes the car is in and beside; dt is the time since the last look.
  void sense(const DV_CarController& car, float forwardSpeed, float dt);
  int laneNearest(float x) const;
  // The fastest speed behind the lane's nearest car; braking is the car's, m/s².
  float safeSpeed(const LaneView& lane, float v, const Profile& p, float braking) const;
  // Lane by lane: changes to a neighbour lane whose traffic lets it go clearly faster.
  void chooseNeighbourLane(float v, const Profile& p, float braking, float cruise);
  // Through all the traffic seen: the lane to head for and the speed to hold.
  LanePlan plan(const DV_CarController& car, float v, const Profile& p, float cruise) const;

  std::vector<float> sortedLanes_;
  std::vector<LaneView> views_;
  std::vector<Track> tracks_;
  std::vector<Track> rearTracks_;
  std::vector<std::uint8_t> oncoming_;  // nonzero: a lane where traffic has been seen coming towards the car: never changed to
  int targetLane_ = -1;
  int fromLane_ = -1;
  bool changing_ = false;
  float sinceDecision_ = 0;
  float sinceLook_ = 0;
  unsigned stepCount_ = 0;
  float targetSpeed_ = 0;
  std::vector<Overlap> nearby_;  // this look's traffic around the car: every ray of the look stays inside it
  TrafficScan scan_;
  LanePlan plan_;
  float acceleration_ = 3;  // m/s², measured while flat out (a first guess until then)
  float lastSpeed_ = 0;
  bool fullThrottle_ = false;
};

}  // namespace nm
