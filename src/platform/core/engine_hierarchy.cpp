// Hierarchy bookkeeping and copying objects.

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {

// Unhooks objects from the list that holds them and copies whole object trees. A copy takes two
// passes: cloneTree makes the objects and reserves a slot for each live component, then
// instantiate clones the components into those slots. The remap table joins the passes, so it
// stays open until the last component is attached. Pose, registration and activation follow, in
// that order.
std::vector<GameObject*>& Engine::rootsFor(const GameObject& object) {
  return object.isAsset() ? assetRoots_ : roots_;
}

// Leaves the object in neither a child list nor a root list; losing a parent does not make it a
// root.
void Engine::detachFromParent(Transform& t) {
  if (t.parent_) {
    std::erase(t.parent_->children_, &t);
    t.parent_ = nullptr;
  } else {
    std::erase(rootsFor(*t.owner_), t.owner_);
  }
}

// Copies children in their original order, because instantiate later pairs the two trees by child
// index.
GameObject& Engine::cloneTree(const GameObject& original, Transform* parent) {
  GameObject& copy = makeObject(original.name_, parent ? parent->owner_ : nullptr, Residence::Scene);
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.activeSelf_ = original.activeSelf_;
  copy.activeInHierarchy_ = false;  // woken once the whole copy exists
  copy.transform_.localPosition_ = original.transform_.localPosition_;
  copy.transform_.localRotation_ = original.transform_.localRotation_;
  copy.transform_.localScale_ = original.transform_.localScale_;
  SlotTable::addRemap(SlotTable::refOf(original), SlotTable::refOf(copy));
  for (std::size_t i = 0; i < original.components_.size(); ++i) {
    const Component& c = *original.components_[i];
    if (c.dead_) continue;
    // The slot is reserved before the component exists, so a component cloned early can refer to
    // one cloned later.
    SlotTable::addRemap(SlotTable::refOf(c), SlotTable::reserve());
  }
  for (const Transform* child : original.transform_.children_) cloneTree(*child->owner_, &copy.transform_);
  return copy;
}

GameObject& Engine::instantiate(const GameObject& original, Transform* parent) {
  const Vector3 position = original.transform_.position();
  const Quaternion rotation = original.transform_.rotation();
  return instantiate(original, position, rotation, parent);
}

GameObject& Engine::instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  SceneBuild build(*this);
  SlotTable::beginRemap();
  GameObject& copy = cloneTree(original, parent);
  copy.name_ += "(Clone)";

  // Second pass: copy the components now that every slot of the copy is known, so handles remap.
  struct Pair {
    const GameObject* from;
    GameObject* to;
  };
  std::vector<Pair> pairs;
  std::vector<const Transform*> stackFrom{&original.transform_};
  std::vector<Transform*> stackTo{&copy.transform_};
  while (!stackFrom.empty()) {
    const Transform* f = stackFrom.back();
    Transform* t = stackTo.back();
    stackFrom.pop_back();
    stackTo.pop_back();
    pairs.push_back({f->owner_, t->owner_});
    // Pushed last to first so they pop first to last: a root A with children B and C gives A, B,
    // B's descendants, C. Components are registered in that order too.
    for (std::size_t i = f->children_.size(); i-- > 0;) {
      stackFrom.push_back(f->children_[i]);
      stackTo.push_back(t->children_[i]);
    }
  }
  for (const Pair& p : pairs) {
    for (std::size_t i = 0; i < p.from->components_.size(); ++i) {
      const Component& c = *p.from->components_[i];
      // Must skip the same components as cloneTree, which reserved no slot for dead ones.
      if (c.dead_) continue;
      const SlotRef reserved = SlotTable::remapped(SlotTable::refOf(c));
      GameObject::CloneFn clone = p.from->cloneFns_[i];
      if (!clone) {
        logError(c.typeName() + " on \"" + p.from->name() + "\" cannot be copied; the copy goes without it");
        continue;
      }
      std::unique_ptr<Component> dup = clone(c);
      dup->object_ = p.to;
      dup->overrides_ = c.overrides_;
      SlotTable::attach(reserved, *dup);
      p.to->components_.push_back(std::move(dup));
      // Grows together with components_, since both are read with one index when the copy is
      // itself copied.
      p.to->cloneFns_.push_back(clone);
    }
  }
  SlotTable::endRemap();

  copy.transform_.setPosition(position);
  copy.transform_.setRotation(rotation);
  for (const Pair& p : pairs) {
    // The copy is still inactive here, so this fills the callback lists but queues no awake;
    // refreshActive does that afterwards, with the pose in place.
    for (const auto& c : p.to->components_) registerComponent(*c);
  }
  refreshActive(copy);
  return copy;
}

}  // namespace nm
