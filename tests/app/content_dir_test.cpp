// $NEARMISS_CONTENT_DIR points the whole game at another content folder: a designer's edited copy of
// data/ is what the commands then read, the catalogue included.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "executable_run.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

// Changes the first match only. A missing text is a fatal failure, but it ends just this helper:
// the file stays as it was and the calling test goes on.
void replaceIn(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  std::ostringstream text;
  text << std::ifstream(file).rdbuf();
  std::string s = text.str();
  const auto at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  s.replace(at, from.size(), to);
  // The temporary stream closes at the end of this statement, so the text is on disk before a
  // child process reads it.
  std::ofstream(file, std::ios::trunc) << s;
}

TEST(ContentDir, TheCommandsReadTheCatalogueFromTheFolderTheVariableNames) {
  testing::TempDir dir;
  const std::filesystem::path content = dir / "content";
  std::filesystem::copy(NEARMISS_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  replaceIn(content / "framework" / "player_cars.json", "\"name\": \"BTW N1\"", "\"name\": \"TEST CAR\"");
  const std::vector<std::string> showroom{"--data-dir", dir / "data", "showroom"};

  // The control run: the new name must be absent from the shipped catalogue, or finding it later
  // would prove nothing.
  const test::ExecutableRun shipped = test::runExecutable(showroom);
  ASSERT_EQ(shipped.status, 0) << shipped.err;
  EXPECT_EQ(shipped.out.find("TEST CAR"), std::string::npos);

  // The child process inherits this environment.
  ASSERT_EQ(setenv("NEARMISS_CONTENT_DIR", content.c_str(), 1), 0);
  const test::ExecutableRun edited = test::runExecutable(showroom);
  // Cleared before the next assertion, which could return early and leave the variable set for
  // later tests.
  unsetenv("NEARMISS_CONTENT_DIR");
  ASSERT_EQ(edited.status, 0) << edited.err;
  EXPECT_NE(edited.out.find("TEST CAR"), std::string::npos) << edited.out;
}

}  // namespace
}  // namespace nm
