#pragma once
// ENet's process-wide initialisation, done once on first use.

namespace nm::net {

// False (with a logged error) when ENet cannot be initialised.
bool ensureEnetInitialised();

}  // namespace nm::net
