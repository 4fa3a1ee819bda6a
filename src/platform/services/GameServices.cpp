/*
 * Keeps one service for the whole process; replacing a LocalGameServices through Install destroys
 * it together with the reports it has not yet answered.
 */
#include "platform/services/GameServices.h"

#include "platform/services/LocalGameServices.h"

namespace sky {
namespace {
std::unique_ptr<GameServices>& Installed() {
  static std::unique_ptr<GameServices> services;
  return services;
}
}  // namespace

GameServices& GameServices::Current() {
  if (!Installed()) Installed() = std::make_unique<LocalGameServices>();
  return *Installed();
}

void GameServices::Install(std::unique_ptr<GameServices> services) { Installed() = std::move(services); }

}  // namespace sky
