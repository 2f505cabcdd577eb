#pragma once
// The two singleton bases.
//
// Singleton<T>: one plain object per program run, made on first use of Instance() and never destroyed.
// T may keep its constructor private and befriend Singleton<T>.
//
// NuvoSingleton<T>: a scene component of which one instance is live at a time. The first one to wake
// registers itself; a later one destroys its own whole scene object. Destroying the registered one empties
// the slot. A derived class that overrides awake or onDestroy must call the base version first.

#include "platform/core/engine.h"

namespace nm {

template <class T>
class Singleton {
public:
  static T& Instance() {
    if (!slot()) slot() = new T();
    return *slot();
  }

protected:
  Singleton() = default;

  // Tests start a case from a fresh instance; the old one is dropped.
  static void resetInstance() {
    delete slot();
    slot() = nullptr;
  }

private:
  static T*& slot() {
    static T* instance = nullptr;
    return instance;
  }
};

template <class T>
class NuvoSingleton : public Component {
public:
  // The registered live component, or null; never searches the scene and never creates one.
  static T* Instance() { return instance().get(); }

  void awake() override {
    if (T* live = instance().get(); live && live != this) {
      engine().destroy(gameObject());
      return;
    }
    instance() = Handle<T>(static_cast<T*>(this));
  }

  void onDestroy() override {
    if (instance().get() == this) instance().reset();
  }

private:
  static Handle<T>& instance() {
    static Handle<T> slot;
    return slot;
  }
};

}  // namespace nm
