#pragma once
// Turns contact events (down, move, up, cancel) that arrive at any time into one list of
// touches per frame with their phases: a touch is reported Began in its first frame,
// then Moved or Stationary, then Ended (or Canceled) once, then it is gone. A contact
// that goes down and up between two frames is still seen as Began, then Ended.
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/input/Touch.h"

namespace sky {

class TouchTracker {
 public:
  // Contacts held at once, ended ones not yet reported included; a phone reports ten at
  // most. Contacts beyond these are ignored, so a flood of touches costs nothing.
  static constexpr int kMaxContacts = 32;

  void Begin(int64_t key, Vector2 position);
  void Move(int64_t key, Vector2 position);
  void End(int64_t key, Vector2 position);
  void Cancel(int64_t key);
  void CancelAll();
  bool IsDown(int64_t key) const;
  Vector2 PositionOf(int64_t key) const;  // of the live contact; zero when there is none
  std::vector<int64_t> LiveKeys() const;

  void Latch();  // this frame's touches from what arrived since the last call
  const std::vector<Touch>& touches() const { return frame_; }

 private:
  struct Contact {
    int64_t key;
    int fingerId;
    Vector2 position;
    Vector2 lastPosition;
    bool reportedBegan = false;
    bool lifted = false;
    bool canceled = false;
    bool reportedEnd = false;
  };
  Contact* FindLive(int64_t key);
  const Contact* FindLive(int64_t key) const;
  int FreeFingerId() const;
  static Touch Report(Contact& c);

  std::vector<Contact> contacts_;
  std::vector<Touch> frame_;
  uint64_t usedFingerIds_ = 0;  // bit i set while a contact holds finger id i
};

}  // namespace sky
