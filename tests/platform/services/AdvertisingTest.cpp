// The desktop advertising service keeps every request in order and knows the state the
// requests leave it in.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/LocalAdvertising.h"

namespace sky {
namespace {

using Kind = AdRequest::Kind;

// The requests hide and show the large banner again, so largeBannerShown() is checked after each
// change and not just at the end.
TEST(AdvertisingTest, TheLocalServiceRecordsEveryRequestInOrder) {
  LocalAdvertising ads;
  LogCapture log;
  ads.Initialize(false);
  ads.SetLargeBannerConsent(false);
  ads.ShowLargeBanner(BannerPosition::Right);
  ads.ShowBanner(2);
  EXPECT_TRUE(ads.largeBannerShown());
  ads.HideLargeBanner();
  EXPECT_FALSE(ads.largeBannerShown());
  ads.ShowLargeBanner(BannerPosition::Left);
  // Each entry is a kind and one number: a false consent is kept as 0, the right position as 1 and
  // the left as 0, ShowBanner keeps its 2, and hiding carries 0.
  const std::vector<AdRequest> expected = {{Kind::Initialize, 0},      {Kind::LargeBannerConsent, 0},
                                           {Kind::ShowLargeBanner, 1}, {Kind::ShowBanner, 2},
                                           {Kind::HideLargeBanner, 0}, {Kind::ShowLargeBanner, 0}};
  EXPECT_EQ(ads.requests(), expected);
  EXPECT_TRUE(ads.initialized());
  EXPECT_FALSE(ads.userConsent());
  EXPECT_TRUE(ads.largeBannerShown());
  for (const char* line : {"ads: initialize without consent", "ads: large banner consent off",
                           "ads: show large banner right", "ads: show banner 2", "ads: hide large banner",
                           "ads: show large banner left"})
    EXPECT_TRUE(log.Contains(line)) << line;
}

TEST(AdvertisingTest, ALocalServiceIsInstalledOnFirstUseAndCanBeReplaced) {
  // Drops whatever service an earlier test left installed, so that Current() has to create the
  // local one.
  Advertising::Install(nullptr);
  auto* first = dynamic_cast<LocalAdvertising*>(&Advertising::Current());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(&Advertising::Current(), first);
  auto replacement = std::make_unique<LocalAdvertising>();
  // Taken before the move, since Install takes over ownership; the pointer is good until the next
  // Install.
  LocalAdvertising* installed = replacement.get();
  Advertising::Install(std::move(replacement));
  Advertising::Current().Initialize(true);
  EXPECT_EQ(installed->requests(), (std::vector<AdRequest>{{Kind::Initialize, 1}}));
  // Leaves later tests with the default again and ends the life of the service behind installed.
  Advertising::Install(nullptr);
}

}  // namespace
}  // namespace sky
