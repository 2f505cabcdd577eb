#pragma once
// The engine: owns every scene object, drives the frame loop, keeps time, loads scenes.
//
// One frame, in order:
//   1. systems' frameStarted (input, network callbacks)
//   2. start of every component enabled since the last frame
//   3. physics steps: for each 0.02 s of scaled time accumulated (none while the time scale is 0):
//      fixedUpdate callbacks, then systems' physicsStep (simulation and contact callbacks)
//   4. update callbacks
//   5. systems' updatesDone (tweens, audio)
//   6. delayed routines and delayed invocations that are due
//   7. lateUpdate callbacks
//   8. systems' render, then afterRender callbacks
//   9. end of frame: deferred destroys (onDisable, then onDestroy), then a pending scene swap
//  10. systems' frameEnded (stored settings are committed here)
// Lists are never changed while iterated: objects and components made during a phase join from the next
// phase on that iterates afresh, and destroyed ones are skipped and dropped at the end of the frame.
//
// Main thread only. The engine made first is the current one (Engine::current()), which the Time
// facade, routines and handles' users reach.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine_system.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/scene_registry.h"

namespace nm {

// A new object, as scene data writes it.
struct ObjectDef {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  GameObject* parent = nullptr;
  Vector3 localPosition{};
  Vector3 localEulerAngles{};
  Vector3 localScale{1, 1, 1};
};

class Engine {
public:
  static constexpr float kFixedDeltaTime = 0.02f;
  // A longer frame is simulated as this long, so one stall cannot run hundreds of physics steps.
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Throws std::logic_error when no engine exists.
  static Engine& current();
  static Engine* currentOrNull();

  // ---- objects ----
  // New objects live in the loaded scene (or under their parent); children of an asset are assets.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  GameObject& create(ObjectDef def);
  // An asset root: never updated, survives scene loads, used as the original of copies.
  GameObject& createAsset(std::string name);
  // Copies the original and its hierarchy with all components. The copy's root is named
  // "<name>(Clone)"; handles that point inside the original hierarchy point inside the copy. The copy
  // starts with the original's world pose unless a pose is given; its components wake in order.
  GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);
  // Deferred to the end of the frame; the handles read empty from then on.
  void destroy(GameObject& object);
  void destroy(GameObject& object, float delaySeconds);
  void destroy(Component& component);
  // Only roots can be kept; a child is kept with its root.
  void keepAcrossLoads(GameObject& object);

  // ---- lookup (scene and kept objects; assets are never found) ----
  // The first active object with that name, or the object at a '/'-separated path from a root.
  GameObject* find(std::string_view nameOrPath) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
  const std::vector<GameObject*>& rootObjects() const { return roots_; }
  // Every live scene and kept object in creation order.
  std::vector<GameObject*> allObjects() const;

  // ---- time ----
  float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime * (timeScale_ > 0 ? 1.f : 0.f) : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double timeSinceLevelLoad() const { return time_ - levelLoadTime_; }
  double realtimeSinceStartup() const { return realtime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale);  // negative scales are taken as 0
  std::uint64_t frameCount() const { return frameCount_; }

  // ---- frame loop ----
  // One frame of the given length in real seconds (deterministic; tests and headless runs).
  void step(float frameSeconds);
  // Steps until quit() or until keepGoing returns false, pacing frames to the target frame rate.
  template <class Predicate>
  void runRealtime(Predicate keepGoing);
  void setTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
  int targetFrameRate() const { return targetFrameRate_; }
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // ---- scenes ----
  SceneRegistry& scenes() { return scenes_; }
  // Swaps at the end of the frame. An unknown build number or name logs an error and changes nothing.
  void loadScene(int buildIndex);
  void loadScene(std::string_view name);
  // Swaps in a later frame; the returned state tracks progress.
  std::shared_ptr<const AsyncLoad> loadSceneAsync(int buildIndex);
  const std::string& sceneName() const { return sceneName_; }
  int sceneBuildIndex() const { return sceneBuildIndex_; }

