#include "platform/core/object_pool.h"

#include <array>
#include <new>

namespace nm::object_pool {

#if defined(__SANITIZE_ADDRESS__)

void* allocate(std::size_t size) { return ::operator new(size); }
void release(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {

constexpr std::size_t kGrain = alignof(std::max_align_t);
// Larger ones are rare (a few per scene) and come from the heap.
constexpr std::size_t kLargest = 4096;
constexpr std::size_t kBlockBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::array<FreeBlock*, kLargest / kGrain + 1> free{};
  std::byte* next = nullptr;
  std::size_t left = 0;
};

// Never destroyed: objects of static lifetime may give their memory back after every other static is
// gone. The blocks stay reachable through it until the process ends.
Pool& pool() {
  static Pool* const p = new Pool;
  return *p;
}

std::size_t grains(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* allocate(std::size_t size) {
  const std::size_t n = grains(size);
  if (n * kGrain > kLargest) return ::operator new(size);
  Pool& p = pool();
  if (FreeBlock* reused = p.free[n]) {
    p.free[n] = reused->next;
    return reused;
  }
  const std::size_t bytes = n * kGrain;
  if (p.left < bytes) {
    // The rest of the old block is left unused: it is smaller than this object.
    p.next = static_cast<std::byte*>(::operator new(kBlockBytes));
    p.left = kBlockBytes;
  }
  void* made = p.next;
  p.next += bytes;
  p.left -= bytes;
  return made;
}

void release(void* block, std::size_t size) noexcept {
  if (!block) return;
  const std::size_t n = grains(size);
  if (n * kGrain > kLargest) {
    ::operator delete(block);
    return;
  }
  Pool& p = pool();
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = p.free[n];
  p.free[n] = freed;
}

#endif

}  // namespace nm::object_pool
