/*
 * Fills the shared name table during static initialization: animator parameter names are hashed
 * once into integers, while input names and tags stay strings. C++ does not fix the initialization
 * order between source files, so static initializers elsewhere must not read these members.
 */
#include "character/Statics.h"

#include "platform/animation/Animator.h"

namespace skyswing {

using sky::Animator;

// Defined in declaration order: the identifiers first, then the names.
const int Statics::horizontal = Animator::StringToHash("horizontal");
const int Statics::vertical = Animator::StringToHash("vertical");
const int Statics::special = Animator::StringToHash("special");
const int Statics::specialType = Animator::StringToHash("specialType");
const int Statics::onLocomotion = Animator::StringToHash("onLocomotion");
const int Statics::jumpType = Animator::StringToHash("jumpType");
const int Statics::jump = Animator::StringToHash("jump");
const int Statics::onAir = Animator::StringToHash("onAir");
const int Statics::mirrorJump = Animator::StringToHash("mirrorJump");
const int Statics::scaling = Animator::StringToHash("scaling");
const int Statics::airTime = Animator::StringToHash("airTime");
const int Statics::swinging = Animator::StringToHash("swinging");
const int Statics::swing = Animator::StringToHash("swing");
const int Statics::attack = Animator::StringToHash("attack");
const int Statics::onCombat = Animator::StringToHash("onCombat");
const int Statics::isDead = Animator::StringToHash("isDead");
// From here on the hashed text differs from the member name, in its capital letter or altogether.
// The hash depends on the exact spelling, so the text has to match the animator's parameter.
const int Statics::hitReaction = Animator::StringToHash("TriggerReaction");
const int Statics::deathType = Animator::StringToHash("DeathType");
const int Statics::webShot = Animator::StringToHash("WebShot");

// Horizontal and Vertical differ only in case from the integer identifiers above: these are input
// axis names, those are animator parameters.
const std::string Statics::Horizontal = "Horizontal";
const std::string Statics::Vertical = "Vertical";
const std::string Statics::Jump = "Jump";
const std::string Statics::swingInput = "Fire3";
const std::string Statics::attackInput = "Fire1";
const std::string Statics::webShotInput = "Submit";
const std::string Statics::scale = "Scale";
const std::string Statics::slide = "Slide";
const std::string Statics::Step = "Step";
const std::string Statics::player = "Player";
const std::string Statics::enemy = "Enemy";

}  // namespace skyswing
