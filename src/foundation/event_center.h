#pragma once
// The named event bus. Listeners are added under a text name and run, first added first, when the name
// is triggered. A name holds listeners of one kind only: no argument, or the same one or two argument
// types. Everything runs on the main thread.

#include <any>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/singleton.h"

namespace nm {

// A handler bound to its owner, or a free function. Two listeners are equal when they name the same
// owner and the same handler, however often they were built.
template <class... Args>
class Listener {
public:
  template <auto Method, class Owner>
  static Listener of(Owner* owner) {
    return Listener(const_cast<std::remove_const_t<Owner>*>(owner), &memberThunk<Method, Owner>);
  }
  template <auto Function>
  static Listener of() {
    return Listener(nullptr, &freeThunk<Function>);
  }

  void operator()(const Args&... args) const { call_(owner_, args...); }
  bool operator==(const Listener&) const = default;

private:
  using Call = void (*)(void*, const Args&...);
  Listener(void* owner, Call call) : owner_(owner), call_(call) {}

  template <auto Method, class Owner>
  static void memberThunk(void* owner, const Args&... args) {
    (static_cast<Owner*>(owner)->*Method)(args...);
  }
  template <auto Function>
  static void freeThunk(void*, const Args&... args) {
    Function(args...);
  }

  void* owner_;
  Call call_;
};

namespace detail {
template <class F>
struct ListenerOf;
template <class R, class... A>
struct ListenerOf<R (*)(A...)> {
  using type = Listener<std::remove_cvref_t<A>...>;
};
template <class R, class C, class... A>
struct ListenerOf<R (C::*)(A...)> {
  using type = Listener<std::remove_cvref_t<A>...>;
};
template <class R, class C, class... A>
struct ListenerOf<R (C::*)(A...) const> {
  using type = Listener<std::remove_cvref_t<A>...>;
};
template <class R, class... A>
struct ListenerOf<R (*)(A...) noexcept> : ListenerOf<R (*)(A...)> {};
template <class R, class C, class... A>
struct ListenerOf<R (C::*)(A...) noexcept> : ListenerOf<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct ListenerOf<R (C::*)(A...) const noexcept> : ListenerOf<R (C::*)(A...) const> {};
}  // namespace detail

// listener<&ShowText::Show>(this): the listener's argument types come from the handler's parameters,
// without references and const.
template <auto Method, class Owner>
auto listener(Owner* owner) {
  return detail::ListenerOf<decltype(Method)>::type::template of<Method>(owner);
}
template <auto Function>
auto listener() {
  return detail::ListenerOf<decltype(Function)>::type::template of<Function>();
}

class IEventInfo {
public:
  virtual ~IEventInfo() = default;
};

// The listeners of one name, in registration order; may hold a listener twice, and may be empty.
template <class... Args>
class EventInfo final : public IEventInfo {
public:
  explicit EventInfo(Listener<Args...> first) : action{first} {}
  std::vector<Listener<Args...>> action;
};

// Adding, removing or triggering under a name whose listeners are of another kind.
class EventKindError : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

// The game's one bus is EventCenter::Instance(); tests may build their own.
class EventCenter : public Singleton<EventCenter> {
public:
  // Appends the listener, also when an equal one is there already.
  template <class... Args>
  void AddEventListener(std::string_view name, Listener<Args...> listener);
  // Removes the last equal listener; the name's record stays, even when empty.
  template <class... Args>
  void RemoveEventListener(std::string_view name, Listener<Args...> listener);
  // Runs the list that stands when the trigger starts; changes made by a listener count from the next
  // trigger. A listener that throws ends the trigger and the exception reaches the caller. Argument types
  // are named: TriggerEventListener<std::string>("name", text).
  template <class... Args>
  void TriggerEventListener(std::string_view name, std::type_identity_t<const Args&>... args);

  // Removes the name's record, so the name may take listeners of another kind.
  void ClearEventListener(std::string_view name);
  // Whether the name has a record, empty or not.
  bool EventExist(std::string_view name) const;
  // Removes every record; the named values stay.
  void DeleteEventListener();

  // Named values. A missing name, or one that holds another type, reads T{} or nullptr.
  template <class T>
  void SetStructValue(std::string_view name, T value) {
    argDic.insert_or_assign(std::string(name), std::any(std::move(value)));
  }
  template <class T>
  T GetStructValue(std::string_view name) const;
  // Not owned: the object must outlive every read.
  template <class T>
  void SetClassValue(std::string_view name, T* object) {
    SetStructValue<T*>(name, object);
  }
  template <class T>
  T* GetClassValue(std::string_view name) const {
    return GetStructValue<T*>(name);
  }

private:
  // The name's record, nullptr when it has none; throws EventKindError when it holds another kind.
  template <class... Args>
  EventInfo<Args...>* recordOf(std::string_view name);

  std::map<std::string, std::unique_ptr<IEventInfo>, std::less<>> actionDic;
  std::map<std::string, std::any, std::less<>> argDic;
};

template <class... Args>
EventInfo<Args...>* EventCenter::recordOf(std::string_view name) {
  static_assert(sizeof...(Args) <= 2, "listeners take at most two arguments");
  auto it = actionDic.find(name);
  if (it == actionDic.end()) return nullptr;
  auto* record = dynamic_cast<EventInfo<Args...>*>(it->second.get());
  if (!record) throw EventKindError("event \"" + std::string(name) + "\" holds listeners of another kind");
  return record;
}

template <class... Args>
void EventCenter::AddEventListener(std::string_view name, Listener<Args...> listener) {
  if (auto* record = recordOf<Args...>(name)) {
    record->action.push_back(listener);
  } else {
    actionDic.emplace(std::string(name), std::make_unique<EventInfo<Args...>>(listener));
  }
}

template <class... Args>
void EventCenter::RemoveEventListener(std::string_view name, Listener<Args...> listener) {
  auto* record = recordOf<Args...>(name);
  if (!record) return;
  auto& list = record->action;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (*it == listener) {
      list.erase(std::next(it).base());
      return;
    }
  }
}

template <class... Args>
void EventCenter::TriggerEventListener(std::string_view name, std::type_identity_t<const Args&>... args) {
  auto* record = recordOf<Args...>(name);
  if (!record || record->action.empty()) return;
  const std::vector<Listener<Args...>> snapshot = record->action;
  for (const Listener<Args...>& listener : snapshot) listener(args...);
}

template <class T>
T EventCenter::GetStructValue(std::string_view name) const {
  auto it = argDic.find(name);
  if (it == argDic.end()) return T{};
  const T* value = std::any_cast<T>(&it->second);
  return value ? *value : T{};
}

}  // namespace nm
