#pragma once
// The measurements of a procedural humanoid, in metres. The defaults make a 1.78 m
// adult; ForHeight scales them all to another height.
#include "platform/scene/TypeInfo.h"

namespace sky {

struct HumanoidProportions {
  float ankleHeight = 0.08f;       // sole to ankle
  float lowerLegLength = 0.45f;    // knee to ankle
  float upperLegLength = 0.45f;    // hip to knee
  float hipWidth = 0.18f;          // between the hip joints
  float hipsToSpine = 0.10f;
  float spineLength = 0.12f;
  float chestLength = 0.12f;
  float upperChestLength = 0.12f;  // to the base of the neck
  float neckLength = 0.10f;
  float headHeight = 0.24f;
  float shoulderWidth = 0.38f;     // between the shoulder joints
  float upperArmLength = 0.30f;
  float lowerArmLength = 0.26f;
  float handLength = 0.18f;
  float footLength = 0.24f;
  float limbThickness = 0.11f;     // diameter of arms and legs
  float torsoThickness = 0.24f;

  float height() const;
  static HumanoidProportions ForHeight(float metres);

  static void Describe(Fields<HumanoidProportions>& f);
};

}  // namespace sky
