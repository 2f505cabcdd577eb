// Waking, enabling, disabling and destroying components and objects.

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {

// Components of assets are neither counted, listed nor woken. The census is indexed by component
// type number and grows on demand: type 5 with a census of 3 entries resizes it to 6. A component
// joins a callback list only if its override bit is set.
void Engine::registerComponent(Component& c) {
  if (c.object_->isAsset()) return;
  if (c.type_ >= census_.size()) census_.resize(c.type_ + 1, 0);
  ++census_[c.type_];
  if (c.overrides_ & callback::kUpdate) updateList_.push_back(&c);
  if (c.overrides_ & callback::kFixedUpdate) fixedList_.push_back(&c);
  if (c.overrides_ & callback::kLateUpdate) lateList_.push_back(&c);
  if (c.overrides_ & callback::kAfterRender) renderList_.push_back(&c);
  // Comes last because awake may run inside this call and add more components, which then stand
  // behind this one in the lists.
  refreshComponent(c);
}

// Brings one component in line with its object and its own flags. It wakes the component once,
// then calls onEnable or onDisable only if the wanted state differs from the recorded one, so a
// repeated call without a change does nothing.
void Engine::refreshComponent(Component& c) {
  GameObject& o = *c.object_;
  if (c.dead_ || o.isAsset()) return;
  if (o.activeInHierarchy_ && !c.awoken_) {
    if (deferDepth_ > 0) {
      if (!c.awakeQueued_) {
        c.awakeQueued_ = true;
        pendingAwake_.push_back(&c);
      }
      // Leaving here also holds back onEnable, which must not run before awake.
      return;
    }
    // Set before the callback, so that an awake that leads back here does not run a second time.
    c.awoken_ = true;
    guarded(&c, "awake", [&] { c.awake(); });
  }
  // Worked out after awake, which may have changed these flags. A pending destroy forces the
  // result to false, and that is how finishDestroy gets onDisable called.
  const bool want = c.awoken_ && c.enabled_ && o.activeInHierarchy_ && !c.destroyPending_;
  if (want == c.activeAndEnabled_) return;
  c.activeAndEnabled_ = want;
  if (want) {
    guarded(&c, "onEnable", [&] { c.onEnable(); });
    // Start is only queued here and runs in runStarts. The flag keeps a component that is toggled
    // several times before then from being queued twice.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.push_back(&c);
    }
  } else {
    guarded(&c, "onDisable", [&] { c.onDisable(); });
  }
}

void Engine::refreshActive(GameObject& o) {
  const Transform* parent = o.transform_.parent_;
  const bool active = !o.isAsset() && o.activeSelf_ && !o.destroyPending_ &&
                      (!parent || parent->owner_->activeInHierarchy_);
  // Descendants depend on this object only through this flag, so an unchanged value ends the walk.
  // A child's own active flag can still keep it inactive under an active parent.
  if (active == o.activeInHierarchy_) return;
  o.activeInHierarchy_ = active;
  if (!active) {
    for (const auto& c : o.components_) stopRoutines(*c);
  }
  // Callbacks may add components or children: iterate by index over what exists now.
  const std::size_t componentCount = o.components_.size();
  for (std::size_t i = 0; i < componentCount && i < o.components_.size(); ++i) refreshComponent(*o.components_[i]);
  const object_pool::Vector<Transform*> children = o.transform_.children_;
  for (Transform* child : children) {
    if (SlotTable::resolve(SlotTable::refOf(*child->owner_))) refreshActive(*child->owner_);
  }
}

void Engine::endDeferral() {
  // Only the outermost end drains the queue. The depth is already 0 by then, so refreshComponent
  // wakes components directly.
  if (--deferDepth_ > 0) return;
  // Taken batch by batch: an awake that copies an object ends a nested deferral, which must wake only
  // what that copy made, never this batch again.
  while (!pendingAwake_.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingAwake_);
    // Lowered for the whole batch before the first awake, so a nested deferral can queue a
    // component that is still waiting here. Its later turn in this batch then finds it awoken.
    for (Component* c : batch) c->awakeQueued_ = false;
    for (Component* c : batch) refreshComponent(*c);
    // The list keeps its room for the next copy.
    batch.clear();
    if (pendingAwake_.empty()) pendingAwake_.swap(batch);
  }
}

void Engine::runStarts() {
  if (pendingStart_.empty()) return;
  std::vector<Component*> batch;
  batch.swap(pendingStart_);
  // Lowered first, so that refreshComponent can queue a component again if it is disabled before
  // its turn. If it is re-enabled in time and starts in this batch, the started_ check drops the
  // second entry.
  for (Component* c : batch) c->startQueued_ = false;
  for (Component* c : batch) {
    if (c->dead_ || c->started_) continue;
    if (!c->activeAndEnabled_) continue;  // queued again when it is enabled again
    c->started_ = true;
    guarded(c, "start", [&] { c->start(); });
  }
}