  // Components made while a SceneBuild lives wake when the outermost one ends.
  class SceneBuild {
  public:
    explicit SceneBuild(Engine& engine) : engine_(engine) { ++engine_.deferDepth_; }
    ~SceneBuild() { engine_.endDeferral(); }
    SceneBuild(const SceneBuild&) = delete;
    SceneBuild& operator=(const SceneBuild&) = delete;

  private:
    Engine& engine_;
  };

  // ---- systems ----
  template <class T, class... Args>
  T& addSystem(Args&&... args);
  template <class T>
  T* system() const;

  // Runs f and logs whatever it throws as an error naming the component and what was being done.
  template <class F>
  void guarded(const Component* component, std::string_view what, F&& f);
  void logFailure(const Component* component, std::string_view what, std::exception_ptr error);

private:
  friend class Component;
  friend class GameObject;
  friend class Transform;
  friend double detail::scaledNow();
  friend double detail::realNow();
  friend std::uint64_t detail::frameNow();

  struct RoutineEntry {
    RoutineId id;
    Component* owner;
    Routine::Handle handle;
    bool stopped;
  };
  struct InvokeEntry {
    Component* owner;
    std::string operation;
    double due;
    float period;  // <= 0: once
    std::uint64_t sinceFrame;
    bool cancelled;
  };
  struct DelayedDestroy {
    Handle<GameObject> object;
    double due;
  };

  // lifecycle
  GameObject& makeObject(std::string name, GameObject* parent, Residence residence);
  void registerComponent(Component& component);
  void refreshComponent(Component& component);
  void refreshActive(GameObject& object);
  void endDeferral();
  template <class F>
  void forEachSystem(std::string_view what, F&& f);
  void runStarts();
  void runPhysicsSteps();
  template <void (Component::*Callback)()>
  void dispatch(std::vector<Component*>& list, std::string_view what);
  void runRoutines();
  void runInvokes();
  void resumeRoutine(std::size_t index);
  RoutineId startRoutine(Component& owner, Routine routine);
  void stopRoutines(const Component& owner);
  void stopRoutine(const Component& owner, RoutineId id);
  void endOfFrame();
  void destroyNow(GameObject& object);
  void finishDestroy(GameObject& object);
  void finishDestroy(Component& component);
  void purgeDead();
  void swapScene(int buildIndex);
  void advanceAsyncLoads();

  // Whether no scene or kept component is a T, as far as the classes already checked against T tell;
  // false when unsure. Lets a search for a type the scene lacks skip the walk over every object.
  template <class T>
  bool noneOfType() const;
  // Calls visit on every active scene and kept object, skipping inactive subtrees.
  template <class Visit>
  void forEachActive(Visit&& visit) const;

  // hierarchy
  std::vector<GameObject*>& rootsFor(const GameObject& object);
  void detachFromParent(Transform& t);
  struct ClonePair {
    const GameObject* from;
    GameObject* to;
  };
  GameObject& cloneTree(const GameObject& original, Transform* parent, std::vector<ClonePair>& pairs);

  void realtimeFrame(std::chrono::steady_clock::time_point& last);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;  // scene and kept roots, in sibling order
  std::vector<GameObject*> assetRoots_;
  std::vector<Component*> updateList_, fixedList_, lateList_, renderList_;
  std::vector<std::uint32_t> census_;  // live scene and kept components by class number
  std::vector<Component*> pendingStart_;
  std::vector<Component*> pendingAwake_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<RoutineEntry> routines_;
  std::vector<InvokeEntry> invokes_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  static std::size_t nextSystemType();
  mutable std::vector<void*> systemByType_;  // system<T>() answers found so far, by a per-type index
  bool closing_ = false;                     // systems are going: nothing more is kept
  SceneRegistry scenes_;
  std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;
  int pendingScene_ = -1;
  int asyncFrames_ = 0;  // frames the pending asynchronous loads have run
  std::string sceneName_;
  int sceneBuildIndex_ = -1;
  int deferDepth_ = 0;
  bool somethingDied_ = false;
  bool inFixedStep_ = false;
  bool quitRequested_ = false;
  int targetFrameRate_ = 60;
  RoutineId nextRoutineId_ = 1;
  std::size_t runningRoutine_ = SIZE_MAX;

