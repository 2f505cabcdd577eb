// Replays and the window: a race played in nearmiss play is kept and drives again headless to the same
// figures, and nearmiss play --replay shows a recorded race frame by frame as it was driven.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/executable_run.h"
#include "platform/render/png_codec.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

std::optional<Texture> readPng(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  PngResult decoded = decodePng(bytes);
  if (!decoded) return std::nullopt;
  return std::move(decoded).value();
}

TEST(PlayReplay, ARecordedRaceIsShownInTheWindow) {
  testing::TempDir dir;
  const auto data = (dir / "data").string();
  const auto file = dir / "race.nmreplay";
  const auto raced = test::runExecutable({"--data-dir", data, "--seed", "5", "race", "--mode", "one-way", "--distance", "300",
                                          "--record", file.string()});
  ASSERT_EQ(raced.status, 0) << raced.err;
  const auto early = dir / "early.png", late = dir / "late.png";
  const auto shown = test::runExecutable({"--data-dir", data, "play", "--replay", file.string(), "--size", "320x180", "--frames",
                                          "700", "--screenshot", "4:" + early.string(), "--screenshot", "10:" + late.string()});
  EXPECT_EQ(shown.status, 0) << shown.err;
  const auto first = readPng(early), second = readPng(late);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->width, 320);
  // The recorded car drives on: the road moves under the camera.
  EXPECT_NE(first->rgba, second->rgba);
  // Showing a replay leaves the player's data as it was: no race is kept.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data) / "replays"));
}

TEST(PlayReplay, ARaceFinishedInTheWindowIsKeptAndDrivesAgainToTheSameFigures) {
  testing::TempDir dir;
  const auto data = (dir / "data").string();
  const auto script = dir / "steps.txt";
  std::ofstream(script) << "1 press PlayButton\n2 press TimeAttackButton\n3 press TimeAttack1000Button\n5 down UpArrow\n";
  const auto played = test::runExecutable({"--data-dir", data, "play", "--size", "160x90", "--frames", "3000", "--input",
                                           script.string()});
  ASSERT_EQ(played.status, 0) << played.err;
  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(data) / "replays")) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  const auto replayed = test::runExecutable({"--data-dir", data, "--lang", "en", "replay", kept[0].string()});
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_NE(replayed.out.find("every figure matches"), std::string::npos) << replayed.out;
}

}  // namespace
}  // namespace nm
