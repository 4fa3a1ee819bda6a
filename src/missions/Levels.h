#pragma once
// A level's progress record, kept for level content that wants one; nothing reads it.
#include "platform/scene/TypeInfo.h"

namespace skyswing {

struct Levels {
  int currentLevel = 0;
  int selectedPlayer = 0;
  float missionTime = 0;  // s

  static void Describe(sky::Fields<Levels>& f) {
    f.Field("currentLevel", &Levels::currentLevel)
        .Field("selectedPlayer", &Levels::selectedPlayer)
        .Field("missionTime", &Levels::missionTime);
  }
};

}  // namespace skyswing
