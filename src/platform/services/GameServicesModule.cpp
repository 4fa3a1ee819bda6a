/*
 * Passes the engine's poll to whichever service is installed at that moment.
 */
#include "platform/services/GameServicesModule.h"

#include "platform/services/GameServices.h"

namespace sky {

void GameServicesModule::PollEvents() { GameServices::Current().Update(); }

}  // namespace sky
