/*
 * Checks how loadGarageContent turns garage/items.json into prices and parts. The first test reads
 * the shipped file; the others point the content root at a temporary folder, write a file there,
 * load it under a LogCapture and inspect both the result and the logged errors. The root is shared
 * by the whole process, so these tests put it back before their expectations run.
 */
#include "garage/garage_content.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

TEST(GarageContent, ShippedPricesLetANewPlayerOwnEachCategorysStockVariant) {
  const GarageContent content = loadGarageContent();
  EXPECT_EQ(content.paint[static_cast<int>(pickedColor::White)], 0);
  ASSERT_GE(content.calipers.size(), 4u);
  EXPECT_EQ(content.calipers.front(), 0);
  ASSERT_EQ(content.stickers.size(), 10u);  // none, then the nine stickers
  EXPECT_EQ(content.stickers.front(), 0);
  ASSERT_GE(content.cambers.size(), 3u);
  EXPECT_EQ(content.cambers.front().price, 0);
  ASSERT_GE(content.suspensions.size(), 3u);
  EXPECT_EQ(content.suspensions.front().price, 0);
  for (int price : content.upgrades) EXPECT_GT(price, 0);
  // Starts past index 0, which is White's, the free paint. Upgrades, checked above, have no free
  // variant.
  for (int c = 1; c < kPaintColors; ++c) EXPECT_GT(content.paint[static_cast<std::size_t>(c)], 0);
}

TEST(GarageContent, BadMembersAreLoggedAndKeepTheirDefaults) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "garage");
  std::ofstream(dir.path() / "garage" / "items.json")
      << R"({"paint": {"White": 0, "Red": "cheap"}, "calipers": [0, "x", 900],
            "cambers": [{"front": -2, "rear": -1.5, "price": 1000}, {"front": "?"}]})";
  const auto previous = Resources::contentRoot();
  Resources::setContentRoot(dir.path());
  LogCapture log;
  const GarageContent content = loadGarageContent();
  // Put back before the expectations, because a failing ASSERT leaves the test at once and later
  // tests would then read from this temporary folder.
  Resources::setContentRoot(previous);

  EXPECT_EQ(content.paint[static_cast<int>(pickedColor::Red)], 0);
  // A bad price in a list becomes 0 in place, so 900 keeps index 2; a bad camber entry is dropped
  // instead, which leaves one.
  EXPECT_EQ(content.calipers, (std::vector<int>{0, 0, 900}));
  ASSERT_EQ(content.cambers.size(), 1u);
  EXPECT_FLOAT_EQ(content.cambers[0].rear, -1.5f);
  EXPECT_TRUE(content.stickers.empty());
  EXPECT_TRUE(log.containsError("paint.Red"));
  EXPECT_TRUE(log.containsError("calipers[1]"));
  EXPECT_TRUE(log.containsError("cambers[1]"));
  EXPECT_TRUE(log.containsError("stickers"));
}

TEST(GarageContent, PricesOutsideZeroToTenMillionAreRefusedAndReadAsFree) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "garage");
  // The upper end of the range is probed from both sides: 10000000 is accepted and 10000001 is
  // not. The upgrades absent from this file also come out as 0.
  std::ofstream(dir.path() / "garage" / "items.json")
      << R"({"upgrades": {"Speed": 10000000, "NOS": -1000, "Turbo": -2147483648, "Siren": 10000001},
            "stickers": [0, 2147483647, 500], "cambers": [{"front": 0, "rear": 0, "price": -5}]})";
  const auto previous = Resources::contentRoot();
  Resources::setContentRoot(dir.path());
  LogCapture log;
  const GarageContent content = loadGarageContent();
  Resources::setContentRoot(previous);

  EXPECT_EQ(content.upgrades, (std::array<int, GarageContent::kUpgrades>{10'000'000, 0, 0, 0, 0, 0}));
  EXPECT_EQ(content.stickers, (std::vector<int>{0, 0, 500}));
  // Unlike the malformed entry in the test above, a camber whose price alone is refused stays in
  // the list, free of charge.
  ASSERT_EQ(content.cambers.size(), 1u);
  EXPECT_EQ(content.cambers[0].price, 0);
  for (const char* line : {"garage/items.json: upgrades.NOS: -1000 is outside 0 .. 10000000; using the default 0",
                           "upgrades.Turbo: -2147483648 is outside", "upgrades.Siren: 10000001 is outside",
                           "stickers[1]: 2147483647 is outside", "cambers[0].price: -5 is outside"}) {
    EXPECT_TRUE(log.containsError(line)) << line;
  }
}

// Each load reads the file as it is now, and a file with problems logs them on every load.
TEST(GarageContent, EveryLoadSeesTheFileAsItIsNow) {
  std::ifstream shippedFile(Resources::contentRoot() / "garage" / "items.json");
  const std::string shipped((std::istreambuf_iterator<char>(shippedFile)), std::istreambuf_iterator<char>());
  // Guards the replace below: were the text gone, find would return npos and replace would throw.
  ASSERT_NE(shipped.find("\"Speed\": 1500"), std::string::npos);
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "garage");
  const auto previous = Resources::contentRoot();
  Resources::setContentRoot(dir.path());
  const auto write = [&](const std::string& text) { std::ofstream(dir.path() / "garage" / "items.json") << text; };
  std::string cheaper = shipped;
  const std::string speed = "\"Speed\": 1500";
  cheaper.replace(cheaper.find(speed), speed.size(), "\"Speed\": 1400");
  LogCapture log;
  write(shipped);
  const int first = loadGarageContent().upgrades[0];
  const int again = loadGarageContent().upgrades[0];
  write(cheaper);
  const int changed = loadGarageContent().upgrades[0];
  // Sampled while the files written so far are both good; the next one lacks members and is meant
  // to log.
  const bool quiet = log.entries().empty();
  write(R"({"paint": {}})");
  loadGarageContent();
  // Clearing drops the first load's messages, so those found at the end must come from the second
  // load.
  log.clear();
  loadGarageContent();
  Resources::setContentRoot(previous);

  EXPECT_EQ(first, 1500);
  EXPECT_EQ(again, 1500);
  EXPECT_EQ(changed, 1400);
  EXPECT_TRUE(quiet);
  EXPECT_TRUE(log.containsError("upgrades"));
}

}  // namespace
}  // namespace nm
