/*
 * Reports a failure on stderr and then throws, so the stack unwinds to the top level.
 */
#include "command_failure.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace nm::app {

void failCommand(std::string_view command, std::string_view message, int code) {
  std::cerr << "nearmiss " << command << ": " << message << "\n";
  throw CLI::RuntimeError(code);
}

}  // namespace nm::app
