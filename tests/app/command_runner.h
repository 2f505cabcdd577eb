/*
 * Registers a subcommand on a new CLI::App for each call and parses the given arguments as a
 * command line, turning a CLI11 error into the exit code of the returned outcome.
 */
#pragma once
// Runs subcommands of the executable in-process, with the standard streams captured.

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"

namespace nm::test {

struct CommandOutcome {
  int exitCode = 0;
  std::string out;
  std::string err;
};

using AddCommand = std::function<void(CLI::App&, const app::AppOptions&)>;

inline CommandOutcome runCommand(const AddCommand& add, const app::AppOptions& options, std::vector<std::string> args,
                                 const std::string& input = "") {
  CLI::App cli;
  add(cli, options);
  args.insert(args.begin(), "nearmiss");
  std::vector<char*> argv;
  // The pointers refer into the strings of args, so args must not change from here until the parse
  // is done.
  for (auto& a : args) argv.push_back(a.data());

  std::istringstream in(input);
  std::ostringstream out, err;
  auto* oldIn = std::cin.rdbuf(in.rdbuf());
  auto* oldOut = std::cout.rdbuf(out.rdbuf());
  auto* oldErr = std::cerr.rdbuf(err.rdbuf());
  CommandOutcome outcome;
  try {
    cli.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::Error& e) {
    outcome.exitCode = e.get_exit_code();
  }
  // The old buffers go back before the local string streams are destroyed; otherwise the standard
  // streams would point at dead buffers.
  std::cin.rdbuf(oldIn);
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

}  // namespace nm::test
