/*
 * Runs tables of property values through the checks on what other phones put into a room: its
 * scene, its race seed and a player's look. Each check returns an empty string for sound input and
 * a description of the fault otherwise. The scene and seed checks also hand back the value they
 * read. The look check compares names with the car catalogue, so that test first brings up a menu.
 */
#include "online/room_checks.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "online/online_fixture.h"
#include "platform/framework/player_cars.h"

namespace nm {
namespace {

TEST(RoomChecks, TheRoomsSceneMustBeARaceScene) {
  struct Case {
    net::NetValue scene;
    int expected;  // 0: a fault
  };
  // Text made wholly of digits counts as a number, so "4" gives scene 4, while "4x", a float and
  // raw bytes are refused. The accepted range ends at 1 and 9, with 0 and 10 just outside.
  const Case cases[] = {
      {std::int32_t{1}, 1}, {std::int32_t{9}, 9}, {"4", 4}, {std::int32_t{0}, 0}, {std::int32_t{10}, 0},
      {"-99", 0},           {"4x", 0},            {1.5f, 0}, {net::NetValue(), 0}, {net::Bytes{4}, 0},
  };
  for (const Case& c : cases) {
    net::RoomInfo room;
    // A null value stands for a room without the property; it is not stored as null.
    if (!c.scene.isNull()) room.customProperties["Scene"] = c.scene;
    int scene = 0;
    const std::string fault = sceneFault(room, scene);
    EXPECT_EQ(fault.empty(), c.expected != 0) << c.scene.toText() << ": " << fault;
    if (c.expected != 0) {
      EXPECT_EQ(scene, c.expected);
    }
  }
}

TEST(RoomChecks, TheRoomsRaceSeedIsAnyWholeNumberOrNone) {
  struct Case {
    net::NetValue seed;
    bool sound;
    std::optional<std::uint32_t> expected;
  };
  // A negative seed keeps its bits, so -1 becomes 0xffffffff. Unlike the scene, a seed sent as
  // text is refused even when it is all digits.
  const Case cases[] = {
      {std::int32_t{7}, true, 7u},
      {std::int32_t{-1}, true, 0xffffffffu},
      {net::NetValue(), true, std::nullopt},  // a room made without one: each phone seeds its own
      {"7", false, std::nullopt},
      {1.5f, false, std::nullopt},
  };
  for (const Case& c : cases) {
    net::RoomInfo room;
    if (!c.seed.isNull()) room.customProperties[std::string(kRaceSeedKey)] = c.seed;
    // Starts with a value so that the check has to clear it: after a missing or faulty seed the
    // result must be nullopt, not a leftover 99.
    std::optional<std::uint32_t> seed = 99u;
    const std::string fault = raceSeedFault(room, seed);
    EXPECT_EQ(fault.empty(), c.sound) << c.seed.toText() << ": " << fault;
    EXPECT_EQ(seed, c.expected) << c.seed.toText();
  }
}

TEST(RoomChecks, TheOtherPlayersLookMustBeSound) {
  testing::OnlineGame game;  // a menu, whose scene data holds the catalogue's cars
  const std::string known = KB_PlayerCars::instance().cars.at(0).playerCar->name();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    net::PropertyTable properties;
    bool sound;
  };
  // An empty table is sound because missing properties are no fault. Those present must have the
  // right type, a known car name, finite colour components and indices within range.
  const Case cases[] = {
      {{}, true},
      {{{"SelectedCar", known}, {"BodyColor", net::NetVector3{1, 0, 0}}, {"SelectedWheel", std::int32_t{0}},
        {"SelectedSticker", std::int32_t{3}}},
       true},
      {{{"SelectedCar", "NoSuchCar"}}, false},
      {{{"SelectedCar", std::int32_t{0}}}, false},
      {{{"BodyColor", net::NetVector3{nan, 0, 0}}}, false},
      {{{"BodyColor", net::NetVector3{0, 0, inf}}}, false},
      {{{"BodyColor", "red"}}, false},
      {{{"SelectedWheel", std::int32_t{-1}}}, false},
      {{{"SelectedWheel", std::int32_t{100000}}}, false},
      {{{"SelectedSticker", std::int32_t{-5}}}, false},
  };
  for (const Case& c : cases) {
    const std::string fault = carFault(c.properties);
    // The subtraction gives the row's index, which works only because c is a reference into the
    // array.
    EXPECT_EQ(fault.empty(), c.sound) << "case " << (&c - cases) << ": " << fault;
  }
}

}  // namespace
}  // namespace nm
