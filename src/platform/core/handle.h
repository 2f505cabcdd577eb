#pragma once
// Generation-checked references to scene objects and components.
//
// Every GameObject and Component owns one slot in a process-wide table. A Handle<T> names a slot and the
// generation it had when the handle was made; once the referent is destroyed the slot's generation moves
// on and every old handle reads as empty. Dereferencing an empty handle throws MissingReferenceError,
// which the engine catches around every callback and logs.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace nm {

class MissingReferenceError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Base of everything a handle can name. Not copyable as an identity: a copy gets no slot until the engine
// binds one.
class Referable {
public:
  Referable() = default;
  Referable(const Referable&) : slot_(0) {}
  Referable& operator=(const Referable&) { return *this; }
  virtual ~Referable();

  std::uint32_t slotIndex() const { return slot_; }

private:
  friend class SlotTable;
  std::uint32_t slot_ = 0;
};

struct SlotRef {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool operator==(const SlotRef&) const = default;
};

// The table behind every handle. Main thread only.
class SlotTable {
public:
  static SlotRef bind(Referable& target);       // gives target a fresh slot
  static SlotRef reserve();                     // a slot with no target yet (used while copying)
  static void attach(SlotRef slot, Referable& target);
  static void release(Referable& target);       // the slot's handles read empty from now on
  static SlotRef refOf(const Referable& target);
  static Referable* resolve(SlotRef ref);

  // While a copy is being made, handles copied from the original hierarchy are redirected to the copy.
  static void beginRemap();
  static void addRemap(SlotRef from, SlotRef to);
  static void endRemap();
  static SlotRef remapped(SlotRef ref);
  static bool remapping();
};

template <class T>
class Handle {
public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const T* target) : ref_(target ? SlotTable::refOf(*target) : SlotRef{}) {}
  Handle(const T& target) : ref_(SlotTable::refOf(target)) {}
  Handle(const Handle& other) : ref_(SlotTable::remapping() ? SlotTable::remapped(other.ref_) : other.ref_) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.get()) {}
  Handle& operator=(const Handle& other) = default;

  // Null when empty or destroyed.
  T* get() const { return static_cast<T*>(SlotTable::resolve(ref_)); }
  T& operator*() const { return checked(); }
  T* operator->() const { return &checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return get() == nullptr; }
  void reset() { ref_ = {}; }

  bool operator==(const Handle& other) const { return get() == other.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  SlotRef ref() const { return ref_; }

private:
  T& checked() const {
    T* target = get();
    if (!target) throw MissingReferenceError("reference is empty: the object was destroyed or never set");
    return *target;
  }

  SlotRef ref_;
};

}  // namespace nm
