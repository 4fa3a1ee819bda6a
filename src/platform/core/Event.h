#pragma once
// A list of handlers that game code subscribes to and raises: handlers are called in the
// order they subscribed; Subscribe returns the id that Unsubscribe takes.
#include <functional>
#include <map>
#include <vector>

namespace sky {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  int Subscribe(Handler handler) {
    const int id = nextId_++;
    handlers_.emplace(id, std::move(handler));
    return id;
  }
  void Unsubscribe(int id) { handlers_.erase(id); }
  void Raise(Args... args) const {
    // A handler may unsubscribe while the event runs: call a copy.
    std::vector<Handler> calls;
    for (const auto& [id, handler] : handlers_) calls.push_back(handler);
    for (const Handler& call : calls) call(args...);
  }
  bool empty() const { return handlers_.empty(); }
  size_t size() const { return handlers_.size(); }

 private:
  std::map<int, Handler> handlers_;  // ids only grow, so map order is subscription order
  int nextId_ = 1;
};

}  // namespace sky
