#include "platform/autopilot/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm {
namespace {

constexpr float kKmh = 3.6f;
constexpr float kNone = 1e9f;
constexpr float kFrontReach = 2.4f;     // metres from the car's centre to just past its bumper
constexpr float kRayHalfSpread = 0.6f;  // two rays per lane, this far either side of its centre
constexpr float kArrived = 0.8f;        // metres from the lane centre at which a lane change is done
constexpr float kSideLaneReach = 2.6f;  // a lane this close (centre to centre) is one the car overlaps
constexpr float kBesideReach = 6;       // metres behind the car's centre counted as beside it
constexpr float kRearReach = 30;        // metres behind the car's rear it looks for traffic in a neighbour lane
constexpr float kUnknownRearClosing = 10;  // m/s assumed for a car behind until a second look
constexpr float kMaxReach = 300;        // metres ahead it looks at most
constexpr float kOncomingSpeed = 2;     // m/s towards the car that marks a lane as oncoming for good
constexpr float kSeekReach = 80;        // metres: traffic this close ahead in a lane beside draws a near-miss seeker
constexpr float kSeekBonus = 3;         // m/s of pace that traffic beside is worth to it
constexpr float kSeekNearMissDistance = 2.65f;  // centre to centre, for a skill that does not pass close by itself
// A planning driver:
constexpr float kScanBeyondLanes = 2.5f;   // metres beyond the outer lane centres it scans
constexpr float kHalfWidth = 1.0f;         // of the car, metres
constexpr float kChangeLag = 0.2f;         // seconds before a lane change moves the car sideways
constexpr float kAccelerationSmoothing = 0.05f;  // per step, of the measured acceleration
constexpr float kPlannedWarning = 0.5f;    // seconds to a car ahead at which it brakes whatever the plan
constexpr float kPlannedArrived = 0.6f;    // metres from the lane centre, and
constexpr float kSettledSideSpeed = 0.5f;  // m/s sideways, below which its lane change is over
constexpr float kPlannedLaneReach = 2.0f;  // metres from a lane centre within which the car is in that lane
constexpr float kCorridorMargin = 0.2f;    // metres beside the car's body that count as its road
constexpr float kCorridorWarning = 0.6f;   // seconds to a car in its road at which it brakes hard
constexpr float kLeanClearance = 15;       // metres of its road kept free ahead to lean towards a passed car,
constexpr float kLeanSeconds = 1.2f;       // or this many seconds of its speed when more
// The steady speeds it tries, as shares of its cruise.
constexpr float kPlannedShares[] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0};
constexpr float kPlannedEasing[] = {-5, 0, 2, 5};  // m/s off its speed: a little faster, the same, slower

}  // namespace

Autopilot::Profile Autopilot::profileOf(AutopilotSkill skill) {
  switch (skill) {
    case AutopilotSkill::Cautious: return {0.6f, 1.8f, 12, 0, 5, 0.5f, 2.0f, 0.9f, 0.35f, false};
    case AutopilotSkill::Average: return {0.8f, 1.1f, 9, 2.9f, 4.5f, 0.3f, 3.0f, 0.9f, 0.55f, false};
    case AutopilotSkill::Expert: return {0.98f, 0.7f, 7, 2.65f, 4, 0.1f, 4.5f, 2.0f, 0.9f, true};
  }
  return profileOf(AutopilotSkill::Average);
}

int Autopilot::laneNearest(float x) const {
  int best = 0;
  for (int i = 1; i < static_cast<int>(sortedLanes_.size()); ++i) {
    if (std::fabs(sortedLanes_[static_cast<std::size_t>(i)] - x) <
        std::fabs(sortedLanes_[static_cast<std::size_t>(best)] - x)) {
      best = i;
    }
  }
  return best;
}

