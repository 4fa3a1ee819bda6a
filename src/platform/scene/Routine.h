#pragma once
// Timed routines as C++20 coroutines. A routine is started by its component, runs at
// once until its first wait, and is resumed by the scene in the frame's routine stage:
//   co_await Wait(1.5f);           // 1.5 s of scaled time (0 = the next frame)
//   co_await WaitForLoad(op);      // until a background scene load is done
//   co_await Child();              // another routine, to its end
// What is awaited is kept trivially destructible on purpose: GCC 12 may destroy a
// temporary in a co_await expression twice, which a shared_ptr or std::function member
// would turn into a double release.
#include <coroutine>
#include <cstdint>
#include <memory>

namespace sky {

class SceneLoadOperation;
using RoutineId = uint64_t;

struct WaitSeconds {
  float seconds;
};
inline WaitSeconds Wait(float seconds) { return {seconds}; }
struct LoadWait {
  SceneLoadOperation* operation;  // the routine takes shared ownership when it suspends
};
inline LoadWait WaitForLoad(const std::shared_ptr<SceneLoadOperation>& operation) { return {operation.get()}; }

class Routine {
 public:
  struct promise_type;
  using handle_type = std::coroutine_handle<promise_type>;

  // What a suspended routine waits for.
  struct WaitState {
    enum class Kind { NextFrame, Seconds, Load, Child } kind = Kind::NextFrame;
    double resumeAt = 0;     // scene clock, for Seconds
    int64_t afterFrame = 0;  // resumes in a later frame than this one
    std::shared_ptr<SceneLoadOperation> load;
  };

  struct promise_type {
    WaitState wait;
    handle_type child;  // owned: a routine this one waits on
    double (*clock)() = nullptr;

    Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(LoadWait w);
    std::suspend_always await_transform(Routine child);
    ~promise_type();
  };

  Routine() = default;
  explicit Routine(handle_type h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  // Resumes the routine if what it waits for has come; returns true when it has finished.
  bool Advance(double now, int64_t frame);
  handle_type release() {
    auto h = handle_;
    handle_ = {};
    return h;
  }

 private:
  handle_type handle_;
};

// The clock and frame counter that waits measure against (set by the scene).
struct RoutineClock {
  static double now;
  static int64_t frame;
};

}  // namespace sky
