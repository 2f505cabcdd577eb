#include "platform/autopilot/lane_planner.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace nm {
namespace {

constexpr float kStep = 0.2f;               // seconds between the plan's points
constexpr float kHorizon = 6;               // seconds planned; beyond, it must be able to brake or swerve
constexpr float kSideMargin = 0.15f;        // metres kept beside a car
constexpr float kFrontMargin = 1.5f;        // metres kept ahead of the car's bumper
constexpr float kRearMargin = 1.5f;
constexpr float kMarginPerClosing = 0.15f;  // seconds of the closing speed added to the margin
constexpr float kSwerveSpare = 0.5f;        // seconds beyond a lane change it keeps for one at the horizon
constexpr float kChangeCost = 15;           // metres of free road a lane change is worth
constexpr float kDoubleChangeCost = 1.5f;   // times a single change's, for one across two lanes
constexpr float kLateChangeCost = 1;        // more per point of delay: a change needed anyway is made early
constexpr float kFreeCap = 300;             // metres of free road at the horizon that count
constexpr float kSideResponse = 4;          // per second: how fast the sideways speed follows the wanted one
constexpr float kSettledDistance = 0.3f;    // metres from the lane centre at which a change counts as done
constexpr float kChangeDoneSideSpeed = 0.5f;   // m/s
// A way that meets a car is worth this plus 1000 per point it stays clear, so that when no way is clear
// the one that stays clear longest is taken.
constexpr float kNoWay = -1e9f;
constexpr float kPerPointClear = 1000;
float blockedAt(int k) { return kNoWay + kPerPointClear * static_cast<float>(k); }
bool clearWay(float value) { return value > kNoWay / 2; }

// Where the car is at each point of the plan while it goes for a steady speed.
struct Motion {
  std::vector<float> z, v;

  void towards(const PlannedCar& car, float speed, int points) {
    z.resize(static_cast<std::size_t>(points) + 1);
    v.resize(z.size());
    float at = car.z, now = std::max(0.0f, car.speed);
    for (std::size_t k = 0; k < z.size(); ++k) {
      z[k] = at;
      v[k] = now;
      const float rate = speed > now ? car.acceleration : car.braking;
      const float next = moveTowards(now, speed, std::max(0.0f, rate) * kStep);
      at += 0.5f * (now + next) * kStep;
      now = next;
    }
  }
};

// The car's x at each point of the plan while it steers from x, vx for the line at x `target`, up to the
// point at which it has settled there (or `points`).
void steerTowards(const PlannedCar& car, float x, float vx, float target, float lag, int points, std::vector<float>& path) {
  constexpr int kSubsteps = 5;
  constexpr float kDt = kStep / kSubsteps;
  path.assign(1, x);
  float t = 0;
  for (int k = 0; k < points; ++k) {
    for (int i = 0; i < kSubsteps; ++i, t += kDt) {
      if (t >= lag) {
        const float wanted = clamp(car.sideGain * (target - x), -car.maxSideSpeed, car.maxSideSpeed);
        vx = moveTowards(vx, wanted, std::min(car.lateralAcceleration, kSideResponse * std::fabs(wanted - vx)) * kDt);
      }
      x += vx * kDt;
    }
    path.push_back(x);
    if (std::fabs(target - x) < kSettledDistance && std::fabs(vx) < kChangeDoneSideSpeed) break;
  }
  path.back() = target;
}

struct Span {
  float left, right;
};

// What a grid works in, kept from plan to plan so that planning allocates nothing once warm.
struct GridBuffers {
  std::vector<float> change;        // sideways offsets per point of a lane change
  std::vector<float> doubleChange;  // and of one across two lanes
  std::vector<std::vector<float>> changeX;  // x per point of each change, by changeSlot()
  std::vector<std::vector<float>> fromHere;  // per lane within reach: x per point of the way there
  Motion motion;
  std::vector<Span> spans;
  std::vector<std::size_t> alongside;  // spans of point k: [alongside[k], alongside[k + 1])
  std::vector<bool> stayClear;
  std::vector<float> values;
};

// The ways at every speed tried share the sideways paths, which do not depend on the speed, and the
// buffers of one grid.
class Grid {
public:
  Grid(const LaneRoad& road, const PlannedCar& car, std::span<const SeenCar> traffic, GridBuffers& buffers)
      : road_(road), car_(car), traffic_(traffic), points_(static_cast<int>(std::ceil(kHorizon / kStep))),
        change_(buffers.change), doubleChange_(buffers.doubleChange), changeX_(buffers.changeX), fromHere_(buffers.fromHere),
        motion_(buffers.motion), spans_(buffers.spans), alongside_(buffers.alongside), stayClear_(buffers.stayClear),
        values_(buffers.values) {
    const std::size_t n = road.lanes.size();
    // A change from a settled lane to a neighbour, as offsets from the lane it leaves.
    const float spacing = n > 1 ? std::max(0.1f, road.lanes[1] - road.lanes[0]) : 1.0f;
    steerTowards(car, 0, 0, spacing, car.steeringLag, points_, change_);
    steerTowards(car, 0, 0, 2 * spacing, car.steeringLag, points_, doubleChange_);
    changeSeconds_ = kStep * static_cast<float>(change_.size() - 1);
    // Every change between two lanes follows the same path at every point and speed: its x once per grid.
    changeX_.resize(4 * n);
    for (int from = 0; from <= lastLane(); ++from) {
      for (int to : {from - 2, from - 1, from + 1, from + 2}) {
        if (to < 0 || to > lastLane()) continue;
        const float a = road.lanes[static_cast<std::size_t>(from)], b = road.lanes[static_cast<std::size_t>(to)];
        const std::vector<float>& path = std::abs(to - from) > 1 ? doubleChange_ : change_;
        std::vector<float>& xs = changeX_[changeSlot(from, to)];
        xs.resize(path.size());
        for (std::size_t i = 0; i < path.size(); ++i) xs[i] = a + (b - a) * path[i] / path.back();
      }
    }
    // From where the car is and how it moves now: on to its lane (or back to the one it left) at once, into
    // another after the steering lag.
    fromHere_.resize(n);
    for (int to = 0; to <= lastLane(); ++to) {
      std::vector<float>& path = fromHere_[static_cast<std::size_t>(to)];
      const bool own = to == road.lane || to == road.fromLane;
      if (!own && std::abs(to - road.lane) > 2) {
        path.clear();
        continue;
      }
      steerTowards(car, car.x, car.sideSpeed, road.lanes[static_cast<std::size_t>(to)], own ? 0.0f : car.steeringLag, points_,
                   path);
    }
  }