// Marks the whole subtree at once but queues only its root; the callbacks and the removal wait for
// endOfFrame. activeInHierarchy_ stays as it is until then.
void Engine::destroy(GameObject& object) {
  if (object.isAsset()) {
    logError("destroying the asset \"" + object.name() + "\" is not allowed");
    return;
  }
  if (object.destroyPending_) return;
  std::vector<Transform*> stack{&object.transform_};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->owner_->destroyPending_ = true;
    for (const auto& c : t->owner_->components_) c->destroyPending_ = true;  // no callbacks but the last ones
    stack.insert(stack.end(), t->children_.begin(), t->children_.end());
  }
  destroyQueue_.push_back(&object);
}

void Engine::destroy(GameObject& object, float delaySeconds) {
  if (delaySeconds <= 0) {
    destroy(object);
    return;
  }
  // A handle is kept because the object may be gone before the time comes. The due time counts
  // scaled time: a delay of 2.5 at time 10 falls due at the first frame end where time_ reaches
  // 12.5.
  delayedDestroys_.push_back(DelayedDestroy{Handle<GameObject>(object), time_ + delaySeconds});
}

void Engine::destroy(Component& component) {
  if (component.destroyPending_ || component.dead_ || component.object_->isAsset()) return;
  component.destroyPending_ = true;
  componentDestroyQueue_.push_back(&component);
}

void Engine::destroyNow(GameObject& object) {
  // Disable the whole subtree first, then destroy it children first.
  object.destroyPending_ = true;
  // The pending flag set above makes this object inactive, so the onDisable calls reach the
  // subtree before the first onDestroy.
  refreshActive(object);
  finishDestroy(object);
  detachFromParent(object.transform_);
}

// Works depth first: with C under B under A, the components of C die first, then those of B, then
// those of A.
void Engine::finishDestroy(GameObject& object) {
  const object_pool::Vector<Transform*> children = object.transform_.children_;
  for (Transform* child : children) {
    child->owner_->destroyPending_ = true;
    finishDestroy(*child->owner_);
  }
  for (const auto& c : object.components_) {
    if (!c->dead_) finishDestroy(*c);
  }
  somethingDied_ = true;
}

// The order matters: onDisable, if the component was active, then its routines and invokes end,
// then onDestroy, which is skipped for a component that never woke. The memory stays until
// purgeDead, so raw pointers in the lists remain valid for now.
void Engine::finishDestroy(Component& c) {
  c.destroyPending_ = true;
  refreshComponent(c);
  stopRoutines(c);
  for (InvokeEntry& inv : invokes_) {
    if (inv.owner == &c) inv.cancelled = true;
  }
  if (c.awoken_) guarded(&c, "onDestroy", [&] { c.onDestroy(); });
  c.dead_ = true;
  if (c.type_ < census_.size() && census_[c.type_] > 0) --census_[c.type_];
  somethingDied_ = true;
}

void Engine::endOfFrame() {
  // The index stays put after an erase, because the next entry has moved into its place.
  for (std::size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].due <= time_) {
      if (GameObject* o = delayedDestroys_[i].object.get()) destroy(*o);
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // onDestroy callbacks may destroy more: loop until quiet.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> components;
    components.swap(componentDestroyQueue_);
    for (Component* c : components) {
      if (!c->dead_) finishDestroy(*c);
    }
    std::vector<GameObject*> objects;
    objects.swap(destroyQueue_);
    for (GameObject* o : objects) destroyNow(*o);
  }
  if (pendingScene_ >= 0) {
    const int scene = pendingScene_;
    // Reset before the swap, so that a scene requested while the new one is being built is kept
    // for the next frame.
    pendingScene_ = -1;
    swapScene(scene);
  }
  advanceAsyncLoads();
  purgeDead();
}

void Engine::purgeDead() {
  std::erase_if(routines_, [](RoutineEntry& r) {
    if (!r.stopped) return false;
    r.handle.destroy();
    return true;
  });
  // Routines and invokes can end without a death, so they are cleared before the early return.
  std::erase_if(invokes_, [](const InvokeEntry& inv) { return inv.cancelled; });
  if (!somethingDied_) return;
  somethingDied_ = false;
  auto dead = [](const Component* c) { return c->dead_; };
  // The lists hold plain pointers and must drop the dead before the owning objects free them
  // below.
  std::erase_if(updateList_, dead);
  std::erase_if(fixedList_, dead);
  std::erase_if(lateList_, dead);
  std::erase_if(renderList_, dead);
  std::erase_if(pendingStart_, dead);
  std::erase_if(pendingAwake_, dead);
  for (auto& o : objects_) {
    if (o->destroyPending_ && !o->isAsset()) continue;
    std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->dead_; });
  }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) {
    // Being marked is not enough: an object stays while one of its components is alive and still
    // waits for finishDestroy.
    if (!o->destroyPending_) return false;
    bool allDead = std::all_of(o->components_.begin(), o->components_.end(), [](const auto& c) { return c->dead_; });
    return allDead;
  });
}

}  // namespace nm
