/*
 * Pins the shared animator parameter identifiers, input and tag names and special-move codes to
 * literal values, so that a change to a constant shows up as a failed row. Identifiers are
 * recomputed through the animator's own hash, names are compared as text, and the codes are
 * checked both through the lookup method and against fixed numbers.
 */
#include "character/Statics.h"

#include <gtest/gtest.h>

#include "platform/animation/Animator.h"

namespace skyswing {
namespace {

// The whole vocabulary, in declaration order: every identifier is the animator's hash of
// its exact parameter name, and every input or tag name is its exact text.
TEST(Statics, EveryParameterIdentifierIsTheHashOfItsExactName) {
  struct Row {
    int id;
    const char* name;
  } rows[] = {
      {Statics::horizontal, "horizontal"},     {Statics::vertical, "vertical"},
      {Statics::special, "special"},           {Statics::specialType, "specialType"},
      {Statics::onLocomotion, "onLocomotion"}, {Statics::jumpType, "jumpType"},
      {Statics::jump, "jump"},                 {Statics::onAir, "onAir"},
      {Statics::mirrorJump, "mirrorJump"},     {Statics::scaling, "scaling"},
      {Statics::airTime, "airTime"},           {Statics::swinging, "swinging"},
      {Statics::swing, "swing"},               {Statics::attack, "attack"},
      {Statics::onCombat, "onCombat"},         {Statics::isDead, "isDead"},
      {Statics::hitReaction, "TriggerReaction"}, {Statics::deathType, "DeathType"},
      {Statics::webShot, "WebShot"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.id, sky::Animator::StringToHash(r.name)) << r.name;
  // The parameter and the axis differ only in the case of their first letter, and the hash keeps
  // them apart: passing the axis name where the parameter is meant would address another
  // identifier.
  EXPECT_NE(Statics::horizontal, sky::Animator::StringToHash(Statics::Horizontal)) << "parameter and axis differ";
  EXPECT_NE(Statics::vertical, sky::Animator::StringToHash(Statics::Vertical)) << "parameter and axis differ";
}

TEST(Statics, EveryInputAndTagNameIsItsExactText) {
  struct Row {
    // Comparing a std::string with a C string compares the characters, so the check does not
    // depend on where either text is stored.
    const std::string& field;
    const char* text;
  } rows[] = {
      {Statics::Horizontal, "Horizontal"}, {Statics::Vertical, "Vertical"},   {Statics::Jump, "Jump"},
      {Statics::swingInput, "Fire3"},      {Statics::attackInput, "Fire1"},   {Statics::webShotInput, "Submit"},
      {Statics::scale, "Scale"},           {Statics::slide, "Slide"},         {Statics::Step, "Step"},
      {Statics::player, "Player"},         {Statics::enemy, "Enemy"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.field, r.text);
}

TEST(Statics, GetSpecialTypeIsTheIdentityForEveryInt) {
  // The braces make every element an int, as a braced list in a range-for needs one element type.
  // 0, -7 and 1000 lie outside the four codes and must still come back unchanged, so the method
  // may neither clamp nor reject.
  for (int code : {int{Statics::run}, int{Statics::runToStop}, int{Statics::jump_idle}, int{Statics::runJump}, 0, -7, 1000})
    EXPECT_EQ(Statics::GetSpecialType(code), code);
  struct Code {
    int value;
    int expected;
  } codes[] = {{Statics::run, 10}, {Statics::runToStop, 11}, {Statics::jump_idle, 21}, {Statics::runJump, 22}};
  // The identity check above would still pass if the codes were renumbered; these literals catch
  // that.
  for (const Code& c : codes) EXPECT_EQ(c.value, c.expected);
}

}  // namespace
}  // namespace skyswing
