// Command-line values through the real executable: malformed ones are refused with a message in the
// value's own type and change nothing; well-formed ones are stored as written.

#include "app/cli_values.h"

#include <gtest/gtest.h>

#include "executable_run.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

using test::runExecutable;

// Runs the real program once for each case, so option parsing, the message and the exit status are
// tested together. Nearly all cases name a temporary data folder, which must still be empty of
// settings at the end.
TEST(CliValues, MalformedValuesAreRefusedInTheirOwnTerms) {
  testing::TempDir dir;
  const std::string data = dir.path().string();
  struct Case {
    std::vector<std::string> args;
    // Only a part of the expected message. Some cases check the start with the option's name and
    // type, others just the end that quotes the refused value.
    const char* message;
  };
  // Besides plain nonsense the table holds values a lenient parser would let through: a leading
  // zero, a leading space, hexadecimal, and numbers one past a range, such as 2147483648 for an
  // int or 65536 for a port. 1e39 is a valid double but exceeds the largest 32-bit float, about
  // 3.4e38.
  const std::vector<Case> cases = {
      {{"--seed", "", "showroom"}, "--seed: expected a decimal integer from 0 to 4294967295, got \"\""},
      {{"--seed", "0x10", "showroom"}, "--seed: expected a decimal integer"},
      {{"--data-dir", "", "showroom"}, "--data-dir: expected a value, got an empty text"},
      {{"--data-dir", data, "prefs", "set", "k", "--int", ""}, "--int: expected a decimal integer from -2147483648"},
      {{"--data-dir", data, "prefs", "set", "k", "--int", "010"}, "got \"010\""},
      {{"--data-dir", data, "prefs", "set", "k", "--int", "1.5"}, "got \"1.5\""},
      {{"--data-dir", data, "prefs", "set", "k", "--int", "2147483648"}, "to 2147483647, got \"2147483648\""},
      {{"--data-dir", data, "prefs", "set", "k", "--int", " 1"}, "got \" 1\""},
      {{"--data-dir", data, "prefs", "set", "k", "--float", "1e39"}, "--float: expected a finite 32-bit float"},
      {{"--data-dir", data, "prefs", "set", "k", "--float", "inf"}, "--float: expected a finite 32-bit float"},
      {{"--data-dir", data, "prefs", "set", "k", "--float", "nan"}, "--float: expected a finite 32-bit float"},
      {{"--data-dir", data, "prefs", "set", "k", "--float", "0x1p3"}, "--float: expected a finite 32-bit float"},
      {{"--data-dir", data, "prefs", "set", "k", "--bool", "2"}, "--bool: expected 0, 1, true or false, got \"2\""},
      {{"--data-dir", data, "prefs", "set", "k", "--bool", "yes"}, "--bool: expected 0, 1, true or false"},
      {{"--data-dir", data, "prefs", "set", "k", "--color", "1,0,0,inf"}, "--color takes four numbers"},
      {{"server", "--max-rooms", "0"}, "--max-rooms: expected a decimal integer from 1 to "},
      {{"server", "--port", "65536"}, "--port: expected a decimal integer from 0 to 65535, got \"65536\""},
      {{"server", "--idle-timeout", "-1"}, "--idle-timeout: expected a decimal integer from 1 to "},
      {{"--data-dir", data, "race", "--mode", "one-way", "--car", "-2"}, "--car: expected a decimal integer from 0 to "},
      {{"--data-dir", data, "race", "--mode", "one-way", "--car", "010"}, "--car: expected a decimal integer"},
      {{"--data-dir", data, "race", "--mode", "one-way", "--distance", "010"}, "--distance: expected a decimal integer"},
      {{"--data-dir", data, "showroom", "--car", "-2"}, "--car: expected a decimal integer from 0 to "},
      {{"--data-dir", data, "career", "play", "010"}, "N: expected a decimal integer"},
      {{"--data-dir", data, "online", "--seconds", "inf"}, "--seconds: expected a finite number"},
      {{"sim", "--out", data, "--players", "0"}, "--players: expected a decimal integer from 1 to "},
      {{"sim", "--out", data, "--jobs", "-3"}, "--jobs: expected a decimal integer from 0 to 100000"},
      {{"--data-dir", data, "play", "--frames", "-5"}, "--frames: expected a decimal integer from 0 to "},
      {{"--data-dir", data, "prefs", "set", "", "--int", "1"}, "KEY: expected a value, got an empty text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto run = runExecutable(c.args);
    // A malformed value ends with status 2, unlike a well-formed one that is refused later, such
    // as a locked career mission, which ends with 1.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Six decimals are how std::to_string writes a double. Finding them would mean that an integer
    // option described its range in floating-point terms.
    EXPECT_EQ(run.err.find("0.000000"), std::string::npos) << run.err;
  }
  // None of the refused prefs commands may have stored anything, so the list must come out empty.
  EXPECT_EQ(runExecutable({"--data-dir", data, "prefs", "list"}).out, "");
}

// The command prints the entry as stored: key, type and value separated by tabs, then a newline.
TEST(CliValues, WellFormedValuesAreStoredAsWritten) {
  testing::TempDir dir;
  const std::string data = dir.path().string();
  struct Case {
    std::vector<std::string> value;
    const char* stored;
  };
  // Values are stored by meaning and printed in their shortest form: -0 becomes the int 0 and 1e-3
  // prints as 0.001. A bool is stored as an int, 1 or 0, and an empty string is a value like
  // others.
  const std::vector<Case> cases = {
      {{"--int", "-2147483648"}, "k\tint\t-2147483648\n"},
      {{"--int", "0"}, "k\tint\t0\n"},
      {{"--int", "-0"}, "k\tint\t0\n"},
      {{"--float", "-0.5"}, "k\tfloat\t-0.5\n"},
      {{"--float", "1e-3"}, "k\tfloat\t0.001\n"},
      {{"--bool", "true"}, "k\tint\t1\n"},
      {{"--bool", "0"}, "k\tint\t0\n"},
      {{"--string", ""}, "k\tstring\t\"\"\n"},
  };
  for (const Case& c : cases) {
    // All cases write the same key in the same folder, so they also show that a later value
    // replaces an earlier one even when its type differs.
    std::vector<std::string> args = {"--data-dir", data, "prefs", "set", "k"};
    args.insert(args.end(), c.value.begin(), c.value.end());
    SCOPED_TRACE(c.value.back());
    const auto run = runExecutable(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.stored);
  }
}

TEST(CliValues, ParsersTakeOnlyPlainDecimalNumbers) {
  // The smallest 64-bit integer must parse although its digits without the sign do not fit the
  // type. 9223372036854775808 is one past the largest and is refused rather than wrapped or
  // clamped.
  EXPECT_EQ(app::cli::parseDecimal("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(app::cli::parseDecimal("9223372036854775808"), std::nullopt);
  EXPECT_EQ(app::cli::parseDecimal("+1"), std::nullopt);
  // A sign or a point with no digits is no number, and a leading plus is not accepted either.
  EXPECT_EQ(app::cli::parseDecimal("-"), std::nullopt);
  // The largest double is about 1.8e308, so 1e308 still fits, while 1e309 overflows and is refused
  // instead of becoming infinity.
  EXPECT_EQ(app::cli::parseFinite("1e308"), 1e308);
  EXPECT_EQ(app::cli::parseFinite("1e309"), std::nullopt);
  EXPECT_EQ(app::cli::parseFinite("."), std::nullopt);
}

}  // namespace
}  // namespace nm
