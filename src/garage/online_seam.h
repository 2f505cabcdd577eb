#pragma once
// What the cars ask of online play: whether this phone is in a room, whether a car's networked view
// belongs to this phone, and the custom properties of the player who owns the car. The online subsystem
// installs its own seam as an engine system; until then, and in every engine without one, the answers are
// those of a phone that is offline.

#include "platform/core/engine_system.h"
#include "platform/net/net_value.h"

namespace nm {

class Engine;
class NetworkedView;

class OnlineSeam : public EngineSystem {
public:
  // The seam installed in engine (the first system derived from OnlineSeam), or the offline one.
  static const OnlineSeam& of(const Engine& engine);

  // Offline: false.
  virtual bool inRoom() const { return false; }
  // Whether the car with this view (null: the car has none) is the local player's. Offline every car is.
  virtual bool isMine(const NetworkedView* /*view*/) const { return !inRoom(); }
  // The custom properties of the player who owns the car; null when unknown (always offline).
  virtual const net::PropertyTable* ownerProperties(const NetworkedView* view) const;
};

}  // namespace nm
