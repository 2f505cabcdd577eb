#pragma once
// A networked view: the identity through which an object's remote calls and per-tick stream travel.
// Views placed in scene data have fixed numbers below kFirstCreatedViewId and belong to the master client;
// views of created objects carry the number and owner the service gave them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/net/net_stream.h"
#include "platform/net/net_value.h"
#include "platform/net/protocol.h"

namespace nm::net {

class NetClient;

struct RpcInfo {
  std::int32_t senderPlayer = 0;
};

using RpcHandler = std::function<void(const std::vector<NetValue>& args, const RpcInfo& info)>;
using StreamHandler = std::function<void(NetStream& stream)>;

class NetView {
public:
  explicit NetView(std::int32_t viewId, std::int32_t ownerPlayer = 0) : viewId_(viewId), ownerPlayer_(ownerPlayer) {}
  ~NetView();
  NetView(const NetView&) = delete;
  NetView& operator=(const NetView&) = delete;

  std::int32_t viewId() const { return viewId_; }
  // 0 for a scene view.
  std::int32_t ownerPlayer() const { return ownerPlayer_; }
  // The view belongs to this client: it created the object, or it is the master client for a scene view.
  // False while not attached or not in a room.
  bool isOwnedHere() const;
  bool attached() const { return client_ != nullptr; }

  // Runs on every serialization tick while attached and in a room: writing when mine, reading when a
  // record from the owner arrives.
  void setStreamHandler(StreamHandler handler) { stream_ = std::move(handler); }
  void setRpcHandler(std::string name, RpcHandler handler) { rpcs_.insert_or_assign(std::move(name), std::move(handler)); }

  // Sends a remote call by name through this view. False when not attached or not in a room.
  bool rpc(std::string_view name, RpcTarget target, std::vector<NetValue> args = {});

private:
  friend class NetClient;

  std::int32_t viewId_;
  std::int32_t ownerPlayer_;
  NetClient* client_ = nullptr;
  StreamHandler stream_;
  std::unordered_map<std::string, RpcHandler> rpcs_;
};

}  // namespace nm::net
