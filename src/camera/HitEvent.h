#pragma once
// A melee strike that lands raises a hit with the size of the camera kick. The health
// component owns the event; until it exists, the camera listens here.
#include <functional>
#include <map>

namespace skyswing {

class HitEvent {
 public:
  using Hit = std::function<void(float)>;

  int Subscribe(Hit handler);
  void Unsubscribe(int id);
  void Raise(float value) const;
  bool empty() const { return handlers_.empty(); }

 private:
  std::map<int, Hit> handlers_;
  int nextId_ = 1;
};

// Stand-in for the health component's static hit event.
struct HealthEvents {
  static inline HitEvent OnHit;
};

}  // namespace skyswing
