#pragma once
// The desktop's advertising service: it shows no advertisement, keeps every request in
// the order it came and writes each to the development log ("ads: show large banner
// left"), so runs and tests can check what the game asked for.
#include <string>
#include <vector>

#include "platform/services/Advertising.h"

namespace sky {

struct AdRequest {
  enum class Kind { Initialize, LargeBannerConsent, ShowLargeBanner, HideLargeBanner, ShowBanner };
  Kind kind;
  int value = 0;  // consent 0/1, the banner position or the placement index; 0 for a hide

  bool operator==(const AdRequest&) const = default;
  std::string Describe() const;
};

class LocalAdvertising : public Advertising {
 public:
  void Initialize(bool userConsent) override;
  void SetLargeBannerConsent(bool consent) override;
  void ShowLargeBanner(BannerPosition position) override;
  void HideLargeBanner() override;
  void ShowBanner(int placementIndex) override;

  const std::vector<AdRequest>& requests() const { return requests_; }
  void ClearRequests() { requests_.clear(); }

  // What the service knows now, from the requests so far.
  bool initialized() const { return initialized_; }
  bool userConsent() const { return userConsent_; }
  bool largeBannerShown() const { return largeBannerShown_; }

 private:
  void Record(AdRequest request);

  std::vector<AdRequest> requests_;
  bool initialized_ = false;
  bool userConsent_ = false;
  bool largeBannerShown_ = false;
};

}  // namespace sky