  // The value of the best way at a steady speed from where the car is and how it moves now, and the lane
  // to be in or head for now.
  float plan(float speed, int& lane) {
    const std::size_t n = road_.lanes.size();
    motion_.towards(car_, speed, points_);
    findAlongside();
    stayClear_.assign(static_cast<std::size_t>(points_) * n, false);
    for (int k = 0; k < points_; ++k) {
      for (std::size_t l = 0; l < n; ++l) stayClear_[index(k, l)] = clear(k, road_.lanes[l], road_.lanes[l]);
    }
    solve();
    return start(lane);
  }

private:
  float start(int& lane) const {
    const auto from = [&](int to) -> const std::vector<float>& { return fromHere_[static_cast<std::size_t>(to)]; };
    lane = road_.lane;
    const float onward = along(0, from(road_.lane), road_.lane);
    if (road_.fromLane != road_.lane) {
      // Mid-change: it finishes the change unless only turning back is clear. Swaying between two lanes
      // would leave it in neither.
      if (clearWay(onward)) return onward;
      const float back = along(0, from(road_.fromLane), road_.fromLane);
      if (!clearWay(back)) return onward;
      lane = road_.fromLane;
      return back;
    }
    float best = onward;
    for (int to : {road_.lane - 2, road_.lane - 1, road_.lane + 1, road_.lane + 2}) {
      if (!enterable(road_.lane, to)) continue;
      float change = along(0, from(to), to);
      if (clearWay(change)) change -= kChangeCost * (std::abs(to - road_.lane) > 1 ? kDoubleChangeCost : 1.0f);
      if (change > best) {
        best = change;
        lane = to;
      }
    }
    return best;
  }

  std::size_t index(int k, std::size_t lane) const {
    return static_cast<std::size_t>(k) * road_.lanes.size() + lane;
  }
  bool stayClear(int k, int lane) const { return stayClear_[index(k, static_cast<std::size_t>(lane))]; }
  float value(int k, int lane) const { return values_[index(std::min(k, points_), static_cast<std::size_t>(lane))]; }
  int lastLane() const { return static_cast<int>(road_.lanes.size()) - 1; }

