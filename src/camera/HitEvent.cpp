#include "camera/HitEvent.h"

#include <utility>
#include <vector>

namespace skyswing {

int HitEvent::Subscribe(Hit handler) {
  const int id = nextId_++;
  handlers_.emplace(id, std::move(handler));
  return id;
}

void HitEvent::Unsubscribe(int id) { handlers_.erase(id); }

void HitEvent::Raise(float value) const {
  // A handler may unsubscribe while the event runs: call a copy.
  std::vector<Hit> calls;
  for (const auto& [id, handler] : handlers_) calls.push_back(handler);
  for (const Hit& call : calls) call(value);
}

}  // namespace skyswing