void Autopilot::sense(const DV_CarController& car, float v, float dt) {
  const Profile p = profileOf(skill);
  const Vector3 at = car.transform().position();
  const float y = car.worldCenterOfMass().y;
  const float reach = clamp(v * p.lookAhead * 1.5f + 30, 60.0f, kMaxReach);
  Engine& engine = car.engine();
  // From the car's centre, not its bumper: a ray that starts inside a car (a wreck against the bumper) does
  // not see it. The gap is still counted from the bumper, and one already there is at a gap of 0.
  auto castAhead = [&](float x, RaycastHit& hit) {
    if (!Physics::raycast(engine, nearby_, {x, y, at.z}, Vector3::forward(), kFrontReach + reach, hit)) return false;
    hit.distance = std::max(0.0f, hit.distance - kFrontReach);
    return true;
  };
  for (std::size_t i = 0; i < sortedLanes_.size(); ++i) {
    const int lane = static_cast<int>(i);
    const bool own = lane == targetLane_ || lane == fromLane_;
    if (!own && std::abs(lane - targetLane_) > 2) {
      views_[i] = {};
      tracks_[i].collider.reset();
      continue;
    }
    LaneView view;
    RaycastHit nearest;
    bool any = false;
    // The car's own lanes get a ray along either edge; a neighbour one along its centre.
    if (own) {
      for (float dx : {-kRayHalfSpread, kRayHalfSpread}) {
        RaycastHit hit;
        if (castAhead(sortedLanes_[i] + dx, hit) && (!any || hit.distance < nearest.distance)) {
          nearest = hit;
          any = true;
        }
      }
    } else {
      any = castAhead(sortedLanes_[i], nearest);
    }
    Track& track = tracks_[i];
    if (any) {
      view.gap = nearest.distance;
      const Rigidbody* body = nearest.rigidbody;
      if (body && !body->isKinematic()) {
        track.closing = v - body->velocity().z;
      } else if (track.collider.get() == nearest.collider) {
        track.closing += ((track.gap - view.gap) / dt - track.closing) * 0.5f;
      } else {
        track.closing = 0.5f * v;  // unknown yet: taken as slow until the next looks tell
      }
      track.collider = nearest.collider;
      track.gap = view.gap;
      view.speed = v - track.closing;
      if (view.speed < -kOncomingSpeed) oncoming_[i] = 1;
    } else {
      track.collider.reset();
    }
    if (lane != targetLane_ && std::abs(lane - targetLane_) == 1) {
      // Along the lane's edge nearer the car: blocked by a car beside, or by one behind that would reach
      // the car's rear within a few seconds.
      const float edge = sortedLanes_[i] + (sortedLanes_[i] < at.x ? kRayHalfSpread : -kRayHalfSpread);
      RaycastHit hit;
      view.besideNow = Physics::raycast(engine, nearby_, {edge, y, at.z - kBesideReach}, Vector3::forward(),
                                        kBesideReach + kFrontReach, hit);
      Track& rear = rearTracks_[i];
      // Backwards from the front bumper, so that no car behind holds the ray's origin unseen.
      if (Physics::raycast(engine, nearby_, {edge, y, at.z + kFrontReach}, Vector3::back(), 2 * kFrontReach + kRearReach,
                           hit)) {
        const float gap = hit.distance - 2 * kFrontReach;
        rear.closing = rear.collider.get() == hit.collider ? (rear.gap - gap) / dt : kUnknownRearClosing;
        rear.collider = hit.collider;
        rear.gap = gap;
        view.sideBlocked = gap < 6 + std::max(0.0f, rear.closing) * 3;
      } else {
        rear.collider.reset();
      }
      view.sideBlocked = view.sideBlocked || view.besideNow;
    }
    views_[i] = view;
  }
}

float Autopilot::safeSpeed(const LaneView& lane, float v, const Profile& p, float braking) const {
  if (lane.gap >= kNone) return kNone;
  // Close in no faster than a share of the car's braking can take back before the gap is gone, and keep
  // the skill's following distance.
  const float wanted = p.minimumGap + v * p.headway;
  const float room = std::max(0.0f, lane.gap - wanted);
  const float closable = std::sqrt(2 * p.brakingShare * braking * room);
  const float following = lane.speed + (lane.gap - wanted) * 0.4f;
  return std::max(0.0f, std::max(following, lane.speed + closable));
}

