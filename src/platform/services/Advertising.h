#pragma once
// The advertising service: the user's consent, one large banner (its own consent
// setting, shown at the left or right position, hidden) and standard banners by placement
// index. The game talks to this interface only; the desktop build installs
// LocalAdvertising, which records every request and shows nothing, and a phone build
// installs the ad network's service behind the same calls.
#include <memory>

namespace sky {

enum class BannerPosition {
  Left = 0,
  Right = 1,
};

class Advertising {
 public:
  virtual ~Advertising() = default;

  virtual void Initialize(bool userConsent) = 0;
  virtual void SetLargeBannerConsent(bool consent) = 0;
  virtual void ShowLargeBanner(BannerPosition position) = 0;
  virtual void HideLargeBanner() = 0;
  virtual void ShowBanner(int placementIndex) = 0;

  // The installed service; a LocalAdvertising is installed on first use.
  static Advertising& Current();
  static void Install(std::unique_ptr<Advertising> service);
};

}  // namespace sky
