/*
 * Checks that one settings store has at most one writer at a time, while readers stay free to open
 * it. The tests keep a writable handle alive in a scope, try to open a second one, and open again
 * once the scope has ended, so the lifetime of the handle is the lifetime of the lock. Links
 * between two folders show that the lock follows the file.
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
    // Has to come before the reader opens, because uncommitted writes are visible only through the
    // store that holds them.
    first.store->commit();
    // A reader takes no lock and sees what was committed.
    EXPECT_EQ(openInstallationSettings(folder, SqliteSettingsStore::Access::Read)->getInt("Currency"), 4000);
  }
  WritableSettings next = openWritableInstallationSettings(folder);
  EXPECT_EQ(next.store->getInt("Currency"), 4000);
}

// Two folders whose settings.db is one file: the lock is the file's, not the folder name's.
TEST(DataFolderLock, TwoFoldersSharingOneStoreFileHaveOneWriter) {
  struct Case {
    const char* name;
    void (*share)(const std::filesystem::path& file, const std::filesystem::path& other);
    bool namesTheFile;  // the refusal names the file the link leads to
  };
  const Case cases[] = {
      {"symbolic link", [](const auto& file, const auto& other) { std::filesystem::create_symlink(file, other); },
       true},
      {"hard link", [](const auto& file, const auto& other) { std::filesystem::create_hard_link(file, other); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto first = dir / "D1", second = dir / "D2";
    // The temporary ends with this statement, which stores the value and gives up the lock. That
    // leaves a real file for the link to lead to.
    openWritableInstallationSettings(first).store->setInt("Currency", 100);
    // Made by hand, since a link can only be created inside an existing folder.
    std::filesystem::create_directory(second);
    c.share(first / kSettingsFileName, second / kSettingsFileName);
    {
      WritableSettings running = openWritableInstallationSettings(first);
      try {
        openWritableInstallationSettings(second);
        ADD_FAILURE() << "a second writer was let in";
      } catch (const FolderInUse& error) {
        // A symbolic link can be followed to its target, so the message gives both paths. A hard
        // link is an equal name for the same file, so only the path that was asked for can be
        // named.
        const std::string expected = c.namesTheFile ? (first / kSettingsFileName).string() + " (" +
                                                          (second / kSettingsFileName).string() + " leads there)"
                                                    : (second / kSettingsFileName).string();
        EXPECT_EQ(std::string(error.what()), "another Near Miss is using " + expected);
      }
      // Written after the refusal and committed when the scope ends; reading 602 through the
      // second folder proves that both names reach one store.
      running.store->setInt("Currency", 602);
    }
    // And the other way round: the writer of the second folder holds the first folder's file.
    WritableSettings other = openWritableInstallationSettings(second);
    EXPECT_EQ(other.store->getInt("Currency"), 602);
    EXPECT_THROW(openWritableInstallationSettings(first), FolderInUse);
  }
}

TEST(DataFolderLock, AFolderThatCannotBeMadeIsAnError) {
  TempDir dir;
  { std::ofstream(dir / "plain") << "x"; }
  // The parent is a regular file, so no folder can be created below it.
  EXPECT_THROW(DataFolderLock(dir / "plain" / "data"), SettingsError);
}

}  // namespace
}  // namespace nm
