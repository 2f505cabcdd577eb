// Stores that cannot be opened, locked or committed, as every command meets them: the real executable,
// one clear line and exit status 1, never an abort, and nothing lost.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <nlohmann/json.hpp>

#include "executable_run.h"
#include "platform/settings/installation_settings.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

// Puts a settings store into a state that gets in a command's way, then runs the executable and
// reads its exit status and output. The store's place is taken by something else, or it is held by
// another writer, raced for by two processes or kept from growing. Splitting the error text into
// lines lets the tests count the messages as well as read them. Balances are read back through
// prefs get in a process of its own, so they show what was committed and not what some other
// process still holds in memory.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(StoreErrors, AStoreThatCannotBeOpenedIsOneLineAndStatusOneForEveryCommand) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;  // makes dir/settings.db
    const char* cause;
  };
  // Opening a fifo can block until its other end is opened, so a command that simply tried would
  // hang instead of reporting an error.
  const std::vector<Case> cases = {
      {"folder", [](const auto& p) { std::filesystem::create_directory(p); }, "a folder, not a file"},
      {"fifo", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
      {"dangling", [](const auto& p) { std::filesystem::create_symlink(p.parent_path() / "gone", p); },
       "a symbolic link to a missing file"},
  };
  for (const Case& c : cases) {
    // All four commands of a case share this folder, so a command that replaced the obstacle would
    // let the next one succeed and fail the test.
    testing::TempDir dir;
    c.make(dir / "settings.db");
    for (std::vector<std::string> command : std::vector<std::vector<std::string>>{
             {"showroom"}, {"race", "--mode", "one-way"}, {"autoplay"}, {"prefs", "set", "k", "--int", "1"}}) {
      // Must come before the insertion below, after which the first element is --data-dir and no
      // longer the command's name.
      SCOPED_TRACE(std::string(c.name) + " " + command.front());
      command.insert(command.begin(), {"--data-dir", dir.path().string()});
      const auto run = test::runExecutable(command);
      EXPECT_EQ(run.status, 1);
      const auto lines = linesOf(run.err);
      // Asserted and not just expected, because the next line reads the first element.
      ASSERT_EQ(lines.size(), 1u) << run.err;
      EXPECT_NE(lines[0].find((dir / "settings.db").string() + ": " + c.cause), std::string::npos) << lines[0];
    }
  }
}

TEST(StoreErrors, ASecondWriterIsRefusedAtOnceWhileReadersSeeTheLastCommit) {
  testing::TempDir dir;
  const std::string data = dir.path().string();
  {
    // The store stays open for writing until the end of this block, and the refusals below depend
    // on that.
    WritableSettings running = openWritableInstallationSettings(dir.path());
    running.store->setInt("Currency", 4321);
    // Without this commit the reader below would have no 4321 to find, since it runs in another
    // process.
    running.store->commit();
    struct Writer {
      std::vector<std::string> args;
      const char* prefix;
    };
    for (Writer writer : std::vector<Writer>{{{"prefs", "set", "Currency", "--int", "1"}, "nearmiss prefs: "},
                                             {{"prefs", "reset", "--yes"}, "nearmiss prefs: "},
                                             {{"showroom"}, "nearmiss: "}}) {
      SCOPED_TRACE(writer.args.front());
      writer.args.insert(writer.args.begin(), {"--data-dir", data});
      const auto run = test::runExecutable(writer.args);
      EXPECT_EQ(run.status, 1);
      // The whole error output is compared, so one additional line would fail the test.
      EXPECT_EQ(run.err, writer.prefix + ("another Near Miss is using " + data) + "\n");
    }
    const auto reader = test::runExecutable({"--data-dir", data, "prefs", "get", "Currency"});
    EXPECT_EQ(reader.status, 0);
    EXPECT_EQ(reader.out, "Currency\tint\t4321\n");
  }
  // The writer is gone by now. The value is still 4321, so neither the refused set nor the refused
  // reset left a trace.
  EXPECT_EQ(test::runExecutable({"--data-dir", data, "prefs", "get", "Currency"}).out, "Currency\tint\t4321\n");
}

// Two races at once on one store, reached through one folder or through two whose settings.db is one file.
TEST(StoreErrors, TwoRacesAtOnceNeverLoseAReward) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "a second folder links to the store" : "one folder");
    testing::TempDir dir;
    const std::string data = (dir / "D1").string();
    const std::string other = linked ? (dir / "D2").string() : data;
    if (linked) {
      std::filesystem::create_directory(other);
      // Nothing has created the store yet, so the link points to a missing file until the showroom
      // run below makes it. That run must therefore finish before a race uses the second folder.
      std::filesystem::create_symlink(dir / "D1" / "settings.db", dir / "D2" / "settings.db");
    }
    ASSERT_EQ(test::runExecutable({"--data-dir", data, "showroom"}).status, 0);
    auto race = [](const std::string& folder, const char* seed) {
      return test::runExecutable(
          {"--data-dir", folder, "--seed", seed, "race", "--mode", "one-way", "--distance", "3000", "--json"});
    };
    // The async policy starts both races at once. A deferred one would run them one after the
    // other inside get, and they would never meet.
    auto first = std::async(std::launch::async, race, data, "1");
    auto second = std::async(std::launch::async, race, other, "2");
    int expected = 3500;  // the first launch's grant
    for (const auto& run : {first.get(), second.get()}) {
      // Timing decides whether the races overlap, so both outcomes are accepted: a race either
      // finishes and counts, or is refused with a single line.
      if (run.status == 0) {
        const auto result = nlohmann::json::parse(run.out);
        // The difference is this race's own gain whichever race ran first, so the gains can be
        // added in any order.
        expected += result.at("after").at("coins").get<int>() - result.at("before").at("coins").get<int>();
      } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.find("nearmiss: another Near Miss is using "), 0u) << run.err;
      }
    }
    // If one race had written its balance over the other's, the stored coins would fall short of
    // this sum.
    EXPECT_EQ(test::runExecutable({"--data-dir", data, "prefs", "get", "Currency"}).out,
              "Currency\tint\t" + std::to_string(expected) + "\n");
  }
}

TEST(StoreErrors, AFullDiskMidSessionIsLoggedOnceTheResultIsPrintedAndTheStatusIsOne) {
  testing::TempDir dir;
  const std::string data = dir.path().string();
  // The store is created without a limit first, so that the run below fails while saving and not
  // while opening.
  ASSERT_EQ(test::runExecutable({"--data-dir", data, "showroom"}).status, 0);
  // Room for the store's shared-memory index and a few commits, not for a whole session's.
  const auto run = test::runExecutable({"--data-dir", data, "--lang", "en", "--seed", "1", "autoplay"}, 32 * 1024);
  EXPECT_EQ(run.status, 1) << run.err;
  // The session must play on to its end and print its balances although saving has failed.
  EXPECT_NE(run.out.find("[end] final balances: coins "), std::string::npos) << run.out;
  const auto lines = linesOf(run.err);
  // Saving is retried at each frame end, yet the failure may be logged only once; the second line
  // is the final report on exit.
  ASSERT_EQ(lines.size(), 2u) << run.err;
  EXPECT_EQ(lines[0].find("error: stored settings not committed, retrying at each frame end: settings store " + data),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1].find("nearmiss: the last changes were not saved: settings store " + data), 0u) << lines[1];
  // The limit is on the size of files, hence this system message and not the one for a full
  // device.
  EXPECT_NE(lines[1].find("(File too large)"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace nm
