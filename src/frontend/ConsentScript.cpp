/*
 * Passes the player's answer to the advertising service, either from the stored flag on the first
 * frame or from the panel's Yes and No. PassConsent is also what initializes the service here, so
 * on a first run that waits until the player answers.
 */
#include "frontend/ConsentScript.h"

#include "frontend/GameLinks.h"
#include "platform/app/Application.h"
#include "platform/app/SettingsStore.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Advertising.h"

namespace skyswing {

ConsentScript::ConsentScript()
    : TermConditionsLink(GameLinks::Get().terms), TempPrivacyPolicyLink(GameLinks::Get().privacyPolicy) {}

void ConsentScript::OnFirstFrame() {
  // Any nonzero value counts as accepted. The early return leaves dilog empty, so the panel is
  // neither looked up nor opened.
  if (sky::SettingsStore::Instance().GetInt(kFirstTimeKey, 0) != 0) {
    PassConsent(true);
    return;
  }
  const auto& children = gameObject().children();
  // An object without children leaves dilog empty, and opening and closing the panel then do
  // nothing.
  if (!children.empty()) dilog = sky::Handle<sky::SceneObject>(children.front().get());
  // A link already set on the component wins over the one from the links file.
  if (PrivacyPolicyLink.empty()) PrivacyPolicyLink = TempPrivacyPolicyLink;
  if (dilog) dilog->SetActive(true);
}

void ConsentScript::Yes() {
  sky::SettingsStore& store = sky::SettingsStore::Instance();
  store.SetInt(kFirstTimeKey, 1);
  store.Flush();  // an acceptance must survive a crash of this run
  PassConsent(true);
  CloseDialog();
}

void ConsentScript::No() {
  PassConsent(false);
  CloseDialog();
}

void ConsentScript::openPrivacyPolicy() { sky::Application::OpenURL(PrivacyPolicyLink); }

void ConsentScript::openTermPolicy() { sky::Application::OpenURL(TermConditionsLink); }

// The service and its large banner are told separately, and both get the same answer.
void ConsentScript::PassConsent(bool consent) {
  sky::Advertising& ads = sky::Advertising::Current();
  ads.Initialize(consent);
  ads.SetLargeBannerConsent(consent);
}

void ConsentScript::CloseDialog() {
  if (dilog) dilog->SetActive(false);
}

void ConsentScript::Describe(sky::ComponentType<ConsentScript>& t) {
  t.Field("PrivacyPolicyLink", &ConsentScript::PrivacyPolicyLink)
      .Field("TermConditionsLink", &ConsentScript::TermConditionsLink);
  t.Operation("Yes", &ConsentScript::Yes)
      .Operation("No", &ConsentScript::No)
      .Operation("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy)
      .Operation("openTermPolicy", &ConsentScript::openTermPolicy);
}

}  // namespace skyswing
