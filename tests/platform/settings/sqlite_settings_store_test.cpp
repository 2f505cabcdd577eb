#include "platform/settings/sqlite_settings_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

using testing::TempDir;

TEST(SqliteSettingsStore, CommittedWritesAndDeletesAreThereAfterReopening) {
  TempDir dir;
  const auto path = dir / "settings.db";
  const float nan = std::bit_cast<float>(0xffc00001u);
  {
    auto store = SqliteSettingsStore::open(path);
    store->setInt("Currency", 3500);
    store->setFloat("TotalDistance", nan);
    store->setFloat("zero", -0.0f);
    store->setString("plate2-BMW(Clone)", "京A 12345");
    store->setInt("gone", 1);
    store->commit();
    store->deleteKey("gone");
    store->setInt("Currency", 3400);
    store->commit();
  }
  auto store = SqliteSettingsStore::open(path);
  EXPECT_EQ(store->getInt("Currency"), 3400);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(store->getFloat("TotalDistance")), 0xffc00001u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(store->getFloat("zero")), 0x80000000u);
  EXPECT_EQ(store->getString("plate2-BMW(Clone)"), "京A 12345");
  EXPECT_FALSE(store->hasKey("gone"));
  EXPECT_EQ(store->entries().size(), 4u);
}

TEST(SqliteSettingsStore, DeleteAllThenWritesInOneCommit) {
  TempDir dir;
  const auto path = dir / "settings.db";
  {
    auto store = SqliteSettingsStore::open(path);
    store->setInt("a", 1);
    store->setInt("b", 2);
    store->commit();
    store->deleteAll();
    store->setInt("b", 3);
    store->commit();
  }
  auto store = SqliteSettingsStore::open(path);
  EXPECT_EQ(store->entries(), (std::vector<SettingsEntry>{{"b", 3}}));
}

TEST(SqliteSettingsStore, DestructionCommitsWhatIsPending) {
  TempDir dir;
  const auto path = dir / "settings.db";
  SqliteSettingsStore::open(path)->setString("plate", "X");
  EXPECT_EQ(SqliteSettingsStore::open(path)->getString("plate"), "X");
}

TEST(SqliteSettingsStore, ACommitWithoutWritesTouchesNothing) {
  TempDir dir;
  const auto path = dir / "settings.db";
  auto store = SqliteSettingsStore::open(path);
  store->setInt("a", 1);
  store->commit();
  const auto wal = std::filesystem::path(path.string() + "-wal");
  const auto walSize = std::filesystem::file_size(wal);
  store->commit();
  store->deleteKey("missing");
  store->commit();
  EXPECT_EQ(std::filesystem::file_size(wal), walSize);
  EXPECT_FALSE(store->hasPendingWrites());
}

TEST(SqliteSettingsStore, AnUnopenablePathIsAnErrorNotABrokenStore) {
  TempDir dir;
  std::filesystem::create_directory(dir / "settings.db");
  try {
    SqliteSettingsStore::open(dir / "settings.db");
    FAIL() << "opened a folder";
  } catch (const NotASettingsStore&) {
    FAIL() << "a folder must not be taken for a broken store";
  } catch (const SettingsError&) {
  }
}

}  // namespace
}  // namespace nm