void Autopilot::chooseNeighbourLane(float v, const Profile& p, float braking, float cruise) {
  const int last = static_cast<int>(sortedLanes_.size()) - 1;
  // A neighbour lane is worth it when its traffic lets the car go clearly faster than its own lane does.
  // Seeking near misses, a lane beside traffic close ahead is worth a little pace.
  const auto besideTraffic = [&](int lane) {
    if (!seekNearMisses) return 0.0f;
    for (int k : {lane - 1, lane + 1}) {
      if (k >= 0 && k <= last && views_[static_cast<std::size_t>(k)].gap < kSeekReach) return kSeekBonus;
    }
    return 0.0f;
  };
  const float ownPace = std::min(cruise, safeSpeed(views_[static_cast<std::size_t>(targetLane_)], v, p, braking)) +
                        besideTraffic(targetLane_);
  if (ownPace >= cruise - 1 && (!seekNearMisses || besideTraffic(targetLane_) > 0)) return;
  const float mergeGap = p.minimumGap + v * p.headway;
  int choice = -1;
  float choicePace = ownPace + 2;
  for (int j : {targetLane_ - 1, targetLane_ + 1}) {
    if (j < 0 || j > last) continue;
    const LaneView& lane = views_[static_cast<std::size_t>(j)];
    if (lane.sideBlocked || lane.gap < mergeGap || oncoming_[static_cast<std::size_t>(j)]) continue;
    // A lane is also a way through to a freer lane beyond it.
    float pace = std::min(cruise, safeSpeed(lane, v, p, braking));
    const int beyond = j + (j - targetLane_);
    if (beyond >= 0 && beyond <= last) {
      pace = std::max(pace, std::min(cruise, safeSpeed(views_[static_cast<std::size_t>(beyond)], v, p, braking)) - 3);
    }
    pace += besideTraffic(j);
    const bool tie = choice >= 0 && std::fabs(pace - choicePace) < 1;
    if ((pace > choicePace && !tie) || (tie && Random::value() < 0.5f)) {
      choice = j;
      choicePace = pace;
    }
  }
  if (choice >= 0) {
    fromLane_ = targetLane_;
    targetLane_ = choice;
    changing_ = true;
  }
}

Autopilot::Corridor Autopilot::corridorAhead(Vector3 at, float left, float right, float from) const {
  Corridor nearest;
  const float front = at.z + kFrontReach;
  for (const SeenCar& c : scan_.cars()) {
    if (c.right < left || c.left > right || c.front < at.z + from) continue;
    const float gap = std::max(0.0f, c.rear - front);
    if (gap < nearest.gap) nearest = {gap, c.vz};
  }
  return nearest;
}

LanePlan Autopilot::plan(const DV_CarController& car, float v, const Profile& p, float cruise) const {
  const Vector3 at = car.transform().position();
  const PlannedCar self{.x = at.x,
                        .z = at.z,
                        .speed = v,
                        .sideSpeed = car.rigid() ? car.rigid()->velocity().x : 0.0f,
                        .halfLength = kFrontReach,
                        .halfWidth = kHalfWidth,
                        .acceleration = std::max(0.5f, acceleration_),
                        .braking = p.brakingShare * car.brakeDeceleration(),
                        .lateralAcceleration = std::max(1.0f, car.maxTurnRate(v) * std::max(1.0f, v)),
                        .maxSideSpeed = p.maxSideSpeed,
                        .sideGain = p.sideGain,
                        .steeringLag = kChangeLag};
  const LaneRoad road{.lanes = sortedLanes_,
                      .closed = oncoming_,
                      .lane = targetLane_,
                      .fromLane = changing_ ? fromLane_ : targetLane_};
  // Shares of the cruise, and holding or easing off the speed it has: braking and speeding up again costs
  // more time than a little less speed for a while.
  std::array<float, std::size(kPlannedShares) + std::size(kPlannedEasing)> speeds{};
  std::size_t next = 0;
  for (float s : kPlannedShares) speeds[next++] = cruise * s;
  for (float less : kPlannedEasing) speeds[next++] = std::min(cruise, v - less);
  for (float& s : speeds) s = std::max(minimumSpeed / kKmh, s);
  std::sort(speeds.begin(), speeds.end(), std::greater<>());
  return planLanes(road, self, scan_.cars(), speeds);
}

