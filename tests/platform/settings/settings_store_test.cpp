// The behaviour every backend shares, run on each.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "platform/settings/memory_settings_store.h"
#include "platform/settings/sqlite_settings_store.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

using testing::TempDir;

// One row per backend. make gets the test's own folder, which the memory store has no use for; a
// row added to kBackends runs through each test of the suite.
struct Backend {
  const char* name;
  std::function<std::unique_ptr<SettingsStore>(const TempDir&)> make;
};

const Backend kBackends[] = {
    {"Memory", [](const TempDir&) { return std::make_unique<MemorySettingsStore>(); }},
    {"Sqlite", [](const TempDir& dir) { return SqliteSettingsStore::open(dir / "settings.db"); }},
};

class SettingsStoreTest : public ::testing::TestWithParam<Backend> {
protected:
  // Declared before store_ because members are built in this order and destroyed in reverse: the
  // store needs the folder to open its file and must close it before the folder is removed.
  TempDir dir_;
  std::unique_ptr<SettingsStore> store_ = GetParam().make(dir_);
};

TEST_P(SettingsStoreTest, MissingKeysReadTheCallersDefault) {
  SettingsStore& s = *store_;
  EXPECT_FALSE(s.hasKey("Currency"));
  EXPECT_EQ(s.getInt("Currency"), 0);
  EXPECT_EQ(s.getInt("Currency", 7), 7);
  EXPECT_EQ(s.getFloat("TotalDistance"), 0.0f);
  EXPECT_EQ(s.getFloat("TotalDistance", 2.5f), 2.5f);
  EXPECT_EQ(s.getString("plate"), "");
  EXPECT_EQ(s.getString("plate", "none"), "none");
}

TEST_P(SettingsStoreTest, ValuesKeepTheirExactBits) {
  SettingsStore& s = *store_;
  const std::int32_t ints[] = {0, -1, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()};
  const float floats[] = {0.1f, -0.0f, std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity(), std::bit_cast<float>(0x7fc01234u),
                          std::numeric_limits<float>::max()};
  // The explicit length 10 (3 + 1 + 6) keeps the zero byte and what follows it; without it the
  // string would end at "nul".
  const std::string strings[] = {"", "AB 123", "车牌 ünï", std::string("nul\0inside", 10)};
  for (std::int32_t v : ints) {
    s.setInt("i", v);
    // The default 5 is not in the list, so a lost value can't pass for a stored one.
    EXPECT_EQ(s.getInt("i", 5), v);
  }
  for (float v : floats) {
    s.setFloat("f", v);
    // Compared as bits, since a NaN doesn't equal itself and -0.0f equals 0.0f.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.getFloat("f", 5.0f)), std::bit_cast<std::uint32_t>(v));
  }
  for (const std::string& v : strings) {
    s.setString("s", v);
    EXPECT_EQ(s.getString("s", "x"), v);
  }
}

TEST_P(SettingsStoreTest, AnotherKindReadsTheDefaultAndAWriteReplacesTheKind) {
  SettingsStore& s = *store_;
  s.setInt("k", 3);
  // Kinds are not converted: the stored 3 reads as the caller's 1.5f, not as 3.0f.
  EXPECT_EQ(s.getFloat("k", 1.5f), 1.5f);
  EXPECT_EQ(s.getString("k", "d"), "d");
  s.setString("k", "text");
  EXPECT_EQ(s.getInt("k", -4), -4);
  EXPECT_EQ(s.getString("k"), "text");
  s.setFloat("k", 2.0f);
  EXPECT_EQ(s.getFloat("k"), 2.0f);
  EXPECT_EQ(s.getString("k", "d"), "d");
  // The single entry shows that each write took the key over and left no value of an older kind
  // beside it.
  EXPECT_EQ(s.entries(), (std::vector<SettingsEntry>{{"k", 2.0f}}));
}

TEST_P(SettingsStoreTest, DeletesAndSortedEntries) {
  SettingsStore& s = *store_;
  s.setInt("b", 2);
  s.setString("a", "x");
  s.setFloat("c", 3.0f);
  s.deleteKey("b");
  s.deleteKey("never there");
  EXPECT_FALSE(s.hasKey("b"));
  EXPECT_EQ(s.getInt("b", 9), 9);
  // Entries come sorted by key, not in the order of writing: b, a and c were set, and a and c
  // remain.
  EXPECT_EQ(s.entries(), (std::vector<SettingsEntry>{{"a", std::string("x")}, {"c", 3.0f}}));
  EXPECT_EQ(s.entries()[1].kind(), SettingsKind::Float);

  s.deleteAll();
  EXPECT_TRUE(s.entries().empty());
  s.setInt("b", 4);
  EXPECT_EQ(s.getInt("b"), 4);
}

TEST_P(SettingsStoreTest, WritesArePendingUntilCommitted) {
  SettingsStore& s = *store_;
  EXPECT_FALSE(s.hasPendingWrites());
  // Committing with nothing pending is allowed.
  s.commit();
  s.setInt("Currency", 3500);
  EXPECT_TRUE(s.hasPendingWrites());
  s.commit();
  EXPECT_FALSE(s.hasPendingWrites());
  EXPECT_EQ(s.getInt("Currency"), 3500);
  // A delete of a stored key counts as a write and waits for the next commit too.
  s.deleteKey("Currency");
  EXPECT_TRUE(s.hasPendingWrites());
  s.commit();
  EXPECT_FALSE(s.hasKey("Currency"));
  s.deleteKey("Currency");
  s.deleteAll();
  EXPECT_FALSE(s.hasPendingWrites()) << "deleting what is not there is no write";
}

TEST_P(SettingsStoreTest, KeysAreOnlyText) {
  SettingsStore& s = *store_;
  // Quotes, LIKE wildcards and the empty key: if one were run as SQL or matched as a pattern, a
  // value or the final count would be off.
  const std::string keys[] = {"x'); DROP TABLE settings; --", "%", "_", "\"quoted\"", "2-BMW-1.18(Clone)Owned", ""};
  // Values start at 1 because a missing key reads as 0.
  for (std::size_t i = 0; i < std::size(keys); ++i) s.setInt(keys[i], static_cast<std::int32_t>(i) + 1);
  s.commit();
  for (std::size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(s.getInt(keys[i]), static_cast<std::int32_t>(i) + 1);
  EXPECT_FALSE(s.hasKey("x"));
  EXPECT_EQ(s.entries().size(), std::size(keys));
}

// The backend's name becomes part of the test name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, SettingsStoreTest, ::testing::ValuesIn(kBackends),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nm
