#pragma once
// The networked synchronizer on a player car of an online race. On the phone that owns the car it streams
// the car's world position, rotation and spin on every serialization tick and announces the player's name
// once; on the other phone it strips the car of its driving, scoring and dressing components, freezes its
// body, switches off its colliders and its "TPS Camera", and eases it towards the last pose received.
//
// The role is decided once, at start, from the view's ownership. Main thread only: the stream handler and
// the remote call come from the online system's frame start.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/net/net_stream.h"

namespace nm {

class Collider;
class NetworkedView;
class Rigidbody;

class ZefroCarScriptManager : public Component {
public:
  static constexpr std::string_view kTpsCameraName = "TPS Camera";

  // Scene data.
  Handle<NetworkedView> m_View;
  Handle<Rigidbody> rBody;

  std::vector<Handle<Component>> disabledComponents;
  std::vector<Handle<GameObject>> disabledObjects;
  std::vector<Handle<Collider>> disablingColliders;
  Vector3 position{0, 0, 0};
  Quaternion rotation{0, 0, 0, 0};
  Vector3 angularVelocity{0, 0, 0};
  // State records read so far (the opponent's car only).
  int recordsReceived = 0;

  // The stream handler: writes the state record on the owner's phone, reads it on the other.
  void SerializeState(net::NetStream& stream);
  void SetName(const std::string& playerName);

  void start() override;
  void update() override;

private:
  void stripOpponentsCar();
  bool isMine_ = true;
};

}  // namespace nm
