#pragma once
// Scene objects: a name, tag, layer, own active flag, a transform and ordered components. Objects are made
// and destroyed through the Engine; the engine owns them, code keeps Handle<GameObject>.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object_pool.h"
#include "platform/core/operation.h"
#include "platform/core/transform.h"

namespace nm {

// Where an object lives: in the loaded scene, kept across scene loads, or an asset (a prefab that is never
// updated and survives loads; it is only read and copied).
enum class Residence : std::uint8_t { Scene, Kept, Asset };

class GameObject final : public Referable {
public:
  GameObject(Engine& engine, std::string name, Residence residence);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  // Objects live in the object pool.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;

  Engine& engine() const { return *engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activation changes reach the components at once (onEnable / onDisable) and stop the routines of
  // objects that become inactive.
  void setActive(bool active);

  Residence residence() const { return residence_; }
  bool isAsset() const { return residence_ == Residence::Asset; }
  bool destroyPending() const { return destroyPending_; }

  // Adds a component built from args; on an active object it wakes at once (outside a scene build).
  template <class T, class... Args>
  T& addComponent(Args&&... args);

  // Lookup in component order. The InChildren forms search this object first, then its descendants
  // depth first; they skip inactive objects unless includeInactive. InParent searches this object and
  // then its ancestors.
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;

  const object_pool::Vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the operation on every component that declares it; inactive objects receive nothing. Returns
  // whether any component had it.
  bool sendMessage(std::string_view operation, const OperationArg& arg = {});
  // The same on this object and all its active descendants.
  bool broadcastMessage(std::string_view operation, const OperationArg& arg = {});

private:
  friend class Engine;
  friend class Transform;

  using CloneFn = std::unique_ptr<Component> (*)(const Component&);
  template <class T>
  static std::unique_ptr<Component> cloneAs(const Component& c) {
    return std::make_unique<T>(static_cast<const T&>(c));
  }
  template <class T>
  static std::uint16_t overridesOf();
  Component& attach(std::unique_ptr<Component> component, CloneFn clone, std::uint32_t type, std::uint16_t overrides);

  // Lookups ask every component whether it is a T: each class's answer is found by one dynamic_cast and
  // kept, so a scan of the scene costs a table read per component.
  static std::uint32_t nextComponentType();
  template <class T>
  static std::uint32_t componentTypeOf();
  template <class T>
  static T* as(Component& c);
  // By class number: 0 not asked yet, 1 a T, 2 not a T.
  template <class T>
  static std::vector<std::uint8_t>& answersFor();

  Engine* engine_;
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  Residence residence_;
  std::uint64_t made_ = 0;  // creation order, for searches that walk the hierarchy
  object_pool::Vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----

template <class T>
std::uint16_t GameObject::overridesOf() {
  std::uint16_t bits = 0;
  if constexpr (!std::is_same_v<decltype(&T::update), decltype(&Component::update)>) bits |= callback::kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), decltype(&Component::fixedUpdate)>)
    bits |= callback::kFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::lateUpdate), decltype(&Component::lateUpdate)>)
    bits |= callback::kLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::afterRender), decltype(&Component::afterRender)>)
    bits |= callback::kAfterRender;
  return bits;
}

template <class T>
std::uint32_t GameObject::componentTypeOf() {
  static const std::uint32_t type = nextComponentType();
  return type;
}

template <class T>
std::vector<std::uint8_t>& GameObject::answersFor() {
  static std::vector<std::uint8_t> answers;
  return answers;
}

template <class T>
T* GameObject::as(Component& c) {
  std::vector<std::uint8_t>& answers = answersFor<T>();
  if (c.type_ == 0) return dynamic_cast<T*>(&c);
  if (c.type_ >= answers.size()) answers.resize(c.type_ + 1, 0);
  std::uint8_t& answer = answers[c.type_];
  if (answer == 2) return nullptr;
  T* t = dynamic_cast<T*>(&c);
  answer = t ? 1 : 2;
  return t;
}

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from nm::Component");
  CloneFn clone = nullptr;
  if constexpr (std::is_copy_constructible_v<T>) clone = &cloneAs<T>;
  return static_cast<T&>(
      attach(std::make_unique<T>(std::forward<Args>(args)...), clone, componentTypeOf<T>(), overridesOf<T>()));
}

template <class T>
T* GameObject::getComponent() const {
  for (const auto& c : components_) {
    if (c->dead_) continue;
    if (T* t = as<T>(*c)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> found;
  for (const auto& c : components_) {
    if (c->dead_) continue;
    if (T* t = as<T>(*c)) found.push_back(t);
  }
  return found;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !isAsset()) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (Transform* child : transform_.children()) {
    if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  if (!includeInactive && !activeInHierarchy_ && !isAsset()) return found;
  found = getComponents<T>();
  for (Transform* child : transform_.children()) {
    auto more = child->gameObject().getComponentsInChildren<T>(includeInactive);
    found.insert(found.end(), more.begin(), more.end());
  }
  return found;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (T* found = t->gameObject().getComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

}  // namespace nm
