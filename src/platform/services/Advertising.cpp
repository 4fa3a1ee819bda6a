/*
 * Keeps one service for the whole process; Install destroys the previous one, so a reference from
 * Current() must not be held across it.
 */
#include "platform/services/Advertising.h"

#include "platform/services/LocalAdvertising.h"

namespace sky {
namespace {

std::unique_ptr<Advertising>& Installed() {
  static std::unique_ptr<Advertising> service;
  return service;
}

}  // namespace

Advertising& Advertising::Current() {
  if (!Installed()) Installed() = std::make_unique<LocalAdvertising>();
  return *Installed();
}

void Advertising::Install(std::unique_ptr<Advertising> service) { Installed() = std::move(service); }

}  // namespace sky
