#pragma once
// What this executable is: the release version and the commit it was built from.

#include <string_view>

namespace nm::app {

std::string_view version();  // the project's version, e.g. "0.1.0"
std::string_view buildId();  // the source commit, "-dirty" when built with uncommitted changes, or "unknown"

}  // namespace nm::app
