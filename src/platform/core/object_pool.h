#pragma once
// Storage for scene objects and components: a scene makes thousands of small ones at once, so they are
// carved from large blocks and their memory is reused by the next ones of the same size instead of going
// back to the heap one by one. Main thread only, like the objects themselves. Sanitized builds use the
// heap directly, so that a use after free is still caught.

#include <cstddef>
#include <vector>

namespace nm::object_pool {

void* allocate(std::size_t size);
// size is the one given to allocate.
void release(void* block, std::size_t size) noexcept;

// For the small lists every object keeps (its components, its children).
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(object_pool::allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { object_pool::release(p, n * sizeof(T)); }
  friend bool operator==(const Allocator&, const Allocator&) { return true; }
};

template <class T>
using Vector = std::vector<T, Allocator<T>>;

}  // namespace nm::object_pool
