#pragma once
// How a command gives up: one line on stderr naming it ("nearmiss race: ..."), then CLI::RuntimeError with
// its exit code, which the top level turns into the process's status.

#include <string_view>

namespace nm::app {

[[noreturn]] void failCommand(std::string_view command, std::string_view message, int code = 1);

}  // namespace nm::app
