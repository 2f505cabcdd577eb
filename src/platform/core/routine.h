#pragma once
// Delayed routines as C++20 coroutines. A component member function returning Routine may co_await
//   WaitSeconds{s}      s seconds of scaled time (never ends while the time scale is 0)
//   WaitRealSeconds{s}  s seconds of real time, whatever the time scale
//   NextFrame{}         the next frame
// Waits end at one fixed point of the frame, after the every-frame callbacks, and never in the frame in
// which they began. Take parameters by value and re-resolve handles after every co_await: the world may
// have changed meanwhile.

#include <coroutine>
#include <cstdint>
#include <exception>

namespace nm {

using RoutineId = std::uint32_t;

enum class WaitClock : std::uint8_t { None, Scaled, Real, Frame };

class Routine {
public:
  struct promise_type {
    WaitClock clock = WaitClock::None;
    double until = 0;          // on `clock`
    std::uint64_t sinceFrame = 0;  // the frame in which the wait began
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine to its new owner (the engine).
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

namespace detail {
double scaledNow();
double realNow();
std::uint64_t frameNow();
}  // namespace detail

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().clock = WaitClock::Scaled;
    h.promise().until = detail::scaledNow() + seconds;
    h.promise().sinceFrame = detail::frameNow();
  }
  void await_resume() const noexcept {}
};

struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().clock = WaitClock::Real;
    h.promise().until = detail::realNow() + seconds;
    h.promise().sinceFrame = detail::frameNow();
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().clock = WaitClock::Frame;
    h.promise().sinceFrame = detail::frameNow();
  }
  void await_resume() const noexcept {}
};

}  // namespace nm
