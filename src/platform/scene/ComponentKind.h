#pragma once
// What the component lookups (GetComponent<T> and the like) learn about one concrete
// component type: for each type T asked about so far, whether a component of this type is
// a T. The first time a pair is asked the answer comes from a dynamic_cast, afterwards from
// a table, so a lookup that walks an object's components reads one byte per component
// instead of walking each one's class hierarchy. The answers hold for the whole run: a
// concrete type's bases never change.
#include <atomic>
#include <cstdint>
#include <typeindex>

namespace sky {

class ComponentKind {
 public:
  enum class Answer : uint8_t { kUnknown, kIs, kIsNot };

  // The one kind of a concrete type (made on first use, kept for the run).
  static ComponentKind& For(std::type_index type);
  template <class T>
  static ComponentKind& Of() {
    static ComponentKind& kind = For(std::type_index(typeid(T)));
    return kind;
  }

  // The number of a type asked about, dense from 0 in the order of first asking.
  template <class T>
  static uint32_t QueryOf() {
    static const uint32_t query = NextQuery();
    return query;
  }

  Answer Get(uint32_t query) const {
    return query < kMaxQueries ? static_cast<Answer>(answers_[query].load(std::memory_order_relaxed)) : Answer::kUnknown;
  }
  void Set(uint32_t query, bool is) {
    if (query < kMaxQueries)
      answers_[query].store(static_cast<uint8_t>(is ? Answer::kIs : Answer::kIsNot), std::memory_order_relaxed);
  }

 private:
  // Types asked about beyond this many are answered by a dynamic_cast every time. (The
  // answers are atomic bytes so that a lookup from another thread is not a data race.)
  static constexpr uint32_t kMaxQueries = 256;
  static uint32_t NextQuery();
  std::atomic<uint8_t> answers_[kMaxQueries] = {};
};

}  // namespace sky
