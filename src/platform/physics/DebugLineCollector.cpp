/*
 * Converts what Bullet draws into DebugLine values for the sink; contact points become short lines
 * through drawLine, and warnings go to the log instead.
 */
#include "platform/physics/DebugLineCollector.h"

#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"

namespace sky {
namespace {
constexpr btScalar kContactMarkLength = 0.1f;  // m, length of the normal drawn at a contact
}

void DebugLineCollector::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
  sink_({FromBt(from), FromBt(to), Color(color.x(), color.y(), color.z())});
}

void DebugLineCollector::drawContactPoint(const btVector3& point, const btVector3& normal, btScalar, int,
                                          const btVector3& color) {
  // The normal has unit length, so the mark is 0.1 m long whatever the contact's depth.
  drawLine(point, point + normal * kContactMarkLength, color);
}

void DebugLineCollector::reportErrorWarning(const char* warning) { Log::Warning("physics: {}", warning); }

}  // namespace sky
