/*
 * Turns each call into an AdRequest, writes its description to the log and appends it to a list.
 * Calls that change a state flag set it before recording. The list grows until ClearRequests
 * empties it, which leaves the flags as they are.
 */
#include "platform/services/LocalAdvertising.h"

#include "platform/core/Log.h"

namespace sky {

// The meaning of value depends on kind: 1 with ShowLargeBanner gives "show large banner right", 3
// with ShowBanner gives "show banner 3".
std::string AdRequest::Describe() const {
  switch (kind) {
    case Kind::Initialize: return value ? "initialize with consent" : "initialize without consent";
    case Kind::LargeBannerConsent: return value ? "large banner consent on" : "large banner consent off";
    case Kind::ShowLargeBanner: return value == static_cast<int>(BannerPosition::Right) ? "show large banner right"
                                                                                        : "show large banner left";
    case Kind::HideLargeBanner: return "hide large banner";
    case Kind::ShowBanner: return "show banner " + std::to_string(value);
  }
  return "?";
}

void LocalAdvertising::Initialize(bool userConsent) {
  initialized_ = true;
  userConsent_ = userConsent;
  Record({AdRequest::Kind::Initialize, userConsent ? 1 : 0});
}

// Changes no flag; the consent is kept in the request list alone.
void LocalAdvertising::SetLargeBannerConsent(bool consent) {
  Record({AdRequest::Kind::LargeBannerConsent, consent ? 1 : 0});
}

void LocalAdvertising::ShowLargeBanner(BannerPosition position) {
  largeBannerShown_ = true;
  Record({AdRequest::Kind::ShowLargeBanner, static_cast<int>(position)});
}

void LocalAdvertising::HideLargeBanner() {
  largeBannerShown_ = false;
  Record({AdRequest::Kind::HideLargeBanner, 0});
}

void LocalAdvertising::ShowBanner(int placementIndex) { Record({AdRequest::Kind::ShowBanner, placementIndex}); }

void LocalAdvertising::Record(AdRequest request) {
  Log::Info("ads: {}", request.Describe());
  requests_.push_back(request);
}

}  // namespace sky
