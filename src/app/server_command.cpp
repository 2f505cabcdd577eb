#include "commands.h"

namespace nm::app {

void addServerCommand(CLI::App&, const AppOptions&) {}

}  // namespace nm::app
