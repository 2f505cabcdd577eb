/*
 * Ties a scene object to the engine and to the slot table behind handles. An object binds its slot
 * when it is built, and each component is bound and stored before the engine hears of it. Messages
 * run over the components in order, and a broadcast then goes down through the children.
 */
#include "platform/core/game_object.h"

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object_pool.h"

namespace nm {

GameObject::GameObject(Engine& engine, std::string name, Residence residence)
    : engine_(&engine), transform_(*this), name_(std::move(name)), residence_(residence) {
  SlotTable::bind(*this);
}

GameObject::~GameObject() {
  // Components go first, while their object still exists.
  components_.clear();
}

void* GameObject::operator new(std::size_t size) { return object_pool::allocate(size); }

void GameObject::operator delete(void* block, std::size_t size) noexcept { object_pool::release(block, size); }

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0..31");
  layer_ = layer;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_->refreshActive(*this);
}

std::uint32_t GameObject::nextComponentType() {
  // Numbers begin at 1 because the lookup in as treats type 0 as not yet assigned.
  static std::uint32_t next = 1;
  return next++;
}

Component& GameObject::attach(std::unique_ptr<Component> component, CloneFn clone, std::uint32_t type,
                              std::uint16_t overrides) {
  Component& c = *component;
  c.object_ = this;
  c.clone_ = clone;
  c.type_ = type;
  c.overrides_ = overrides;
  SlotTable::bind(c);
  components_.push_back(std::move(component));
  // Must follow the steps above: the component may wake inside this call and already look up its
  // object or itself.
  engine_->registerComponent(c);
  return c;
}

bool GameObject::sendMessage(std::string_view operation, const OperationArg& arg) {
  if (!activeInHierarchy_) return false;
  bool any = false;
  // Components added by an operation do not get this message; the second test in the loop covers a
  // list that has shrunk.
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->dead_) continue;
    bool handled = false;
    try {
      // The result stays false if the operation throws, and the remaining components still get the
      // message.
      handled = c->callOperation(operation, arg);
    } catch (...) {
      // The description is built only on failure: messages are sent every frame.
      engine_->logFailure(c, "message \"" + std::string(operation) + "\"", std::current_exception());
    }
    any = any || handled;
  }
  return any;
}

bool GameObject::broadcastMessage(std::string_view operation, const OperationArg& arg) {
  if (!activeInHierarchy_) return false;
  bool any = sendMessage(operation, arg);
  const object_pool::Vector<Transform*> children = transform_.children();
  for (Transform* child : children) {
    // The call stands before the || so that children are reached even when a component has already
    // answered.
    if (SlotTable::resolve(SlotTable::refOf(child->gameObject()))) any = child->gameObject().broadcastMessage(operation, arg) || any;
  }
  return any;
}

}  // namespace nm
