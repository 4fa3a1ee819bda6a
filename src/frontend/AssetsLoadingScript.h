#pragma once
// The loading screen of the start scene: a short disclaimer with the advertising
// banners, then the instructions one after another under a filling bar, then the main
// menu. From the start of the sequence: banners at 0 s; at 1 s the bar empties and the
// first instruction shows; each next one 2 s later; the bar is full when the last has
// shown for 2 s, and the menu opens 2 s after that (3 + 2 N s for N instructions).
// It starts by itself once the player has accepted the consent panel; before that, a
// control of the start scene calls StartDisclaimer.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/Text.h"

namespace skyswing {

class AssetsLoadingScript : public sky::Component {
 public:
  static constexpr float kDisclaimerSeconds = 1;     // banners alone before the first instruction
  static constexpr float kInstructionSeconds = 2;    // each instruction on screen
  static constexpr float kLeavingSeconds = 2;        // the last one stays this much longer
  static constexpr float kBarTickSeconds = 0.1f;     // period of the bar's fill steps
  static constexpr int kBarTicksPerInstruction = 20; // 2 s of ticks per instruction

  std::vector<std::string> Instructions;
  sky::Handle<sky::Text> ShowText;
  sky::Handle<sky::ImageWidget> FillBar;
  float incrementvalue = 0;  // fill per tick, computed when the instructions start

  void OnFirstFrame() override;
  void StartDisclaimer();
  void StartLoading();
  void barset();

  static void Describe(sky::ComponentType<AssetsLoadingScript>& t);

 private:
  sky::Routine Start_Disclaimer();
  sky::Routine waitforchange();

  int i = 0;
  bool sequenceStarted_ = false;  // the sequence runs once per visit of the scene
};

}  // namespace skyswing
