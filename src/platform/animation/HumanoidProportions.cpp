/*
 * Derives a body of another height by scaling the default measurements evenly, and lists the
 * measurements by name for the field system.
 */
#include "platform/animation/HumanoidProportions.h"

namespace sky {

float HumanoidProportions::height() const {
  // Only the vertical chain from sole to crown counts, not arms, widths or thicknesses. The
  // defaults add up as 0.08 + 0.45 + 0.45 + 0.10 + 3 * 0.12 + 0.10 + 0.24 = 1.78.
  return ankleHeight + lowerLegLength + upperLegLength + hipsToSpine + spineLength + chestLength + upperChestLength +
         neckLength + headHeight;
}

HumanoidProportions HumanoidProportions::ForHeight(float metres) {
  HumanoidProportions p;
  // Here p still holds the defaults, so 0.89 metres gives s = 0.5 and an upper leg of 0.225.
  const float s = metres / p.height();
  // A measurement left out of this list would keep its adult size while the rest of the body
  // scales.
  for (float* v : {&p.ankleHeight, &p.lowerLegLength, &p.upperLegLength, &p.hipWidth, &p.hipsToSpine, &p.spineLength,
                   &p.chestLength, &p.upperChestLength, &p.neckLength, &p.headHeight, &p.shoulderWidth,
                   &p.upperArmLength, &p.lowerArmLength, &p.handLength, &p.footLength, &p.limbThickness,
                   &p.torsoThickness})
    *v *= s;
  return p;
}

// A new measurement needs an entry here and in ForHeight, and a term in height() if it makes the
// body taller.
void HumanoidProportions::Describe(Fields<HumanoidProportions>& f) {
  f.Field("ankleHeight", &HumanoidProportions::ankleHeight)
      .Field("lowerLegLength", &HumanoidProportions::lowerLegLength)
      .Field("upperLegLength", &HumanoidProportions::upperLegLength)
      .Field("hipWidth", &HumanoidProportions::hipWidth)
      .Field("hipsToSpine", &HumanoidProportions::hipsToSpine)
      .Field("spineLength", &HumanoidProportions::spineLength)
      .Field("chestLength", &HumanoidProportions::chestLength)
      .Field("upperChestLength", &HumanoidProportions::upperChestLength)
      .Field("neckLength", &HumanoidProportions::neckLength)
      .Field("headHeight", &HumanoidProportions::headHeight)
      .Field("shoulderWidth", &HumanoidProportions::shoulderWidth)
      .Field("upperArmLength", &HumanoidProportions::upperArmLength)
      .Field("lowerArmLength", &HumanoidProportions::lowerArmLength)
      .Field("handLength", &HumanoidProportions::handLength)
      .Field("footLength", &HumanoidProportions::footLength)
      .Field("limbThickness", &HumanoidProportions::limbThickness)
      .Field("torsoThickness", &HumanoidProportions::torsoThickness);
}

}  // namespace sky
