/*
 * Suspends and resumes coroutines according to a wait recorded in their promise. Each co_await
 * passes through an await_transform, which stores what to wait for and suspends; Advance later
 * tests that record and resumes the innermost routine that is due.
 */
#include "platform/scene/Routine.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/scene/SceneLoadOperation.h"

namespace sky {

double RoutineClock::now = 0;
int64_t RoutineClock::frame = 0;

namespace {

bool IsDue(const Routine::WaitState& w, double now, int64_t frame) {
  using Kind = Routine::WaitState::Kind;
  switch (w.kind) {
    case Kind::NextFrame: return frame > w.afterFrame;
    // The small tolerance keeps rounding in the summed clock from delaying a wait by a frame.
    case Kind::Seconds: return frame > w.afterFrame && now + 1e-9 >= w.resumeAt;
    case Kind::Load: return !w.load || w.load->isDone();
    // Reached only when no child is held, as after awaiting an empty Routine, so the parent just
    // goes on.
    case Kind::Child: return true;
  }
  return true;
}

// Resumes h (or first its child) when due; true once h has finished.
bool AdvanceHandle(Routine::handle_type h, double now, int64_t frame) {
  if (h.done()) return true;
  auto& p = h.promise();
  if (p.child) {
    if (!AdvanceHandle(p.child, now, frame)) return false;
    // A finished child stays suspended at its end and must be freed by hand. Clearing the handle
    // keeps the promise destructor from freeing it again.
    p.child.destroy();
    p.child = {};
  } else if (!IsDue(p.wait, now, frame)) {
    return false;
  }
  h.resume();
  return h.done();
}

}  // namespace

void Routine::promise_type::unhandled_exception() {
  // Rethrows to learn the type. Nothing escapes, so the routine ends and counts as finished.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("routine ended by an exception: {}", e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
  wait = {};
  wait.kind = w.seconds > 0 ? WaitState::Kind::Seconds : WaitState::Kind::NextFrame;
  wait.resumeAt = RoutineClock::now + w.seconds;
  wait.afterFrame = RoutineClock::frame;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(LoadWait w) {
  wait = {};
  wait.kind = WaitState::Kind::Load;
  if (w.operation) wait.load = w.operation->shared_from_this();
  return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine childRoutine) {
  wait = {};
  wait.kind = WaitState::Kind::Child;
  child = childRoutine.release();
  if (child) child.resume();  // a child runs at once up to its first wait, like a started routine
  return {};
}

Routine::promise_type::~promise_type() {
  if (child) child.destroy();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::Advance(double now, int64_t frame) { return !handle_ || AdvanceHandle(handle_, now, frame); }

}  // namespace sky
