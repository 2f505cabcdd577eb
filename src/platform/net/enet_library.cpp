/*
 * Keeps the result of ENet's global start-up in a function-local static, so a failed attempt is
 * remembered and not repeated.
 */
#include "platform/net/enet_library.h"

#include <enet/enet.h>

#include <cstdlib>

#include "platform/core/log.h"

namespace nm::net {

bool ensureEnetInitialised() {
  static const bool ok = [] {
    if (enet_initialize() != 0) {
      logError("network: ENet could not be initialised");
      return false;
    }
    std::atexit(enet_deinitialize);
    return true;
  }();
  return ok;
}

}  // namespace nm::net
