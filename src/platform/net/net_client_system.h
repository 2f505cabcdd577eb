#pragma once
// Drives a NetClient from the engine's frame loop, so that its callbacks, remote calls and stream handlers
// reach components on the main thread at the start of every frame.

#include "platform/core/engine_system.h"
#include "platform/net/net_client.h"

namespace nm::net {

class NetClientSystem final : public EngineSystem {
public:
  // The client must outlive the system.
  explicit NetClientSystem(NetClient& client) : client_(client) {}

  void frameStarted(Engine&) override { client_.service(); }

private:
  NetClient& client_;
};

}  // namespace nm::net
