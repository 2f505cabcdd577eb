/*
 * Checks that a data folder admits one writer at a time: a second open throws while the first
 * WritableSettings lives, yet a read-only open gets through. The inner scope ends the first
 * writer, so that the later open can succeed and read what was committed.
 */
#include "platform/settings/data_folder_lock.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/settings/installation_settings.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

using testing::TempDir;

TEST(DataFolderLock, ASecondWriterIsRefusedAtOnceUntilTheFirstEnds) {
  TempDir dir;
  const auto folder = dir / "data";
  {
    WritableSettings first = openWritableInstallationSettings(folder);
    first.store->setInt("Currency", 4000);
    try {
      openWritableInstallationSettings(folder);
      FAIL() << "a second writer was let in";
    } catch (const FolderInUse& error) {
      EXPECT_EQ(std::string(error.what()), "another Near Miss is using " + folder.string());
    }
    first.store->commit();
    // A reader takes no lock and sees what was committed.
    EXPECT_EQ(openInstallationSettings(folder, SqliteSettingsStore::Access::Read)->getInt("Currency"), 4000);
  }
  WritableSettings next = openWritableInstallationSettings(folder);
  EXPECT_EQ(next.store->getInt("Currency"), 4000);
}

TEST(DataFolderLock, AFolderThatCannotBeMadeIsAnError) {
  TempDir dir;
  { std::ofstream(dir / "plain") << "x"; }
  // A regular file stands where the parent folder should be, so "plain/data" can't be created.
  EXPECT_THROW(DataFolderLock(dir / "plain" / "data"), SettingsError);
}

}  // namespace
}  // namespace nm
