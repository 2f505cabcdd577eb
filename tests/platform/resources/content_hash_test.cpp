/*
 * Checks that a folder's content hash depends on relative file names and bytes and on nothing
 * else, such as the folder's own name or the order of writing. Each test builds small trees under
 * its own temporary root and compares their hashes.
 */
#include "platform/resources/content_hash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace nm {
namespace {

class ContentHashTest : public ::testing::Test {
protected:
  // The root is named after the running test so that tests do not share files, and is emptied
  // first in case an earlier run ended before its clean-up.
  void SetUp() override {
    root_ = std::filesystem::path(::testing::TempDir()) /
            ("content_hash_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Creates the parents of the file, so a name may contain folders. The temporary stream closes at
  // the end of its statement, so the bytes are there before hashing.
  void write(const std::filesystem::path& folder, const std::string& file, const std::string& text) {
    std::filesystem::create_directories((folder / file).parent_path());
    std::ofstream(folder / file, std::ios::binary) << text;
  }

  std::filesystem::path root_;
};

TEST_F(ContentHashTest, SameFilesGiveTheSameHashWhateverTheOrderTheyWereWritten) {
  write(root_ / "a", "race/traffic.json", "{\"Sedan\": 3}");
  write(root_ / "a", "cars.json", "[]");
  write(root_ / "b", "cars.json", "[]");
  write(root_ / "b", "race/traffic.json", "{\"Sedan\": 3}");
  EXPECT_EQ(contentHash(root_ / "a"), contentHash(root_ / "b"));
  EXPECT_EQ(contentHash(root_ / "a").size(), 16u);
}

TEST_F(ContentHashTest, AByteANameOrAMovedBoundaryChangesTheHash) {
  write(root_ / "base", "x.json", "ab");
  write(root_ / "base", "y.json", "c");
  write(root_ / "byte", "x.json", "ab");
  write(root_ / "byte", "y.json", "d");
  write(root_ / "name", "x.json", "ab");
  write(root_ / "name", "z.json", "c");
  // Joined together, both trees read "abc"; only a hash that also marks where each file ends can
  // tell them apart.
  write(root_ / "moved", "x.json", "a");
  write(root_ / "moved", "y.json", "bc");
  const std::string base = contentHash(root_ / "base");
  for (const char* other : {"byte", "name", "moved"}) EXPECT_NE(contentHash(root_ / other), base) << other;
}

TEST_F(ContentHashTest, TheShippedContentHasAStableHash) {
  EXPECT_EQ(contentHash(NEARMISS_CONTENT_DIR), contentHash(NEARMISS_CONTENT_DIR));
  // A missing folder must give a hash too, not an exception.
  EXPECT_NE(contentHash(NEARMISS_CONTENT_DIR), contentHash(root_ / "absent"));
}

}  // namespace
}  // namespace nm
