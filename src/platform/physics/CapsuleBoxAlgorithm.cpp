#include "platform/physics/CapsuleBoxAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace sky {
namespace {

// Below this distance the cores are taken as touching: the direction between two points
// this close is noise, and the overlap's least push gives the normal instead.
constexpr btScalar kTouchingCores = btScalar(1e-6);  // m
// Points of a segment this much farther from the box than its nearest count as nearest too.
constexpr btScalar kFlatStretch = btScalar(1e-5);  // m
// A direction shorter than this (squared) is no axis to test.
constexpr btScalar kDegenerateAxis2 = btScalar(1e-12);

btVector3 ClampToBox(const btVector3& p, const btVector3& h) {
  return {std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()), std::clamp(p.z(), -h.z(), h.z())};
}

// One stretch of t over which the point a + t·d stays on the same side of every face plane
// of the box: there the squared distance is a quadratic, least at t = at. About that point
// it is least + 2·slope·u + quad·u² for u = t - at (all read off the point itself, so that
// they keep their precision next to the box).
struct Piece {
  btScalar t0, t1, at, least, slope, quad;
};

Piece PieceOf(const btVector3& a, const btVector3& d, const btVector3& h, btScalar t0, btScalar t1) {
  Piece p{t0, t1, 0, 0, 0, 0};
  // Which face plane each axis is beyond on this piece decides its quadratic.
  const btVector3 mid = a + d * ((t0 + t1) / 2);
  btScalar lin = 0;
  bool beyond[3] = {};
  btScalar plane[3] = {};
  for (int i = 0; i < 3; ++i) {
    const bool above = mid[i] > h[i], below = mid[i] < -h[i];
    if (!above && !below) continue;
    beyond[i] = true;
    plane[i] = above ? h[i] : -h[i];
    p.quad += d[i] * d[i];
    lin += d[i] * (a[i] - plane[i]);
  }
  p.at = p.quad > 0 ? std::clamp(-lin / p.quad, t0, t1) : t0;
  const btVector3 q = a + d * p.at;
  for (int i = 0; i < 3; ++i) {
    if (!beyond[i]) continue;
    const btScalar off = q[i] - plane[i];
    p.least += off * off;
    p.slope += d[i] * off;
  }
  return p;
}

// Widens [lo, hi] by the part of the piece where the squared distance is within `limit`.
void WidenByStretch(const Piece& p, btScalar limit, btScalar& lo, btScalar& hi) {
  const btScalar over = p.least - limit;
  if (over > 0) return;
  btScalar from = p.t0, to = p.t1;
  if (p.quad > 0) {
    const btScalar root = std::sqrt(std::max(btScalar(0), p.slope * p.slope - p.quad * over));
    from = std::max(from, p.at + (-p.slope - root) / p.quad);
    to = std::min(to, p.at + (-p.slope + root) / p.quad);
    if (from > to) return;
  }
  lo = std::min(lo, from);
  hi = std::max(hi, to);
}

// The squared distance within kFlatStretch of its least value, as a limit.
btScalar FlatLimit(btScalar least) {
  const btScalar within = std::sqrt(least) + kFlatStretch;
  return within * within;
}

// Whether the point a + t·d crosses no face plane of the box for t strictly inside (0, 1),
// judged without the divisions that place the crossings: where this says none, the
// crossing parameters (plane - a)/d computed below all fall outside (0, 1) too (rounding
// keeps the order of |plane - a| and |d|), so the segment is a single piece.
bool CrossesNoPlane(const btVector3& a, const btVector3& d, const btVector3& h) {
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (const btScalar plane : {-h[i], h[i]}) {
      const btScalar toPlane = plane - a[i];
      if (((toPlane > 0 && d[i] > 0) || (toPlane < 0 && d[i] < 0)) && std::fabs(toPlane) < std::fabs(d[i])) return false;
    }
  }
  return true;
}

