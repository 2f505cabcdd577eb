#include "commands.h"

namespace nm::app {

void addPrefsCommand(CLI::App&, const AppOptions&) {}

}  // namespace nm::app
