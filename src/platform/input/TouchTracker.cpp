/*
 * Follows contacts by key and turns them into per-frame touches with phases. Begin, Move, End and
 * the cancels only edit the contact list; Latch drops contacts whose end has been reported, then
 * reports the rest. A contact thus stays listed after it is lifted, until a frame has shown its
 * end.
 */
#include "platform/input/TouchTracker.h"

#include <algorithm>

namespace sky {

// Skips lifted contacts, since an old one may still await its report while a new one uses the same
// key.
TouchTracker::Contact* TouchTracker::FindLive(int64_t key) {
  for (auto& c : contacts_)
    if (c.key == key && !c.lifted) return &c;
  return nullptr;
}

const TouchTracker::Contact* TouchTracker::FindLive(int64_t key) const {
  return const_cast<TouchTracker*>(this)->FindLive(key);
}

static_assert(TouchTracker::kMaxContacts <= 64, "finger ids are bits of one 64-bit word");

// Counts the set bits from the bottom: with ids 0, 1 and 3 in use (binary 1011) the result is 2.
int TouchTracker::FreeFingerId() const {
  // Finger ids are small and reused, the lowest free one first.
  return std::countr_one(usedFingerIds_);
}

void TouchTracker::Begin(int64_t key, Vector2 position) {
  if (Contact* old = FindLive(key)) old->lifted = true;  // a lost "up": end the old contact
  // When full, the contact is ignored, and its later moves and end find nothing. This also keeps
  // the id below 64, as the shift needs. Lifted contacts count until Latch removes them.
  if (contacts_.size() >= static_cast<size_t>(kMaxContacts)) return;
  const int id = FreeFingerId();
  usedFingerIds_ |= uint64_t{1} << id;
  contacts_.push_back(Contact{key, id, position, position});
}

void TouchTracker::Move(int64_t key, Vector2 position) {
  if (Contact* c = FindLive(key)) c->position = position;
}

void TouchTracker::End(int64_t key, Vector2 position) {
  if (Contact* c = FindLive(key)) {
    c->position = position;
    c->lifted = true;
  }
}

void TouchTracker::Cancel(int64_t key) {
  if (Contact* c = FindLive(key)) {
    c->lifted = true;
    c->canceled = true;
  }
}

// Contacts already lifted keep their normal end.
void TouchTracker::CancelAll() {
  for (auto& c : contacts_)
    if (!c.lifted) {
      c.lifted = true;
      c.canceled = true;
    }
}

bool TouchTracker::IsDown(int64_t key) const { return FindLive(key) != nullptr; }

Vector2 TouchTracker::PositionOf(int64_t key) const {
  const Contact* c = FindLive(key);
  return c ? c->position : Vector2{};
}

// Returns a copy, so a caller may cancel contacts while looping over it.
std::vector<int64_t> TouchTracker::LiveKeys() const {
  std::vector<int64_t> keys;
  for (const auto& c : contacts_)
    if (!c.lifted) keys.push_back(c.key);
  return keys;
}

// A tap that begins and ends before one latch reads Began in that frame, Ended in the next, and is
// gone in the third.
Touch TouchTracker::Report(Contact& c) {
  Touch t{c.fingerId, c.position, c.position - c.lastPosition, TouchPhase::Stationary};
  if (!c.reportedBegan) {
    c.reportedBegan = true;
    t.phase = TouchPhase::Began;
    t.deltaPosition = {};
    c.lastPosition = c.position;  // a contact lifted in its first frame ends in the next
    return t;
  }
  if (c.lifted) {
    c.reportedEnd = true;
    t.phase = c.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
  } else if (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) {
    t.phase = TouchPhase::Moved;
  }
  c.lastPosition = c.position;
  return t;
}

void TouchTracker::Latch() {
  std::erase_if(contacts_, [this](const Contact& c) {
    // The id is freed a frame after the end was reported, so no two touches in one frame share it.
    if (c.reportedEnd) usedFingerIds_ &= ~(uint64_t{1} << c.fingerId);
    return c.reportedEnd;
  });
  frame_.clear();
  for (auto& c : contacts_) frame_.push_back(Report(c));
}

}  // namespace sky