// The parameter t in [0, 1] of the point of a + t·d nearest the box. The squared distance
// is convex in t and, between the values of t where the point crosses one of the box's
// face planes, a quadratic: its least value is the least of those pieces' minima. Where a
// stretch of the segment is nearest (it lies along a face), the middle of that stretch is
// taken, so that a shape lying flat is held at its middle and not at one end.
btScalar NearestParameter(const btVector3& a, const btVector3& d, const btVector3& h, bool onePieceFirst) {
  if (onePieceFirst && CrossesNoPlane(a, d, h)) {
    // Most segments (a character over the ground, beside a wall) are one piece: the same
    // work as below for that piece, without placing crossings that are not there.
    const Piece p = PieceOf(a, d, h, 0, 1);
    const bool nearer = p.least < BT_LARGE_FLOAT;  // as the search below starts from
    btScalar lo = nearer ? p.at : 0, hi = lo;
    WidenByStretch(p, FlatLimit(nearer ? p.least : BT_LARGE_FLOAT), lo, hi);
    return (lo + hi) / 2;
  }
  std::array<btScalar, 8> cuts{};
  int n = 0;
  cuts[n++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (const btScalar plane : {-h[i], h[i]}) {
      const btScalar t = (plane - a[i]) / d[i];
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  }
  cuts[n++] = 1;
  for (int i = 1; i < n; ++i)  // at most eight: an insertion sort
    for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  std::array<Piece, 7> pieces{};
  int count = 0;
  btScalar bestT = 0, best = BT_LARGE_FLOAT;
  for (int k = 0; k + 1 < n; ++k) {
    if (!(cuts[k + 1] > cuts[k])) continue;
    const Piece p = PieceOf(a, d, h, cuts[k], cuts[k + 1]);
    if (p.least < best) {
      best = p.least;
      bestT = p.at;
    }
    pieces[count++] = p;
  }
  // The stretch within kFlatStretch of the least distance, piece by piece.
  const btScalar limit = FlatLimit(best);
  btScalar lo = bestT, hi = bestT;
  for (int k = 0; k < count; ++k) WidenByStretch(pieces[k], limit, lo, hi);
  return (lo + hi) / 2;
}

// A segment overlapping the box: the least push, by separating axes. The shape the
// segment must leave (the box swept back along the segment) is a convex polytope whose
// faces face along the box's axes and along the segment crossed with each box axis; the
// least push is the nearest of those faces.
SegmentBoxContact LeastPush(const btVector3& a, const btVector3& b, const btVector3& h) {
  const btVector3 d = b - a;
  std::array<btVector3, 6> axes{btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
  int n = 3;
  for (int i = 0; i < 3; ++i) {
    const btVector3 axis = d.cross(axes[i]);
    if (axis.length2() > kDegenerateAxis2 * std::max(btScalar(1), d.length2())) axes[n++] = axis.normalized();
  }
  SegmentBoxContact best;
  best.separation = -BT_LARGE_FLOAT;
  for (int k = 0; k < n; ++k) {
    const btVector3& axis = axes[k];
    const btScalar reach = h.x() * std::fabs(axis.x()) + h.y() * std::fabs(axis.y()) + h.z() * std::fabs(axis.z());
    const btScalar pa = a.dot(axis), pb = b.dot(axis);
    // Out along +axis the segment's lowest point must clear the box's highest, and the
    // other way round along -axis.
    for (const btScalar side : {btScalar(1), btScalar(-1)}) {
      const btScalar low = side > 0 ? std::min(pa, pb) : -std::max(pa, pb);
      const btScalar separation = low - reach;
      if (separation <= best.separation) continue;
      best.separation = separation;
      best.normal = axis * side;
      const btScalar qa = pa * side, qb = pb * side;
      // The segment's point deepest along the push: an end, or its middle when it lies
      // across the push.
      best.onSegment = std::fabs(qa - qb) <= kTouchingCores ? (a + b) / 2 : qa < qb ? a : b;
    }
  }
  return best;
}

// The round shape (capsule or sphere) of a pair: its core segment in world space and the
// radius around it.
struct RoundCore {
  btVector3 a, b;
  btScalar radius;
};

RoundCore CoreOf(const btCollisionObjectWrapper& w) {
  const btTransform& t = w.getWorldTransform();
  const btCollisionShape& shape = *w.getCollisionShape();
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) return {t.getOrigin(), t.getOrigin(), shape.getMargin()};
  const auto& capsule = static_cast<const btCapsuleShape&>(shape);
  btVector3 half(0, 0, 0);
  half[capsule.getUpAxis()] = capsule.getHalfHeight();
  return {t * half, t * -half, capsule.getMargin()};
}

bool IsRound(const btCollisionObjectWrapper& w) {
  const int type = w.getCollisionShape()->getShapeType();
  return type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

SegmentBoxContact SegmentContact(const btVector3& a, const btVector3& b, const btVector3& h, bool onePieceFirst) {
  const btVector3 d = b - a;
  const btVector3 onSegment = a + d * NearestParameter(a, d, h, onePieceFirst);
  const btVector3 apart = onSegment - ClampToBox(onSegment, h);
  const btScalar distance = apart.length();
  if (distance <= kTouchingCores) return LeastPush(a, b, h);
  return {distance, apart / distance, onSegment};
}

}  // namespace

SegmentBoxContact ContactOfSegmentAndBox(const btVector3& a, const btVector3& b, const btVector3& h) {
  return SegmentContact(a, b, h, true);
}

SegmentBoxContact ContactOfSegmentAndBoxByPieces(const btVector3& a, const btVector3& b, const btVector3& h) {
  return SegmentContact(a, b, h, false);
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                               const btCollisionObjectWrapper* body0,
                                                                               const btCollisionObjectWrapper* body1) {
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
  return new (memory) CapsuleBoxAlgorithm(ci, body0, body1);
}

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(ci, body0, body1), manifold_(ci.m_manifold) {}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
  if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo&, btManifoldResult* result) {
  // The manifold is made at the first test, as Bullet's general test makes it, so that
  // manifolds (and the solver's rows) come in the same order.
  if (!manifold_) {
    manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    ownManifold_ = true;
  }
  result->setPersistentManifold(manifold_);
  const bool roundFirst = IsRound(*body0);
  const btCollisionObjectWrapper& roundW = roundFirst ? *body0 : *body1;
  const btCollisionObjectWrapper& boxW = roundFirst ? *body1 : *body0;
  const auto& box = static_cast<const btBoxShape&>(*boxW.getCollisionShape());
  const btTransform& boxPose = boxW.getWorldTransform();
  const RoundCore core = CoreOf(roundW);
  const SegmentBoxContact c = ContactOfSegmentAndBox(boxPose.invXform(core.a), boxPose.invXform(core.b), box.getHalfExtentsWithoutMargin());
  const btScalar distance = c.separation - core.radius - box.getMargin();
  if (distance < manifold_->getContactBreakingThreshold()) {
    const btVector3 towardRound = boxPose.getBasis() * c.normal;
    const btVector3 onRound = boxPose * c.onSegment - towardRound * core.radius;
    // Reported as the general test reports it: the normal points from the second object
    // toward the first and the point lies on the second.
    if (roundFirst) result->addContactPoint(towardRound, onRound - towardRound * distance, distance);
    else result->addContactPoint(-towardRound, onRound, distance);
  }
  if (ownManifold_) result->refreshContactPoints();
}

btScalar CapsuleBoxAlgorithm::calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) {
  return 1;  // the world sweeps fast bodies itself
}

void CapsuleBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
}

}  // namespace sky