  float timeScale_ = 1;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float fixedAccumulator_ = 0;
  double time_ = 0;
  double levelLoadTime_ = 0;
  double realtime_ = 0;
  std::uint64_t frameCount_ = 0;
  std::uint64_t objectsMade_ = 0;
};

// ---- templates ----

template <class T>
bool Engine::noneOfType() const {
  const std::vector<std::uint8_t>& answers = GameObject::answersFor<T>();
  for (std::size_t type = 0; type < census_.size(); ++type) {
    if (census_[type] == 0) continue;
    if (type >= answers.size() || answers[type] != 2) return false;
  }
  return true;
}

template <class Visit>
void Engine::forEachActive(Visit&& visit) const {
  std::vector<const GameObject*> stack;
  for (auto root = roots_.rbegin(); root != roots_.rend(); ++root) stack.push_back(*root);
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroyPending_ || !o->activeInHierarchy_) continue;  // nor is anything under it active
    visit(*o);
    const auto& children = o->transform_.children_;
    for (auto child = children.rbegin(); child != children.rend(); ++child) stack.push_back(&(*child)->gameObject());
  }
}

template <class T>
T* Engine::findObjectOfType(bool includeInactive) const {
  if (noneOfType<T>()) return nullptr;
  if (!includeInactive) {
    // The first made of the active ones, found without visiting the inactive panels and the assets.
    T* first = nullptr;
    std::uint64_t firstMade = UINT64_MAX;
    forEachActive([&](const GameObject& o) {
      if (o.made_ >= firstMade) return;
      if (T* t = o.getComponent<T>(); t && t->enabled()) {
        first = t;
        firstMade = o.made_;
      }
    });
    return first;
  }
  for (const auto& o : objects_) {
    if (o->isAsset() || o->destroyPending_ || (!includeInactive && !o->activeInHierarchy_)) continue;
    if (T* t = o->getComponent<T>()) {
      if (includeInactive || t->enabled()) return t;
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> Engine::findObjectsOfType(bool includeInactive) const {
  std::vector<T*> found;
  if (noneOfType<T>()) return found;
  if (!includeInactive) {
    // In creation order, as the walk over every object would give them.
    std::vector<std::pair<std::uint64_t, T*>> made;
    forEachActive([&](const GameObject& o) {
      for (T* t : o.getComponents<T>()) {
        if (t->enabled()) made.emplace_back(o.made_, t);
      }
    });
    std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    found.reserve(made.size());
    for (const auto& entry : made) found.push_back(entry.second);
    return found;
  }
  for (const auto& o : objects_) {
    if (o->isAsset() || o->destroyPending_ || (!includeInactive && !o->activeInHierarchy_)) continue;
    for (T* t : o->getComponents<T>()) {
      if (includeInactive || t->enabled()) found.push_back(t);
    }
  }
  return found;
}

template <class T, class... Args>
T& Engine::addSystem(Args&&... args) {
  auto system = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *system;
  systems_.push_back(std::move(system));
  return ref;
}

template <class T>
T* Engine::system() const {
  // The first found stays the answer, kept by type for the lookups that ask every frame or every ray; a
  // scene load that renews a system (scene_renewal.h) clears what was kept.
  static const std::size_t type = nextSystemType();
  if (type < systemByType_.size() && systemByType_[type]) return static_cast<T*>(systemByType_[type]);
  for (const auto& s : systems_) {
    if (auto* t = dynamic_cast<T*>(s.get())) {
      if (!closing_) {
        if (systemByType_.size() <= type) systemByType_.resize(type + 1, nullptr);
        systemByType_[type] = t;
      }
      return t;
    }
  }
  return nullptr;
}

template <class F>
void Engine::guarded(const Component* component, std::string_view what, F&& f) {
  try {
    f();
  } catch (...) {
    logFailure(component, what, std::current_exception());
  }
}

template <class Predicate>
void Engine::runRealtime(Predicate keepGoing) {
  auto last = std::chrono::steady_clock::now();
  while (!quitRequested_ && keepGoing()) realtimeFrame(last);
}

}  // namespace nm
