#include "platform/audio/audio_system.h"

#include <gtest/gtest.h>

#include <string>

namespace nm {
namespace {

// The window's sound output reads the log oldest first; a ring that wrapped must still read in order.
TEST(PlayedLogTest, AWrappedRingReadsOldestFirst) {
  PlayedLog log(3);
  for (int i = 0; i < 5; ++i) log.add("clip" + std::to_string(i), "a source with a name longer than a short string", 1, i, false, 0);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].clip, "clip2");
  EXPECT_EQ(log[1].clip, "clip3");
  EXPECT_EQ(log.back().clip, "clip4");
  EXPECT_DOUBLE_EQ(log.back().time, 4);
  log.clear();
  log.add("again", "source", 0.5f, 9, true, 1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].clip, "again");
  EXPECT_TRUE(log[0].oneShot);
}

}  // namespace
}  // namespace nm