VehicleInput Autopilot::vehicleInput(const DV_CarController& car) {
  VehicleInput out;
  if (lanes.empty()) return out;
  if (sortedLanes_.size() != lanes.size()) {
    sortedLanes_ = lanes;
    std::sort(sortedLanes_.begin(), sortedLanes_.end());
    views_.assign(sortedLanes_.size(), {});
    tracks_.assign(sortedLanes_.size(), {});
    rearTracks_.assign(sortedLanes_.size(), {});
    oncoming_.assign(sortedLanes_.size(), 0);
    targetLane_ = -1;
  }
  const Profile p = profileOf(skill);
  const float dt = Engine::kFixedDeltaTime;
  const Vector3 position = car.transform().position();
  const Vector3 forward = car.transform().forward();
  const float v = car.rigid() ? car.rigid()->velocity().z : 0.0f;
  const int last = static_cast<int>(sortedLanes_.size()) - 1;
  // How hard the car speeds up flat out, at the speeds it drives now: what a plan counts on.
  if (fullThrottle_) acceleration_ += ((v - lastSpeed_) / dt - acceleration_) * kAccelerationSmoothing;
  lastSpeed_ = v;
  if (targetLane_ < 0 || targetLane_ > last) {
    targetLane_ = fromLane_ = laneNearest(position.x);
    changing_ = false;
    sinceDecision_ = p.decisionPeriod;  // decides at once
  }
  const auto laneX = [&](int lane) { return sortedLanes_[static_cast<std::size_t>(lane)]; };

  // Traffic is looked at every other step; between looks the last view holds.
  sinceLook_ += dt;
  if (++stepCount_ % 2 == 1) {
    // One box query holds every ray of the look and the planner's scan area.
    const float y = car.worldCenterOfMass().y;
    const float fromX = sortedLanes_.front() - kScanBeyondLanes;
    const float toX = sortedLanes_.back() + kScanBeyondLanes;
    Physics::overlapBox(car.engine(),
                        Bounds::fromMinMax({fromX, y, position.z - kFrontReach - kRearReach - 1},
                                           {toX, y, position.z + kFrontReach + kMaxReach + 1}),
                        nearby_, trafficMask);
    sense(car, v, sinceLook_);
    if (p.plans) {
      scan_.look(nearby_, {.fromX = fromX, .toX = toX, .fromZ = position.z - kRearReach, .toZ = position.z + kMaxReach, .height = y},
                 sinceLook_);
    }
    sinceLook_ = 0;
  }

  const float braking = car.brakeDeceleration();
  const float minV = minimumSpeed / kKmh;
  float cruise = std::max(minV, (maximumSpeed > 0 ? maximumSpeed : car.maxspeed * p.cruiseShare) / kKmh);

  // Arrived; a planning driver also needs to have stopped moving sideways, for it plans from the lane centre.
  const float sideways = car.rigid() ? car.rigid()->velocity().x : 0.0f;
  if (changing_ && std::fabs(position.x - laneX(targetLane_)) < (p.plans ? kPlannedArrived : kArrived) &&
      (!p.plans || std::fabs(sideways) < kSettledSideSpeed)) {
    changing_ = false;
    fromLane_ = targetLane_;
  }

  sinceDecision_ += dt;
  const bool decide = sinceDecision_ >= p.decisionPeriod;
  if (decide) sinceDecision_ = 0;
  if (p.plans) {
    if (decide) plan_ = plan(car, v, p, cruise);
    if (!changing_ && plan_.lane != targetLane_) {
      fromLane_ = targetLane_;
      targetLane_ = plan_.lane;
      changing_ = true;
    } else if (changing_ && plan_.lane == fromLane_) {
      std::swap(fromLane_, targetLane_);  // turns back
    }
    cruise = std::min(cruise, plan_.speed);
  } else {
    // Abandon a lane change that a car beside has made unsafe, while still mostly in the old lane.
    if (changing_ && views_[static_cast<std::size_t>(targetLane_)].sideBlocked &&
        std::fabs(position.x - laneX(fromLane_)) < 1.0f) {
      targetLane_ = fromLane_;
      changing_ = false;
    }
    if (!changing_ && decide) chooseNeighbourLane(v, p, braking, cruise);
  }

  // Speed: the cruise, held back by every lane the car overlaps. A planned way is clear of traffic already,
  // so there only a car about to be hit brakes it.
  float follow = kNone;
  bool emergency = false;
  for (int i = 0; i <= last; ++i) {
    // A planning driver knows where it will pass the traffic of the lane it heads for: only the lanes it
    // is in count.
    const float reach = p.plans ? kPlannedLaneReach : kSideLaneReach;
    if (std::fabs(laneX(i) - position.x) > reach && (p.plans || i != targetLane_)) continue;
    const LaneView& lane = views_[static_cast<std::size_t>(i)];
    if (!p.plans) follow = std::min(follow, safeSpeed(lane, v, p, braking));
    const float closing = v - lane.speed;
    const float warning = p.plans ? kPlannedWarning : 1.0f;
    if (lane.gap < kNone && (lane.gap < 0.5f * p.minimumGap || (closing > 0 && lane.gap / closing < warning))) {
      emergency = true;
    }
  }
  // A planning driver also watches the road its own body covers, wherever the traffic there sits: a car
  // across two lanes or stopped askew is in no lane's view.
  if (p.plans) {
    const Corridor ahead = corridorAhead(position, position.x - kHalfWidth - kCorridorMargin,
                                         position.x + kHalfWidth + kCorridorMargin);
    if (ahead.gap < kNone) {
      const float closing = v - ahead.speed;
      if (ahead.gap < 0.5f * p.minimumGap || (closing > 0 && ahead.gap / closing < kCorridorWarning)) emergency = true;
    }
  }
  targetSpeed_ = std::min(cruise, follow) * kKmh;
  const float error = std::min(cruise, follow) - v;
  if (emergency) {
    out.brake = 1;
  } else if (error < -1) {
    out.brake = clamp01(-error * 0.2f);
  } else {
    out.throttle = clamp01(0.3f + error * 0.4f);
  }
  fullThrottle_ = out.throttle >= 1 && out.brake <= 0;

  // Near misses: beside a slower car in a neighbouring lane, shift towards it.
  float offset = 0;
  const float nearMissDistance = seekNearMisses && p.nearMissDistance <= 0 ? kSeekNearMissDistance : p.nearMissDistance;
  if (nearMissDistance > 0 && !changing_) {
    int towards = 0;
    for (int side : {-1, 1}) {
      const int j = targetLane_ + side;
      if (j < 0 || j > last) continue;
      const LaneView& lane = views_[static_cast<std::size_t>(j)];
      const bool passing = lane.besideNow || (lane.gap < 12 && lane.speed < v - 1);
      if (passing && std::fabs(laneX(j) - laneX(targetLane_)) < 4.5f) towards = towards == 0 ? side : 2;
    }
    if (towards == -1 || towards == 1) {
      const float spacing = std::fabs(laneX(targetLane_ + towards) - laneX(targetLane_));
      offset = towards * std::max(0.0f, spacing - nearMissDistance);
      // A planning driver plans from the lane centre: it leans over only where nothing ahead or beside is
      // in the way of the body leaning over, with the lane's own margin.
      if (p.plans && offset != 0) {
        const float x = laneX(targetLane_) + offset;
        const Corridor lean = corridorAhead(position, x - kHalfWidth - kCorridorMargin, x + kHalfWidth + kCorridorMargin,
                                            -kBesideReach);
        if (lean.gap < std::max(kLeanClearance, v * kLeanSeconds)) offset = 0;
      }
    }
  }

  // Steering: a sideways speed towards the target line, reached through the heading.
  const float lateralError = laneX(targetLane_) + offset - position.x;
  const float sideSpeed = clamp(p.sideGain * lateralError, -p.maxSideSpeed, p.maxSideSpeed);
  const float heading = std::atan2(forward.x, forward.z);
  const float wanted = std::atan2(sideSpeed, std::max(3.0f, v));
  const float limit = car.maxTurnRate(v);
  const float turn = clamp(4.0f * (wanted - heading), -limit, limit);
  const float perSteer = car.turnRatePerSteer(std::max(1.0f, v));
  out.steer = perSteer > 1e-4f ? clamp(turn / perSteer, -1.0f, 1.0f) : 0.0f;
  return out;
}

}  // namespace nm
