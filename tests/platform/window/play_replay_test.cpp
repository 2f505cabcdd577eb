// nearmiss play --replay: a recorded race shown in a window, frame by frame as it was driven.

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

}  // namespace
}  // namespace nm