  // No seen car comes within the margins of the car's sides at x a to x b (centre) between point k and the
  // next.
  bool clear(int k, float a, float b) const {
    const float width = car_.halfWidth + kSideMargin;
    const float left = std::min(a, b) - width, right = std::max(a, b) + width;
    const std::size_t i = static_cast<std::size_t>(k);
    for (std::size_t c = alongside_[i]; c < alongside_[i + 1]; ++c) {
      if (spans_[c].right >= left && spans_[c].left <= right) return false;
    }
    return true;
  }
  // For each point, the sideways spans of the cars that come within the margins ahead or behind the car
  // between that point and the next: whatever x it is at, only these can be in its way.
  void findAlongside() {
    spans_.clear();
    alongside_.assign(1, 0);
    for (int k = 0; k < points_; ++k) {
      const float t0 = kStep * static_cast<float>(k), t1 = t0 + kStep;
      const std::size_t i = static_cast<std::size_t>(k);
      for (const SeenCar& c : traffic_) {
        const float closing = motion_.v[i] - c.vz;
        const float ahead = car_.halfLength + kFrontMargin + kMarginPerClosing * std::max(0.0f, closing);
        const float behind = car_.halfLength + kRearMargin + kMarginPerClosing * std::max(0.0f, -closing);
        const float rear = std::min(c.rear + c.vz * t0 - motion_.z[i], c.rear + c.vz * t1 - motion_.z[i + 1]);
        const float front = std::max(c.front + c.vz * t0 - motion_.z[i], c.front + c.vz * t1 - motion_.z[i + 1]);
        if (rear >= ahead || front <= -behind) continue;
        spans_.push_back({std::min(c.left + c.vx * t0, c.left + c.vx * t1),
                          std::max(c.right + c.vx * t0, c.right + c.vx * t1)});
      }
      alongside_.push_back(spans_.size());
    }
  }

  // The nearest car ahead in a lane at the horizon: the free road to it and how fast the car closes in.
  struct Ahead {
    float gap = kFreeCap;
    float closing = 0;
  };
  Ahead aheadAt(std::size_t lane) const {
    const float t = kStep * static_cast<float>(points_);
    const float x = road_.lanes[lane];
    const float width = car_.halfWidth + kSideMargin;
    Ahead nearest;
    for (const SeenCar& c : traffic_) {
      if (c.right + c.vx * t < x - width || c.left + c.vx * t > x + width) continue;
      const float gap = c.rear + c.vz * t - motion_.z.back() - car_.halfLength;
      if (gap <= -car_.halfLength || gap >= nearest.gap) continue;
      nearest = {std::max(0.0f, gap), std::max(0.0f, motion_.v.back() - c.vz)};
    }
    return nearest;
  }
  // No car in a lane at the horizon from just behind the car to `reach` metres ahead of its bumper.
  bool openAt(std::size_t lane, float reach) const {
    const float t = kStep * static_cast<float>(points_);
    const float x = road_.lanes[lane];
    const float width = car_.halfWidth + kSideMargin;
    for (const SeenCar& c : traffic_) {
      if (c.right + c.vx * t < x - width || c.left + c.vx * t > x + width) continue;
      const float rear = c.rear + c.vz * t - motion_.z.back();
      const float front = c.front + c.vz * t - motion_.z.back();
      if (rear < car_.halfLength + reach && front > -(car_.halfLength + kRearMargin)) return false;
    }
    return true;
  }
  // Free road ahead in a lane at the horizon; no way when the car could neither brake in time for the next
  // car there nor swerve round it into an open lane beside.
  float atHorizon(int lane) const {
    const Ahead ahead = aheadAt(static_cast<std::size_t>(lane));
    const float stopping = ahead.closing * ahead.closing / (2 * std::max(1.0f, car_.braking));
    if (ahead.gap >= stopping + kFrontMargin) return ahead.gap;
    const float swerving = ahead.closing * (changeSeconds_ + kSwerveSpare);
    if (ahead.gap >= swerving + kFrontMargin) {
      for (int side : {lane - 1, lane + 1}) {
        if (side < 0 || side > lastLane() || road_.closed[static_cast<std::size_t>(side)]) continue;
        if (openAt(static_cast<std::size_t>(side), ahead.gap)) return ahead.gap;
      }
    }
    return blockedAt(points_);
  }

