// The replay file: what goes in comes out, and outside bytes that are not a replay end in one error.

#include "replay/replay_codec.h"

#include <gtest/gtest.h>

#include <random>

namespace nm::replay {
namespace {

// Every kind of field, an input run longer than the short form holds, and the extreme controls.
Replay sample(std::size_t steps = 120) {
  // The seed lies above 2^31, so a signed 32-bit field would not hold it. The key lists mix ints,
  // a float, a negative value and text outside ASCII.
  Replay r{.buildId = "0.1.0-abc123",
           .contentHash = "0123456789abcdef",
           .seed = 4000000000u,
           .scene = 7,
           .start = Start::RoomJoiner,
           .modeSetup = {{"SelectedModeIndex", 3}, {"escapeSpeedLimit", 80.5f}},
           .carIndex = 2,
           .car = {{"BTW N5(Clone)SpeedLevel", 3}, {"BTW N5(Clone)Turbo", 1}, {"BTW", 0}, {"plateBTW N5(Clone)", std::string("京A·12345")}},
           .player = {{"EXP", -17}, {"Language", 1}}};
  // Steps 0 to 39 are identical and form one long run; from 40 to 100 the steering flips so that
  // runs last one or two steps; after 100 the horn changes on every step.
  for (std::size_t i = 0; i < steps; ++i) {
    DriverInput input{.throttle = 255, .steer = static_cast<std::int8_t>(i < 40 ? 0 : (i % 3 == 0 ? -127 : 127))};
    if (i > 100) input = DriverInput{.brake = 200, .handbrake = 1, .nitrous = true, .horn = i % 2 == 0};
    r.drive.inputs.push_back(input);
    // The cast keeps the low byte: step 7 gives 259, stored as 3.
    r.drive.stateHashes.push_back(static_cast<std::uint8_t>(i * 37));
    // Step 0 gets a checkpoint too, so their number is steps / kCheckpointSteps rounded up, and
    // none for an empty drive.
    if (i % kCheckpointSteps == 0) {
      r.drive.checkpoints.push_back({.km = 0.01f * i, .points = 3.5f * i, .speed = 120, .nearMisses = int(i / 10),
                                     .position = {1.75f, 0.5f, -2.0f * i}});
    }
  }
  r.result = Result{.caption = "比赛结束", .totals = {{"points", "1442"}, {"coins", "606"}}, .expCaption = "经验 606/1000",
                    .expLevel = "3", .km = 3.08f, .points = 1442.25f, .nearMisses = 6, .money = 606, .tokens = 1};
  return r;
}

std::string errorOf(const std::vector<std::uint8_t>& bytes) { return decodeReplay(bytes).error(); }

TEST(ReplayCodec, WhatIsEncodedDecodesEqual) {
  // No steps at all, a single step, and enough steps to reach each kind of input in the sample.
  for (std::size_t steps : {std::size_t{0}, std::size_t{1}, std::size_t{120}}) {
    const Replay original = sample(steps);
    const DecodeResult decoded = decodeReplay(encodeReplay(original));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.value(), original) << steps << " steps";
  }
}

TEST(ReplayCodec, ThreeMinutesOfSteeringThatChangesEveryStepStayWellUnder50KB) {
  Replay r = sample(0);
  // 9000 steps, 50 for each second. The steering differs from the step before every time, so no
  // two neighbouring inputs can share a run; the limit below leaves about 4.5 bytes a step, hash
  // included.
  for (int i = 0; i < 3 * 60 * 50; ++i) {
    r.drive.inputs.push_back({.throttle = 255, .steer = static_cast<std::int8_t>(i % 200 - 100)});
    r.drive.stateHashes.push_back(static_cast<std::uint8_t>(i));
    if (i % kCheckpointSteps == 0) r.drive.checkpoints.emplace_back();
  }
  EXPECT_LT(encodeReplay(r).size(), 40u * 1024u);
}

TEST(ReplayCodec, ControlsKeepTheirValueAtTheReplaysResolution) {
  struct Case {
    VehicleInput input;
    DriverInput kept;
  };
  // Pedals and handbrake scale to 255 and steering to 127, rounded to nearest after clamping: a
  // handbrake of 0.5 gives 127.5, kept as 128, and a steer of 0.5 gives 63.5, kept as 64. A
  // throttle of 2 is cut to 255 and a brake of -1 to 0.
  const Case cases[] = {
      {{.throttle = 1, .brake = 0, .steer = -1}, {.throttle = 255, .steer = -127}},
      {{.throttle = 2, .brake = -1, .steer = 3, .handbrake = 0.5f}, {.throttle = 255, .steer = 127, .handbrake = 128}},
      {{.steer = 0.5f, .nitrous = true, .horn = true}, {.steer = 64, .nitrous = true, .horn = true}},
  };
  for (const Case& c : cases) {
    const DriverInput kept = quantize(c.input);
    EXPECT_EQ(kept, c.kept);
    // A kept value must survive the way to the vehicle and back unchanged, or recording a replayed
    // drive would give different inputs.
    EXPECT_EQ(quantize(toVehicleInput(kept)), kept);
  }
}

TEST(ReplayCodec, MalformedBytesAreOneClearError) {
  const std::vector<std::uint8_t> good = encodeReplay(sample());
  auto withByte = [&](std::size_t at, std::uint8_t value) {
    auto bytes = good;
    bytes.at(at) = value;
    return bytes;
  };
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  // Each text is only a part of the expected message. Byte 4 holds the version, right after the
  // four magic bytes. The oversized input is all zeros yet reports its size, so the size is
  // checked before the magic.
  const Case cases[] = {
      {{}, "not a replay file"},
      {{'P', 'N', 'G', 0, 1, 0, 0, 0, 0, 0}, "not a replay file"},
      {withByte(4, 9), "replay format version 9; this build reads version 2"},
      {std::vector<std::uint8_t>(good.begin(), good.end() - 20), "malformed replay: truncated"},
      {withByte(good.size() - 30, good[good.size() - 30] ^ 0x01), "malformed replay"},
      {std::vector<std::uint8_t>(kMaxReplayBytes + 1, 0), "a replay file is at most"},
  };
  for (const Case& c : cases) {
    const std::string error = errorOf(c.bytes);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(ReplayCodec, EveryTruncationAndRandomBytesAreRefused) {
  const std::vector<std::uint8_t> good = encodeReplay(sample());
  // Stops one byte short of the full file, the one prefix that does decode.
  for (std::size_t size = 0; size < good.size(); ++size) {
    EXPECT_FALSE(decodeReplay(std::span(good).first(size)).ok()) << size;
  }
  // The fixed seed gives the same 200 inputs on every run, so a failure can be repeated.
  std::mt19937 random(5);
  for (int i = 0; i < 200; ++i) {
    std::vector<std::uint8_t> bytes(random() % 4096);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    // Random bytes behind a valid header reach the field parsers, not only the magic check.
    if (i % 2 == 0) std::copy(good.begin(), good.begin() + std::min<std::size_t>(6, bytes.size()), bytes.begin());
    const DecodeResult decoded = decodeReplay(bytes);
    EXPECT_FALSE(decoded.ok());
    EXPECT_FALSE(decoded.error().empty());
  }
}

TEST(ReplayCodec, CountsAboveTheirLimitAreRefusedBeforeAllocating) {
  // A header, empty texts, seed 0, scene 0, a start from the menu, then a race set-up list of 2^40 keys.
  std::vector<std::uint8_t> bytes = {'N', 'M', 'R', 'P', 2, 0, 0, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x20, 0, 0, 0, 0};
  // Each length byte carries seven bits, lowest first: five 0x80 bytes add 35 zero bits, then 0x20
  // is 2^5, which makes 2^40.
  EXPECT_NE(errorOf(bytes).find("above the limit of 16384"), std::string::npos) << errorOf(bytes);
}

}  // namespace
}  // namespace nm::replay
