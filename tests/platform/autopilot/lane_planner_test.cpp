#include "platform/autopilot/lane_planner.h"

#include <gtest/gtest.h>

#include <vector>

namespace nm {
namespace {

const std::vector<float> kPlannerLanes{-5.25f, -1.75f, 1.75f, 5.25f};
const std::vector<float> kSpeeds{50, 40, 30, 20, 10, 0};

// A car 1.8 m wide and 4.4 m long in a lane, its rear `ahead` metres in front of the planning car's centre.
SeenCar carIn(int lane, float ahead, float speed) {
  const float x = kPlannerLanes[static_cast<std::size_t>(lane)];
  return {x - 0.9f, x + 0.9f, ahead, ahead + 4.4f, 0, speed};
}

struct Road {
  std::vector<std::uint8_t> closed = std::vector<std::uint8_t>(kPlannerLanes.size(), 0);
  int lane = 1;
  int fromLane = 1;
  float x = kPlannerLanes[1];
  float sideSpeed = 0;
  // Settled in a lane.
  void in(int l) {
    lane = fromLane = l;
    x = kPlannerLanes[static_cast<std::size_t>(l)];
  }
  LanePlan plan(std::vector<SeenCar> traffic, float speed = 50) const {
    const PlannedCar car{.x = x, .z = 0, .speed = speed, .sideSpeed = sideSpeed,
                         .acceleration = 3, .braking = 8, .lateralAcceleration = 8};
    return planLanes({.lanes = kPlannerLanes, .closed = closed, .lane = lane, .fromLane = fromLane}, car, traffic, kSpeeds);
  }
};

TEST(LanePlanner, KeepsItsLaneAtFullSpeedOrSwervesRoundASlowCar) {
  const Road road;
  const LanePlan open = road.plan({});
  EXPECT_TRUE(open.found);
  EXPECT_EQ(open.lane, 1);
  EXPECT_EQ(open.speed, 50);

  // A slow car 120 m ahead in its lane: it changes lane now rather than brake, and keeps its speed.
  const LanePlan round = road.plan({carIn(1, 120, 10)});
  EXPECT_TRUE(round.found);
  EXPECT_NE(round.lane, 1);
  EXPECT_EQ(round.speed, 50);

  // The left neighbour is taken by a car beside it: only the right one is a way round.
  const LanePlan right = road.plan({carIn(1, 120, 10), carIn(0, -2, 48)});
  EXPECT_EQ(right.lane, 2);
  EXPECT_EQ(right.speed, 50);
}

TEST(LanePlanner, BrakesForAWallAndNeverEntersAClosedLane) {
  Road road;
  // Standing cars across every lane 250 m ahead: only a slower speed has a clear way.
  std::vector<SeenCar> wall;
  for (int lane = 0; lane < 4; ++lane) wall.push_back(carIn(lane, 250, 0));
  const LanePlan stop = road.plan(wall);
  EXPECT_TRUE(stop.found);
  EXPECT_LT(stop.speed, 50);

  // Its own lane blocked and the only free neighbour closed: it brakes in its lane.
  road.in(0);
  road.closed[1] = 1;
  const LanePlan held = road.plan({carIn(0, 60, 0)});
  EXPECT_EQ(held.lane, 0);
  EXPECT_LT(held.speed, 50);
}

TEST(LanePlanner, FinishesALaneChangeUnlessOnlyTurningBackIsClear) {
  Road road;
  road.fromLane = 1;
  road.lane = 2;
  road.x = kPlannerLanes[1] + 0.7f;  // a fifth of the way across, moving right
  road.sideSpeed = 2;
  EXPECT_EQ(road.plan({}).lane, 2);
  // A car about to come alongside in the lane it heads for, faster than it: back to where it came from.
  const LanePlan back = road.plan({carIn(2, -12, 60)}, 40);
  EXPECT_TRUE(back.found);
  EXPECT_EQ(back.lane, 1);
  // Neither way is clear: it keeps going rather than sway between the two.
  const LanePlan onward = road.plan({carIn(2, -12, 60), carIn(1, 8, 0)}, 40);
  EXPECT_FALSE(onward.found);
  EXPECT_EQ(onward.lane, 2);
}

TEST(LanePlanner, NoWayAtAllTakesTheOneThatStaysClearLongest) {
  const Road road;
  // Standing cars 20 m ahead in its lane and beside it in both neighbours: nothing is clear; braking in
  // its lane meets the car ahead last.
  const LanePlan plan = road.plan({carIn(1, 20, 0), carIn(0, -3, 0), carIn(2, -3, 0)});
  EXPECT_FALSE(plan.found);
  EXPECT_EQ(plan.lane, 1);
  EXPECT_EQ(plan.speed, 0);
}

}  // namespace
}  // namespace nm
