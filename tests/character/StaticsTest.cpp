#include "character/Statics.h"

#include <gtest/gtest.h>

#include "platform/animation/Animator.h"

namespace skyswing {
namespace {

TEST(Statics, ParameterIdentifiersAreTheAnimatorHashesOfTheirNames) {
  struct Row {
    int id;
    const char* name;
  } rows[] = {
      {Statics::horizontal, "horizontal"},     {Statics::vertical, "vertical"},
      {Statics::special, "special"},           {Statics::specialType, "specialType"},
      {Statics::onLocomotion, "onLocomotion"}, {Statics::jumpType, "jumpType"},
      {Statics::onAir, "onAir"},               {Statics::airTime, "airTime"},
      {Statics::onCombat, "onCombat"},         {Statics::hitReaction, "TriggerReaction"},
      {Statics::deathType, "DeathType"},       {Statics::webShot, "WebShot"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.id, sky::Animator::StringToHash(r.name)) << r.name;
  EXPECT_NE(Statics::horizontal, sky::Animator::StringToHash(Statics::Horizontal)) << "parameter and axis differ";
}

TEST(Statics, InputNamesAndTags) {
  EXPECT_EQ(Statics::swingInput, "Fire3");
  EXPECT_EQ(Statics::attackInput, "Fire1");
  EXPECT_EQ(Statics::webShotInput, "Submit");
  EXPECT_EQ(Statics::player, "Player");
  EXPECT_EQ(Statics::enemy, "Enemy");
}

TEST(Statics, GetSpecialTypeIsTheIdentityForEveryInt) {
  for (int code : {int{Statics::run}, int{Statics::runToStop}, int{Statics::jump_idle}, int{Statics::runJump}, 0, -7, 1000})
    EXPECT_EQ(Statics::GetSpecialType(code), code);
  EXPECT_EQ(Statics::runJump, 22);
  EXPECT_EQ(Statics::run, 10);
}

}  // namespace
}  // namespace skyswing
