#pragma once
// Engine module that lets the installed game services deliver their answers once a
// frame, at the start of the frame, on the main thread.
#include "platform/scene/EngineModule.h"

namespace sky {

class GameServicesModule : public EngineModule {
 public:
  void PollEvents() override;
};

}  // namespace sky
