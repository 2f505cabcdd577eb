/*
 * Shared building blocks for the physics tests. A test describes a box with BoxDef, makeBox turns
 * it into an object in the engine, and a ContactLog added to that object collects its callbacks in
 * order while stepFrames advances time. The tests then compare the log's entries.
 */
#pragma once
// Small scenes for the physics tests: boxes with or without bodies, and a component that records the
// contact callbacks it receives.

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"

namespace nm::test {

// Designated initializers must follow the order of these fields, so moving one breaks the tests
// that name them.
struct BoxDef {
  std::string name;
  Vector3 position{};
  Vector3 size{1, 1, 1};
  bool body = true;
  bool trigger = false;
  bool gravity = false;
  int layer = 0;
};

inline GameObject& makeBox(Engine& engine, const BoxDef& def) {
  GameObject& o = engine.create(ObjectDef{.name = def.name, .layer = def.layer, .localPosition = def.position});
  auto& box = o.addComponent<BoxCollider>();
  box.setSize(def.size);
  box.setTrigger(def.trigger);
  if (def.body) o.addComponent<Rigidbody>().setUseGravity(def.gravity);
  return o;
}

struct ContactEntry {
  std::string what;   // "collision", "enter", "stay", "exit"
  std::string other;  // the other collider's object
  // Stays zero for trigger entries, which have no impact speed.
  Vector3 relativeVelocity{};
  std::uint64_t frame = 0;
};

class ContactLog : public Component {
public:
  void onCollisionEnter(const Collision& c) override {
    entries.push_back({"collision", c.gameObject->name(), c.relativeVelocity, engine().frameCount()});
    // Overwritten by each collision, so it describes the latest one, while entries keeps them all.
    lastCollision = c;
  }
  void onTriggerEnter(Collider& other) override { note("enter", other); }
  void onTriggerStay(Collider& other) override { note("stay", other); }
  void onTriggerExit(Collider& other) override { note("exit", other); }

  int count(std::string_view what) const {
    int n = 0;
    for (const auto& e : entries) n += e.what == what;
    return n;
  }

  std::vector<ContactEntry> entries;
  Collision lastCollision;

private:
  void note(const char* what, Collider& other) {
    entries.push_back({what, other.gameObject().name(), {}, engine().frameCount()});
  }
};

// Each frame advances by exactly one fixed step, which lets tests work out positions as speed *
// step * frames.
inline void stepFrames(Engine& engine, int frames) {
  for (int i = 0; i < frames; ++i) engine.step(Engine::kFixedDeltaTime);
}

}  // namespace nm::test
