#pragma once
// The consent panel of the start screen. On a first run (the player has not accepted
// yet) it opens the panel, the first child of its own object; the answer goes to the
// advertising service as the user's consent. Only an acceptance is remembered, so a
// player who declines is asked again at the next start.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class ConsentScript : public sky::Component {
 public:
  // Settings-store key: 0 or absent until the player accepts, then 1.
  static constexpr const char* kFirstTimeKey = "IsFirsttime";

  std::string PrivacyPolicyLink;  // may be empty: the built-in link is used then
  std::string TermConditionsLink;

  ConsentScript();
  void OnFirstFrame() override;

  void Yes();
  void No();
  void openPrivacyPolicy();
  void openTermPolicy();

  static void Describe(sky::ComponentType<ConsentScript>& t);

 private:
  void PassConsent(bool consent);
  void CloseDialog();

  std::string TempPrivacyPolicyLink;
  sky::Handle<sky::SceneObject> dilog;
};

}  // namespace skyswing
