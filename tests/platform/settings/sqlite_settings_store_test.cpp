/*
 * Checks the SQLite settings store against real files: what survives a reopen, what a commit
 * writes, and how failures are reported. Writes are first held in the store object, and commit or
 * destruction brings them to disk, so many tests close a store and open the path again to see what
 * was stored. Failures that need a changed user or a resource limit run in a forked child, which
 * returns a text that is empty on success.
 */
#include "platform/settings/sqlite_settings_store.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <bit>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/settings/forked_child.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

using testing::TempDir;

TEST(SqliteSettingsStore, CommittedWritesAndDeletesAreThereAfterReopening) {
  TempDir dir;
  const auto path = dir / "settings.db";
  // A NaN with its sign bit and a payload bit set. SQLite turns a NaN stored as a real into NULL,
  // and a NaN never equals itself, so the value has to survive bit for bit and is compared as bits
  // below.
  const float nan = std::bit_cast<float>(0xffc00001u);
  {
    auto store = SqliteSettingsStore::open(path);
    store->setInt("Currency", 3500);
    store->setFloat("TotalDistance", nan);
    store->setFloat("zero", -0.0f);
    store->setString("plate2-BMW(Clone)", "京A 12345");
    store->setInt("gone", 1);
    store->commit();
    // Deletes a key that is already on disk, so the second commit has to remove a row and not just
    // forget a pending write.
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

// A new store is built without flushes and then checkpointed: the file alone, without the log beside it,
// must already be ours, so a power loss that keeps the log and not the file cannot leave a half store.
TEST(SqliteSettingsStore, ANewStoresFileIsWholeWithoutItsLog) {
  TempDir dir;
  const auto path = dir / "settings.db";
  auto store = SqliteSettingsStore::open(path);
  // Read while the store is still open, because closing the last connection would copy the log
  // into the file and hide an incomplete one.
  std::ifstream file(path, std::ios::binary);
  unsigned char header[100] = {};
  ASSERT_TRUE(file.read(reinterpret_cast<char*>(header), sizeof header));
  // The SQLite header keeps the application id at offset 68 as four bytes, highest first.
  const std::uint32_t applicationId = (std::uint32_t{header[68]} << 24) | (std::uint32_t{header[69]} << 16) |
                                      (std::uint32_t{header[70]} << 8) | header[71];
  EXPECT_EQ(applicationId, 0x4E4D5354u);
  EXPECT_EQ(header[18], 2);  // the write-ahead log is the file's journal mode

  // Copies the main file only, so the copy has to open without the log that still lies beside the
  // original.
  std::filesystem::copy_file(path, dir / "alone.db");
  store.reset();
  auto alone = SqliteSettingsStore::open(dir / "alone.db");
  alone->setInt("Currency", 1);
  alone->commit();
  EXPECT_EQ(SqliteSettingsStore::open(dir / "alone.db")->getInt("Currency"), 1);
}

TEST(SqliteSettingsStore, DeleteAllThenWritesInOneCommit) {
  TempDir dir;
  const auto path = dir / "settings.db";
  {
    auto store = SqliteSettingsStore::open(path);
    store->setInt("a", 1);
    store->setInt("b", 2);
    store->commit();
    // The order within one commit matters: the deletion covers the stored a and b, and the later
    // write of b has to outlive it.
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
  // The temporary store is destroyed at the end of this statement, with no call to commit.
  SqliteSettingsStore::open(path)->setString("plate", "X");
  EXPECT_EQ(SqliteSettingsStore::open(path)->getString("plate"), "X");
}

TEST(SqliteSettingsStore, ACommitWithoutWritesTouchesNothing) {
  TempDir dir;
  const auto path = dir / "settings.db";
  auto store = SqliteSettingsStore::open(path);
  store->setInt("a", 1);
  store->commit();
  // SQLite names the log after the database. The store stays open throughout, since closing the
  // last connection normally deletes the log.
  const auto wal = std::filesystem::path(path.string() + "-wal");
  const auto walSize = std::filesystem::file_size(wal);
  store->commit();
  // Deleting an absent key changes nothing, so it must not count as a pending write either.
  store->deleteKey("missing");
  store->commit();
  EXPECT_EQ(std::filesystem::file_size(wal), walSize);
  EXPECT_FALSE(store->hasPendingWrites());
}

TEST(SqliteSettingsStore, WhatIsNotAFileIsAnErrorNamingItNotABrokenStore) {
  TempDir dir;
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* cause;
  };
  const std::vector<Case> cases = {
      {"folder", [](const auto& p) { std::filesystem::create_directory(p); }, "a folder, not a file"},
      {"fifo", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
      {"dangling", [&](const auto& p) { std::filesystem::create_symlink(dir / "nowhere", p); },
       "a symbolic link to a missing file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / c.name;
    c.make(path);
    // The catch for NotASettingsStore comes first so that it is told apart from a general
    // SettingsError: that type leads to the path being moved aside, which would be wrong for a
    // folder, a pipe or a link.
    try {
      SqliteSettingsStore::open(path);
      ADD_FAILURE() << "opened";
    } catch (const NotASettingsStore&) {
      ADD_FAILURE() << "taken for a broken store, which would be moved aside";
    } catch (const SettingsError& error) {
      EXPECT_EQ(std::string(error.what()), "settings store " + path.string() + ": " + c.cause);
    }
  }
  // SQLite creates a missing database by default, and through the link it would do so at the
  // target.
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

// Root writes through any mode bits, so the child becomes an ordinary user first.
std::string asOrdinaryUser(const std::filesystem::path& dir) {
  // An ordinary user is already bound by mode bits, so there is nothing to change and the empty
  // text means success.
  if (geteuid() != 0) return {};
  constexpr uid_t kNobody = 65534;
  // The files are handed over while the process is still root. The child needs to own them, as it
  // changes their permissions afterwards.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (chown(entry.path().c_str(), kNobody, kNobody) != 0) return "chown failed";
  }
  if (chown(dir.c_str(), kNobody, kNobody) != 0) return "chown failed";
  // The group goes first: once the user id is given up, the process no longer has the right to
  // change its group.
  if (setgid(kNobody) != 0 || setuid(kNobody) != 0) return "could not drop root";
  return {};
}

TEST(SqliteSettingsStore, AWriteProtectedStoreIsRefusedToAWriterAndReadByAReader) {
  for (const bool folderToo : {false, true}) {
    SCOPED_TRACE(folderToo ? "file and folder write-protected" : "file write-protected");
    TempDir dir;
    const auto path = dir / "settings.db";
    SqliteSettingsStore::open(path)->setInt("Currency", 7);
    // Dropping root cannot be undone within a process, so it happens in a child and the test
    // process keeps its rights.
    const std::string failure = testing::inForkedChild([&]() -> std::string {
      if (std::string why = asOrdinaryUser(dir.path()); !why.empty()) return why;
      const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                            std::filesystem::perms::others_read;
      std::filesystem::permissions(path, readOnly);
      if (folderToo) {
        // Execute permission stays on the folder, as without it the file inside could not be
        // reached at all. Without write permission SQLite cannot create its log and index files
        // there, and the reader has to cope with that.
        std::filesystem::permissions(dir.path(), readOnly | std::filesystem::perms::owner_exec |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_exec);
      }
      try {
        SqliteSettingsStore::open(path, SqliteSettingsStore::Access::Write);
        return "a write-protected store was opened for writing";
      } catch (const SettingsError& error) {
        if (std::string(error.what()).find(path.string() + ": read-only") == std::string::npos) return error.what();
      }
      try {
        auto reader = SqliteSettingsStore::open(path, SqliteSettingsStore::Access::Read);
        if (reader->getInt("Currency") != 7) return "the reader did not see the stored value";
        // A reader takes the write into memory without complaint; the refusal comes at commit.
        reader->setInt("Currency", 8);
        try {
          reader->commit();
          return "a reader committed";
        } catch (const SettingsError& error) {
          if (std::string(error.what()) != "settings store " + path.string() + ": opened for reading only") {
            return error.what();
          }
        }
        // Without this the destructor would try to commit the write that was just refused.
        reader->abandonPendingWrites();
      } catch (const SettingsError& error) {
        return std::string("the reader failed: ") + error.what();
      }
      return {};
    });
    EXPECT_EQ(failure, "");
  }
}

// A durable commit flushes what earlier commits left to a lazy flush, even when it has nothing new to write.
TEST(SqliteSettingsStore, ADurableCommitIsOwedUntilDoneEvenWithNothingNewToWrite) {
  TempDir dir;
  const auto path = dir / "settings.db";
  auto store = SqliteSettingsStore::open(path);
  // Asking for durability does not by itself make anything pending; there has to be an earlier
  // commit that was not flushed.
  store->requireDurableCommit();
  EXPECT_FALSE(store->hasPendingWrites()) << "nothing was ever committed, so nothing waits for a flush";
  store->commit();
  store->setInt("Currency", 1);
  store->commit();
  store->requireDurableCommit();
  // Here pending means an owed flush, not an unsaved value. Callers that commit only when
  // something is pending would otherwise skip it.
  EXPECT_TRUE(store->hasPendingWrites()) << "the commit before waits for its flush";
  store->commit();
  EXPECT_FALSE(store->hasPendingWrites());
  store->requireDurableCommit();
  EXPECT_FALSE(store->hasPendingWrites()) << "flushed already";
  store.reset();
  EXPECT_EQ(SqliteSettingsStore::open(path)->getInt("Currency"), 1);
}

TEST(SqliteSettingsStore, ACommitPastTheFileSizeLimitFailsKeepsItsWritesAndSucceedsLater) {
  TempDir dir;
  const auto path = dir / "settings.db";
  SqliteSettingsStore::open(path)->setInt("Currency", 1);
  // The limit applies to the whole process and would also hit files written by the test runner, so
  // it is set in a child.
  const std::string failure = testing::inForkedChild([&]() -> std::string {
    // By default this signal kills a process that writes past its limit. Ignored, the write fails
    // with an error that the store can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    // Opened under the original limit, so that the commit is the step that fails and not the
    // opening.
    auto store = SqliteSettingsStore::open(path);
    rlimit small = original;
    // Only the soft limit is lowered, so it can be raised again without special rights. The value
    // of 64 KiB written below cannot fit into 40 KiB.
    small.rlim_cur = 40 * 1024;  // room for the shared-memory index, not for this commit
    setrlimit(RLIMIT_FSIZE, &small);
    store->setString("big", std::string(64 * 1024, 'x'));
    store->setInt("Currency", 2);
    try {
      store->commit();
      return "committed past the limit";
    } catch (const SettingsError& error) {
      if (std::string(error.what()).find(path.string()) == std::string::npos) return error.what();
    }
    // The failed commit must keep its writes, and reads must still see them: Currency is 2 here
    // while the disk holds 1.
    if (!store->hasPendingWrites() || store->getInt("Currency") != 2) return "the writes were not kept";
    setrlimit(RLIMIT_FSIZE, &original);
    // No value is set again, so what gets stored are the writes kept from the failed attempt.
    store->commit();
    store.reset();
    if (SqliteSettingsStore::open(path)->getInt("Currency") != 2) return "the retried commit was not stored";
    return {};
  });
  EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace nm
