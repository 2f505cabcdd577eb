#pragma once
// Components: behaviour attached to a GameObject and driven by the engine's callbacks.
//
// Callback order for one component (the engine's frame order is in engine.h):
//   awake        once, when the component first exists on an active object (deferred to the end of a scene
//                build or a copy, so that fields set by the builder are in place)
//   onEnable     right after awake, and whenever it becomes active and enabled again
//   start        once, before its first physics step or frame, at the start of the next frame
//   fixedUpdate  every physics step (0.02 s of scaled time), once started
//   update       every frame, once started
//   lateUpdate   every frame after every update, due routines and due invocations
//   afterRender  every frame after rendering (image effects)
//   onDisable    whenever it stops being active and enabled, and before onDestroy
//   onDestroy    once, at the end of the frame in which it or its object was destroyed (only if awoken)
//   onCollisionEnter / onTriggerEnter / onTriggerStay / onTriggerExit   after a physics step, from the
//                physics system, on active and enabled components of both objects
// Only callbacks a component overrides cost anything per frame. An exception thrown from any callback is
// caught by the engine, logged with the component's type and the callback's name, and the frame goes on.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/core/operation.h"
#include "platform/core/routine.h"

namespace nm {

class Engine;
class GameObject;
class Transform;
class Collider;
struct Collision;

namespace callback {
enum : std::uint16_t {
  kUpdate = 1 << 0,
  kFixedUpdate = 1 << 1,
  kLateUpdate = 1 << 2,
  kAfterRender = 1 << 3,
};
}  // namespace callback

class Component : public Referable {
public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  // Components live in the object pool.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void afterRender() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}

  // Runs the public operation called `name`; returns false when this component has none of that name.
  virtual bool callOperation(std::string_view name, const OperationArg& arg);

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, not an asset.
  bool isActiveAndEnabled() const { return activeAndEnabled_; }

  template <class T>
  T* getComponent() const;

  // Delayed routines: start runs the body at once up to its first wait. Routines end with their object's
  // deactivation or destruction.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Delayed invocations of callOperation(name) in scaled time; they stop when the component is destroyed.
  void invoke(std::string name, float delaySeconds);
  void invokeRepeating(std::string name, float firstDelaySeconds, float periodSeconds);
  void cancelInvoke();
  void cancelInvoke(std::string_view name);
  bool isInvoking(std::string_view name) const;

  // Demangled class name, for log lines.
  std::string typeName() const;

private:
  friend class Engine;
  friend class GameObject;

  GameObject* object_ = nullptr;
  // How a copy of the object copies this component; null for a component that cannot be copied.
  std::unique_ptr<Component> (*clone_)(const Component&) = nullptr;
  std::uint32_t type_ = 0;       // its class's number in the type checks of GameObject; 0 for none
  std::uint16_t overrides_ = 0;  // callback:: bits, set when the component is added
  bool enabled_ = true;
  bool activeAndEnabled_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool awakeQueued_ = false;  // in the engine's pending awakes
  bool startQueued_ = false;  // in the engine's pending starts
  bool destroyPending_ = false;
  bool dead_ = false;  // onDestroy ran; the engine drops it at the end of the frame
};

}  // namespace nm
