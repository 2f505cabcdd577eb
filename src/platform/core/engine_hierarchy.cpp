// Hierarchy bookkeeping and copying objects.

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {

std::vector<GameObject*>& Engine::rootsFor(const GameObject& object) {
  return object.isAsset() ? assetRoots_ : roots_;
}

// Leaves the transform in no sibling list, so the caller has to link it again or drop the object.
void Engine::detachFromParent(Transform& t) {
  if (t.parent_) {
    std::erase(t.parent_->children_, &t);
    t.parent_ = nullptr;
  } else {
    std::erase(rootsFor(*t.owner_), t.owner_);
  }
}

// First pass of instantiate: copies the objects without their components and records which slot of
// the copy stands for which original. A parent's pair is pushed before its children's.
GameObject& Engine::cloneTree(const GameObject& original, Transform* parent, std::vector<ClonePair>& pairs) {
  GameObject& copy = makeObject(original.name_, parent ? parent->owner_ : nullptr, Residence::Scene);
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.activeSelf_ = original.activeSelf_;
  copy.activeInHierarchy_ = false;  // woken once the whole copy exists
  copy.transform_.localPosition_ = original.transform_.localPosition_;
  copy.transform_.localRotation_ = original.transform_.localRotation_;
  copy.transform_.localScale_ = original.transform_.localScale_;
  copy.components_.reserve(original.components_.size());
  copy.transform_.children_.reserve(original.transform_.children_.size());
  pairs.push_back({&original, &copy});
  SlotTable::addRemap(SlotTable::refOf(original), SlotTable::refOf(copy));
  for (const auto& c : original.components_) {
    if (c->dead_) continue;
    // The slot is reserved before the component exists, so a handle to a component copied later
    // can already be remapped.
    SlotTable::addRemap(SlotTable::refOf(*c), SlotTable::reserve());
  }
  for (const Transform* child : original.transform_.children_) cloneTree(*child->owner_, &copy.transform_, pairs);
  return copy;
}

GameObject& Engine::instantiate(const GameObject& original, Transform* parent) {
  // The world pose is read from the original and applied after parenting, so the copy keeps it
  // under a different parent.
  const Vector3 position = original.transform_.position();
  const Quaternion rotation = original.transform_.rotation();
  return instantiate(original, position, rotation, parent);
}

GameObject& Engine::instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  // Holds back awakes until this function returns, when the whole copy is linked, posed and
  // registered.
  SceneBuild build(*this);
  SlotTable::beginRemap();
  // Every object of the copy beside its original, parents before children.
  std::vector<ClonePair> pairs;
  GameObject& copy = cloneTree(original, parent, pairs);
  copy.name_ += "(Clone)";

  // Second pass: copy the components now that every slot of the copy is known, so handles remap.
  for (const ClonePair& p : pairs) {
    for (const auto& from : p.from->components_) {
      const Component& c = *from;
      // Must skip the same components as cloneTree, which reserved no slot for dead ones.
      if (c.dead_) continue;
      const SlotRef reserved = SlotTable::remapped(SlotTable::refOf(c));
      if (!c.clone_) {
        logError(c.typeName() + " on \"" + p.from->name() + "\" cannot be copied; the copy goes without it");
        continue;
      }
      std::unique_ptr<Component> dup = c.clone_(c);
      // The copy constructor leaves these four at their defaults, so they are filled in from the
      // original and the new owner.
      dup->object_ = p.to;
      dup->clone_ = c.clone_;
      dup->type_ = c.type_;
      dup->overrides_ = c.overrides_;
      SlotTable::attach(reserved, *dup);
      p.to->components_.push_back(std::move(dup));
    }
  }
  SlotTable::endRemap();

  copy.transform_.setPosition(position);
  copy.transform_.setRotation(rotation);
  for (const ClonePair& p : pairs) {
    // Registered only after every component of every copied object is in place.
    for (const auto& c : p.to->components_) registerComponent(*c);
  }
  // cloneTree left the copies inactive; this activates them according to their own flags and the
  // parent. The awakes still wait for build to end.
  refreshActive(copy);
  return copy;
}

}  // namespace nm