  // The value of a way that follows a sideways path (x at each of its points, from point k) and then
  // keeps to `lane`.
  float along(int k, const std::vector<float>& path, int lane) const {
    int s = k;
    for (std::size_t i = 0; i + 1 < path.size() && s < points_; ++i, ++s) {
      if (!clear(s, path[i], path[i + 1])) return blockedAt(s);
    }
    return value(s, lane);
  }
  // A change to the next lane or, in one sweep, to the one beyond.
  static std::size_t changeSlot(int from, int to) {
    return static_cast<std::size_t>(4 * from + (to < from ? to - from + 2 : to - from + 1));
  }
  float afterChange(int k, int from, int to) const { return along(k, changeX_[changeSlot(from, to)], to); }
  bool enterable(int from, int to) const {
    if (to < 0 || to > lastLane()) return false;
    for (int l = std::min(from, to); l <= std::max(from, to); ++l) {
      if (l != from && road_.closed[static_cast<std::size_t>(l)]) return false;
    }
    return true;
  }
  // A clear way's value once the change it starts with is paid for.
  static float lessChange(float v, int k, int from, int to) {
    const float cost = kChangeCost * (std::abs(to - from) > 1 ? kDoubleChangeCost : 1.0f);
    return v - cost - kLateChangeCost * static_cast<float>(k);
  }
  // The value of changing lanes at point k, or `best` when that is more. A clear way beats every blocked
  // one, so against a clear best a change is walked only when the lane it ends in could do better.
  float changeInto(int k, int from, int to, float best) const {
    if (!enterable(from, to)) return best;
    if (clearWay(best)) {
      const int end = std::min(k + static_cast<int>(changeX_[changeSlot(from, to)].size()) - 1, points_);
      const float ending = value(end, to);
      if (!clearWay(ending) || lessChange(ending, k, from, to) <= best) return best;
    }
    const float v = afterChange(k, from, to);
    return std::max(best, clearWay(v) ? lessChange(v, k, from, to) : v);
  }

  void solve() {
    const std::size_t n = road_.lanes.size();
    values_.assign(static_cast<std::size_t>(points_ + 1) * n, kNoWay);
    for (int l = 0; l <= lastLane(); ++l) values_[index(points_, static_cast<std::size_t>(l))] = atHorizon(l);
    for (int k = points_ - 1; k >= 0; --k) {
      for (int l = 0; l <= lastLane(); ++l) {
        float best = stayClear(k, l) ? value(k + 1, l) : blockedAt(k);
        for (int to : {l - 2, l - 1, l + 1, l + 2}) best = changeInto(k, l, to, best);
        values_[index(k, static_cast<std::size_t>(l))] = best;
      }
    }
  }

  const LaneRoad& road_;
  const PlannedCar& car_;
  std::span<const SeenCar> traffic_;
  int points_ = 0;
  std::vector<float>& change_;
  std::vector<float>& doubleChange_;
  std::vector<std::vector<float>>& changeX_;
  float changeSeconds_ = 0;
  std::vector<std::vector<float>>& fromHere_;
  Motion& motion_;
  std::vector<Span>& spans_;
  std::vector<std::size_t>& alongside_;
  std::vector<bool>& stayClear_;
  std::vector<float>& values_;
};

}  // namespace

LanePlan planLanes(const LaneRoad& road, const PlannedCar& car, std::span<const SeenCar> traffic,
                   std::span<const float> speeds) {
  const int n = static_cast<int>(road.lanes.size());
  if (n == 0 || road.closed.size() != road.lanes.size() || road.lane < 0 || road.lane >= n || road.fromLane < 0 ||
      road.fromLane >= n) {
    return {};
  }
  // When no way is clear: the one that stays clear longest, the slower of equals.
  LanePlan plan{false, road.lane, speeds.empty() ? 0.0f : speeds.back()};
  float longest = kNoWay;
  // One set per thread: the simulator's and the tests' engines may plan on several.
  thread_local GridBuffers buffers;
  Grid grid(road, car, traffic, buffers);
  for (float speed : speeds) {
    int lane = road.lane;
    const float value = grid.plan(speed, lane);
    if (clearWay(value)) return {true, lane, speed};
    if (value >= longest) {
      longest = value;
      plan.lane = lane;
      plan.speed = speed;
    }
  }
  return plan;
}

}  // namespace nm
