#pragma once
// The one table of names that the character code shares: animator parameter identifiers,
// input axis and button names, object tags and the special-animation codes. Code refers
// to these members and never spells the names itself.
#include <string>

namespace skyswing {

class Statics {
 public:
  Statics() = default;  // never used: every member is static

  // Animator parameter identifiers (Animator::StringToHash of the quoted name).
  static const int horizontal;   // "horizontal", float
  static const int vertical;     // "vertical", float
  static const int special;      // "special", bool
  static const int specialType;  // "specialType", int: an AnimSpecials code
  static const int onLocomotion; // "onLocomotion", bool
  static const int jumpType;     // "jumpType", int 0..3
  static const int jump;         // "jump"
  static const int onAir;        // "onAir", bool
  static const int mirrorJump;   // "mirrorJump"
  static const int scaling;      // "scaling"
  static const int airTime;      // "airTime", float seconds
  static const int swinging;     // "swinging", bool
  static const int swing;        // "swing", float
  static const int attack;       // "attack", trigger
  static const int onCombat;     // "onCombat", bool
  static const int isDead;       // "isDead", bool
  static const int hitReaction;  // "TriggerReaction", trigger
  static const int deathType;    // "DeathType", int
  static const int webShot;      // "WebShot", trigger

  // Input axes and buttons, and tags.
  static const std::string Horizontal;    // axis, raw -1..1
  static const std::string Vertical;      // axis, raw -1..1
  static const std::string Jump;          // button, held
  static const std::string swingInput;    // "Fire3", held
  static const std::string attackInput;   // "Fire1", released this frame
  static const std::string webShotInput;  // "Submit", released this frame
  static const std::string scale;
  static const std::string slide;
  static const std::string Step;
  static const std::string player;  // tag of the player character
  static const std::string enemy;   // tag of enemy characters

  // Codes written to the specialType parameter.
  enum AnimSpecials : int {
    run = 10,
    runToStop = 11,
    jump_idle = 21,
    runJump = 22,
  };

  // The identity: every write of specialType passes its code through here.
  static int GetSpecialType(int i) { return i; }
};

}  // namespace skyswing
