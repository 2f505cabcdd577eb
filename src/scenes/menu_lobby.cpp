#include "scenes/menu_kit.h"

namespace nm::scenes {

// Nothing yet: the lobby is built with the online game.
void buildLobby(Menu&) {}

}  // namespace nm::scenes
