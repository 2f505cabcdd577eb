// nearmiss online refuses what it cannot play before it signs in or connects: each refusal is one line, and
// the data folder is left as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "executable_run.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

using test::runExecutable;

TEST(OnlineCommandRefusals, EachIsOneLineAndLeavesTheDataFolderAsItWas) {
  testing::TempDir dir;
  const std::string data = dir / "data";
  auto nearmiss = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--lang", "en", "--data-dir", data});
    return runExecutable(std::move(args));
  };
  ASSERT_EQ(nearmiss({"showroom"}).status, 0);  // the first launch's grant is behind us
  // The car the showroom opens with is not owned.
  ASSERT_EQ(nearmiss({"prefs", "set", "SelectedPlayerCarIndex", "--int", "5"}).status, 0);
  const std::string stored = nearmiss({"prefs", "list"}).out;
  const std::string notOwned = "nearmiss online: car 5 (";

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string error;  // the start of stderr
  };
  const Case cases[] = {
      {{"--server", "no.such.host.invalid"}, 1, "nearmiss online: cannot find the room service's host \"no.such.host.invalid\"\n"},
      {{"--server", "127.0.0.1:9", "--name", "Ada"}, 1, notOwned},
      {{"--server", "127.0.0.1:9", "--name", "Ada", "--car", "5"}, 1, notOwned},
      {{"--server", ""}, 2, "--server: expected a value, got an empty text\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"online"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = nearmiss(args);
    const std::string shown = c.args.back();
    EXPECT_EQ(run.status, c.status) << shown << ": " << run.err;
    EXPECT_TRUE(run.err.starts_with(c.error)) << shown << ": " << run.err;
    if (c.status == 1) {
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << ": " << run.err;
    }
    EXPECT_EQ(run.out, "") << shown;
  }
  EXPECT_EQ(nearmiss({"prefs", "list"}).out, stored);
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "profile" / "name.txt")) << "the refused name was stored";

  // An owned car, but no name given or stored.
  const auto nameless = nearmiss({"online", "--server", "127.0.0.1:9", "--car", "0"});
  EXPECT_EQ(nameless.status, 1);
  EXPECT_EQ(nameless.err, "nearmiss online: no user name to sign in with: give one with --name\n");
}

}  // namespace
}  // namespace nm
