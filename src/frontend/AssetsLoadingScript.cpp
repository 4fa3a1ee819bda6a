#include "frontend/AssetsLoadingScript.h"

#include <algorithm>

#include "frontend/ConsentScript.h"
#include "frontend/Scenes.h"
#include "platform/app/SettingsStore.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Advertising.h"

namespace skyswing {

void AssetsLoadingScript::OnFirstFrame() {
  if (sky::SettingsStore::Instance().GetInt(ConsentScript::kFirstTimeKey, 0) == 1) StartDisclaimer();
}

void AssetsLoadingScript::StartDisclaimer() {
  // A second call (another control, a double tap) would run a second rotation over the
  // first one and load the menu twice.
  if (sequenceStarted_) return;
  sequenceStarted_ = true;
  StartRoutine(Start_Disclaimer());
}

sky::Routine AssetsLoadingScript::Start_Disclaimer() {
  sky::Advertising& ads = sky::Advertising::Current();
  ads.ShowLargeBanner(sky::BannerPosition::Left);
  ads.ShowBanner(0);
  co_await sky::Wait(kDisclaimerSeconds);
  StartLoading();
}

void AssetsLoadingScript::StartLoading() {
  if (FillBar) FillBar->SetFillAmount(0);
  const int count = static_cast<int>(Instructions.size());
  if (count == 0) {
    // Nothing to show and no finite increment: the bar fills on its first tick and the
    // menu still opens, after the one-instruction time.
    sky::Log::Warning("{}: the loading screen has no instructions", gameObject().Path());
    incrementvalue = 1;
  } else {
    incrementvalue = 1.0f / static_cast<float>(count * kBarTicksPerInstruction);
  }
  StartRoutine(waitforchange());
  InvokeRepeating("barset", kBarTickSeconds, kBarTickSeconds);
}

void AssetsLoadingScript::barset() {
  if (FillBar) FillBar->SetFillAmount(FillBar->fillAmount() + incrementvalue);
}

sky::Routine AssetsLoadingScript::waitforchange() {
  const int count = static_cast<int>(Instructions.size());
  if (i < count && ShowText) ShowText->text = Instructions[static_cast<size_t>(i)];
  ++i;
  co_await sky::Wait(kInstructionSeconds);
  if (i < count) {
    StartRoutine(waitforchange());
    co_return;
  }
  co_await sky::Wait(kLeavingSeconds);
  sky::SceneManager::LoadScene(static_cast<int>(Scenes::MainMenu));
}

void AssetsLoadingScript::Describe(sky::ComponentType<AssetsLoadingScript>& t) {
  t.Field("Instructions", &AssetsLoadingScript::Instructions)
      .Field("ShowText", &AssetsLoadingScript::ShowText)
      .Field("FillBar", &AssetsLoadingScript::FillBar)
      .Field("incrementvalue", &AssetsLoadingScript::incrementvalue);
  t.Operation("StartDisclaimer", &AssetsLoadingScript::StartDisclaimer).Operation("barset", &AssetsLoadingScript::barset);
}

}  // namespace skyswing
