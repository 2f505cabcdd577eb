/*
 * Keeps a car's pose in step between two phones. start settles isMine_ and installs the stream and
 * name handlers; after that SerializeState either writes the pose or stores the received one in
 * position, rotation and angularVelocity, and update moves the opponent's car towards those
 * targets. Writing and reading share one field order, position, rotation, spin, and a change to
 * one side needs the same change to the other.
 */
#include "online/zefro_car_script_manager.h"

#include "foundation/network_keys.h"
#include "garage/kb_mod_applier.h"
#include "garage/networked_view.h"
#include "online/online_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/net/net_view.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/dv_car_controller.h"
#include "race/kb_player_handler.h"

namespace nm {
namespace {

// Multiplied by the frame time to give the share of the gap closed in that frame: 0.02 s closes
// 0.2 of it, and from 0.1 s on the whole gap is closed.
constexpr float kPoseRate = 10;
// Closes a tenth of the spin gap on each update: from 0 towards 10 the first steps give 1 and 1.9.
constexpr float kSpinFraction = 0.1f;

net::NetVector3 toNet(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 fromNet(net::NetVector3 v) { return {v.x, v.y, v.z}; }

}  // namespace

void ZefroCarScriptManager::start() {
  OnlineSystem* online = OnlineSystem::of(engine());
  const NetworkedView* identity = m_View.get();
  isMine_ = OnlineSeam::of(engine()).isMine(identity);
  net::NetView* view = online && identity ? online->view(identity->viewId) : nullptr;
  if (view) {
    // The view belongs to OnlineSystem and can outlast this scene's car, so the handlers go
    // through a handle instead of capturing this.
    const Handle<ZefroCarScriptManager> self(*this);
    view->setStreamHandler([self](net::NetStream& stream) {
      if (ZefroCarScriptManager* live = self.get()) live->SerializeState(stream);
    });
    view->setRpcHandler(std::string(netkeys::kSetName), [self](const std::vector<net::NetValue>& args, const net::RpcInfo&) {
      ZefroCarScriptManager* live = self.get();
      if (!live) return;
      live->SetName(!args.empty() ? args.front().toText() : std::string());
    });
  }
  // Comes after the handlers are installed, since the opponent's car needs them too and this
  // branch returns.
  if (!isMine_) {
    stripOpponentsCar();
    return;
  }
  // Past this check online is also known to be set, because view is non-null only when it is.
  if (!view) {
    logWarning(gameObject().name() + ": the car has no network view here; its name is not announced");
    return;
  }
  const auto& local = online->client().localPlayer().customProperties;
  const auto name = local.find(netkeys::kName);
  view->rpc(netkeys::kSetName, net::RpcTarget::AllKept,
            {net::NetValue(name != local.end() ? name->second.toText() : std::string())});
}

void ZefroCarScriptManager::stripOpponentsCar() {
  GameObject& car = gameObject();
  // Each group is gathered first and then acted on through its handles, so an entry that has died
  // in the meantime is skipped.
  if (auto* handler = car.getComponent<KB_PlayerHandler>()) disabledComponents.emplace_back(handler);
  if (auto* applier = car.getComponent<KB_ModApplier>()) disabledComponents.emplace_back(applier);
  if (auto* controller = car.getComponent<DV_CarController>()) disabledComponents.emplace_back(controller);
  if (Transform* camera = transform().find(kTpsCameraName)) disabledObjects.emplace_back(camera->gameObject());
  for (const Handle<Component>& component : disabledComponents) {
    if (Component* live = component.get()) engine().destroy(*live);
  }
  // Keeps physics from moving the body against the poses that update writes.
  if (Rigidbody* body = rBody.get()) body->setConstraints(RigidbodyConstraints::FreezeAll);
  for (Collider* collider : car.getComponentsInChildren<Collider>()) disablingColliders.emplace_back(collider);
  for (const Handle<Collider>& collider : disablingColliders) {
    if (Collider* live = collider.get()) live->setEnabled(false);
  }
  // Only the local car's camera may follow the road.
  for (const Handle<GameObject>& object : disabledObjects) {
    if (GameObject* live = object.get()) live->setActive(false);
  }
}

void ZefroCarScriptManager::SerializeState(net::NetStream& stream) {
  if (stream.isWriting()) {
    stream.sendNext(toNet(transform().position()));
    const Quaternion q = transform().rotation();
    stream.sendNext(net::NetQuaternion{q.x, q.y, q.z, q.w});
    // A car without a body sends zero spin, so the record still has its three fields.
    const Rigidbody* body = rBody.get();
    stream.sendNext(toNet(body ? body->angularVelocity() : Vector3{}));
    return;
  }
  ++recordsReceived;
  net::NetVector3 at;
  // Fields are stored as they are read: a record that ends early updates the leading ones and
  // leaves the others at their previous values.
  if (!stream.receiveNext(at)) return;
  position = fromNet(at);
  net::NetQuaternion turn;
  if (!stream.receiveNext(turn)) return;
  rotation = {turn.x, turn.y, turn.z, turn.w};
  net::NetVector3 spin;
  if (!stream.receiveNext(spin)) return;
  angularVelocity = fromNet(spin);
}

void ZefroCarScriptManager::SetName(const std::string&) {}

void ZefroCarScriptManager::update() {
  if (isMine_) return;
  const float t = clamp01(engine().deltaTime() * kPoseRate);
  Transform& pose = transform();
  const Vector3 current = pose.position();
  // With t at 0.2, an x of 10 and a target of 20, the car moves to 12.
  pose.setPosition(current + (position - current) * t);
  pose.setRotation(Quaternion::lerp(pose.rotation(), rotation, t));
  if (Rigidbody* body = rBody.get()) {
    const Vector3 spin = body->angularVelocity();
    body->setAngularVelocity(spin + (angularVelocity - spin) * kSpinFraction);
  }
}

}  // namespace nm
