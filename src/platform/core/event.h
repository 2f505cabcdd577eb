#pragma once
// Static multicast events. Subscribers are (owner, member function) pairs or free functions; adding an
// equal pair twice subscribes it twice, removing removes one equal subscription. Raising with no
// subscriber does nothing. Subscribers added during a raise are called from the next raise on; one removed
// during a raise is not called after its removal.

#include <cstddef>
#include <vector>

namespace nm {

template <class... Args>
class Event {
public:
  template <auto Method, class Owner>
  void add(Owner* owner) {
    entries_.push_back(Entry{owner, &thunk<Method, Owner>});
  }
  template <auto Method, class Owner>
  void remove(Owner* owner) {
    removeEntry(Entry{owner, &thunk<Method, Owner>});
  }
  template <void (*Function)(Args...)>
  void add() {
    entries_.push_back(Entry{nullptr, &freeThunk<Function>});
  }
  template <void (*Function)(Args...)>
  void remove() {
    removeEntry(Entry{nullptr, &freeThunk<Function>});
  }

  void raise(Args... args) {
    ++depth_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      const Entry e = entries_[i];
      if (e.call) e.call(e.owner, args...);
    }
    if (--depth_ == 0 && holes_) compact();
  }

  std::size_t subscriberCount() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) n += e.call != nullptr;
    return n;
  }
  void clear() {
    for (Entry& e : entries_) e.call = nullptr;
    holes_ = true;
    if (depth_ == 0) compact();
  }

private:
  using Call = void (*)(void*, Args...);
  struct Entry {
    void* owner;
    Call call;
    bool operator==(const Entry&) const = default;
  };

  template <auto Method, class Owner>
  static void thunk(void* owner, Args... args) {
    (static_cast<Owner*>(owner)->*Method)(args...);
  }
  template <void (*Function)(Args...)>
  static void freeThunk(void*, Args... args) {
    Function(args...);
  }

  void removeEntry(const Entry& wanted) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (*it == wanted) {
        it->call = nullptr;
        holes_ = true;
        break;
      }
    }
    if (depth_ == 0) compact();
  }
  void compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.call == nullptr; });
    holes_ = false;
  }

  std::vector<Entry> entries_;
  int depth_ = 0;
  bool holes_ = false;
};

}  // namespace nm
