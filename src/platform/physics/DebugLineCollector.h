/*
 * Adapts Bullet's drawing callbacks to a plain function that receives lines. Bullet reads the mode
 * to decide what to draw, then calls back with the results.
 */
#pragma once
// Bullet's debug drawer, forwarding every line to a sink.
#include <LinearMath/btIDebugDraw.h>

#include "platform/physics/DebugLine.h"

namespace sky {

class DebugLineCollector : public btIDebugDraw {
 public:
  explicit DebugLineCollector(DebugLineSink sink) : sink_(std::move(sink)) {}
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
  void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance, int lifeTime,
                        const btVector3& color) override;
  void reportErrorWarning(const char* warning) override;
  // Text has no place in a stream of lines and is dropped.
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  DebugLineSink sink_;
  // Shapes, contact points and joints are on from the start; bounding boxes need setDebugMode.
  int mode_ = DBG_DrawWireframe | DBG_DrawContactPoints | DBG_DrawConstraints;
};

}  // namespace sky
