#pragma once
// The rating prompt. It counts the openings of the screen that carries it (from 1 at the
// first opening of each run, and again after each showing) and asks at the third opening
// a player who never answered or chose "later", at the sixth one who said no, at the
// tenth one who went to rate. "no" opens a mail to the support address, "yes" the game's
// store page.
#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

class RatingDialog : public sky::Component {
 public:
  static constexpr const char* PREF_RATING_RESPONSE = "RATING_RESPONSE";
  static constexpr const char* PREF_NO_OF_TIMES_PLAYED = "NO_OF_TIMES_PLAYED";
  static constexpr int RATING_RESPONSE_RATEUS = 1;
  static constexpr int RATING_RESPONSE_LATER = 2;
  static constexpr int RATING_RESPONSE_NO = 3;

  sky::Handle<sky::SceneObject> RateUsDilog;

  void OnFirstFrame() override;
  void eventHandler(const std::string& btnTag);
  void showDilaog();
  void HideDilaog();

  // Form-encodes text for a link (spaces as "%20", not "+").
  static std::string MyEscapeURL(std::string_view text);

  static void Describe(sky::ComponentType<RatingDialog>& t);

 private:
  bool ShouldShow(int openings) const;
  void SendMail();
  void OpenStorePage();
};

}  // namespace skyswing
