/*
 * Creates and finds objects, keeps the pointer to the current engine that the time functions read,
 * and turns caught exceptions into log lines. Creation goes through makeObject, which settles
 * residence, sibling list and active state together; the lookups rely on these to pass over
 * assets, and also skip objects awaiting destruction. objects_ owns the objects, while roots_,
 * assetRoots_ and the transforms' children_ hold plain pointers to them.
 */
#include "platform/core/engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include "platform/core/log.h"

namespace nm {

namespace {
Engine* gCurrent = nullptr;
}  // namespace

Engine::Engine() {
  if (!gCurrent) gCurrent = this;
}

Engine::~Engine() {
  // Tear down as a quit does: every live object gets its disable and destroy callbacks.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    // Walked by index because a last callback may create objects and grow objects_; the reference
    // survives that, since each object sits behind its own unique_ptr.
    GameObject& o = *objects_[i];
    // Objects whose destroy is still pending go the same way: their last callbacks have not run yet.
    if (!o.isAsset() && !o.transform_.parent_) destroyNow(o);
  }
  for (RoutineEntry& r : routines_) r.stopped = true;
  purgeDead();
  objects_.clear();
  // Set before the systems go, so that system<T>() called while they are destroyed stores no
  // pointer to one of them. The objects went earlier, while the systems still existed.
  closing_ = true;
  systemByType_.clear();
  systems_.clear();
  if (gCurrent == this) gCurrent = nullptr;
}

std::size_t Engine::nextSystemType() {
  // One counter serves all types: each instantiation of system<T>() draws a number once and uses
  // it as its index into systemByType_.
  static std::atomic<std::size_t> next{0};
  return next++;
}

Engine& Engine::current() {
  if (!gCurrent) throw std::logic_error("no engine is running");
  return *gCurrent;
}

Engine* Engine::currentOrNull() { return gCurrent; }

namespace detail {
double scaledNow() { return Engine::current().time_; }
double realNow() { return Engine::current().realtime_; }
std::uint64_t frameNow() { return Engine::current().frameCount_; }
}  // namespace detail

GameObject& Engine::makeObject(std::string name, GameObject* parent, Residence residence) {
  // The parent decides: anything under an asset becomes an asset, and a scene object under a kept
  // parent becomes kept, so children added after keepAcrossLoads also survive a load.
  if (parent && parent->isAsset()) residence = Residence::Asset;
  if (parent && parent->residence() == Residence::Kept && residence == Residence::Scene) residence = Residence::Kept;
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), residence));
  GameObject& object = *objects_.back();
  // Rises with each object made; findObjectOfType compares it to return the earliest one although
  // it walks the hierarchy.
  object.made_ = objectsMade_++;
  if (parent) {
    // An object is listed either in its parent's children_ or in one of the root lists, never
    // both; detachFromParent relies on this.
    object.transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&object.transform_);
  } else {
    (residence == Residence::Asset ? assetRoots_ : roots_).push_back(&object);
  }
  object.activeInHierarchy_ =
      residence != Residence::Asset && (!parent || parent->activeInHierarchy_);
  return object;
}

GameObject& Engine::createObject(std::string name, GameObject* parent) {
  return makeObject(std::move(name), parent, Residence::Scene);
}

GameObject& Engine::create(ObjectDef def) {
  GameObject& o = createObject(std::move(def.name), def.parent);
  o.tag_ = std::move(def.tag);
  o.layer_ = def.layer;
  o.transform_.setLocalPosition(def.localPosition);
  // Most objects stand unturned: no angles to convert.
  const Vector3 angles = def.localEulerAngles;
  if (angles.x != 0 || angles.y != 0 || angles.z != 0) o.transform_.setLocalEulerAngles(angles);
  o.transform_.setLocalScale(def.localScale);
  if (!def.active) o.setActive(false);
  return o;
}

GameObject& Engine::createAsset(std::string name) { return makeObject(std::move(name), nullptr, Residence::Asset); }

void Engine::keepAcrossLoads(GameObject& object) {
  if (object.isAsset()) return;
  Transform* root = &object.transform_;
  while (root->parent_) root = root->parent_;
  if (root != &object.transform_) {
    logWarning("keepAcrossLoads only works for root objects; keeping the root of \"" + object.name() + "\"");
  }
  // Residence is stored per object, so the whole tree is marked, not just the root.
  std::vector<Transform*> stack{root};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->owner_->residence_ = Residence::Kept;
    stack.insert(stack.end(), t->children_.begin(), t->children_.end());
  }
}

GameObject* Engine::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view path = nameOrPath;
    // The search above found a slash, so path is not empty. "/A/B/C" becomes "A/B/C": the root
    // name is "A" and "B/C" is looked up beneath it. "/A" has no slash left and means the root
    // itself.
    if (path.front() == '/') path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : roots_) {
      if (root->name() != rootName || root->destroyPending_) continue;
      Transform* t = slash == std::string_view::npos ? &root->transform_ : root->transform_.find(path.substr(slash + 1));
      // An inactive or absent target does not end the search, as another root of the same name may
      // hold an active one.
      if (t && t->owner_->activeInHierarchy_) return t->owner_;
    }
    return nullptr;
  }
  for (const auto& o : objects_) {
    if (!o->isAsset() && !o->destroyPending_ && o->activeInHierarchy_ && o->name() == nameOrPath) return o.get();
  }
  return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (!o->isAsset() && !o->destroyPending_ && o->activeInHierarchy_ && o->tag() == tag) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& o : objects_) {
    if (!o->isAsset() && !o->destroyPending_ && o->activeInHierarchy_ && o->tag() == tag) found.push_back(o.get());
  }
  return found;
}

std::vector<GameObject*> Engine::allObjects() const {
  std::vector<GameObject*> all;
  for (const auto& o : objects_) {
    if (!o->isAsset() && !o->destroyPending_) all.push_back(o.get());
  }
  return all;
}

// The comparison also sends NaN to 0, since NaN > 0 is false.
void Engine::setTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }

void Engine::logFailure(const Component* component, std::string_view what, std::exception_ptr error) {
  std::string line = component ? component->typeName() + " on \"" + component->gameObject().name() + "\"" : "engine";
  line += " failed in ";
  line += what;
  line += ": ";
  try {
    // Rethrown only to learn its type: an exception_ptr gives no direct access to the message. The
    // error must not be null.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    line += e.what();
  } catch (...) {
    line += "unknown exception";
  }
  logError(line);
}

std::string Component::typeName() const {
  // typeid on a polymorphic object yields the most derived class, so one method here serves every
  // component.
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // Falls back to the mangled name if demangling fails. The demangler allocates its result with
  // malloc, hence the free after copying; freeing null is harmless.
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return name;
}

}  // namespace nm
