/*
 * Picks the way to destroy a shape by its deleter's space pointer; the room's storage itself is
 * never freed here.
 */
#include "platform/physics/ShapeSpace.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

namespace sky {

void ShapeDeleter::operator()(btCollisionShape* shape) const {
  if (!space) {
    delete shape;
    return;
  }
  shape->~btCollisionShape();
  space->used_ = false;
}

}  // namespace sky
