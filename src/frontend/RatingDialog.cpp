/*
 * Counts openings in the settings store and shows the panel when the count meets the number set
 * for the last answer. OnFirstFrame does the counting, ShouldShow the comparison, and eventHandler
 * stores the answer that picks the number for the next round. The stored answer carries over
 * between runs, while the count goes back to 0 whenever GameManager's IsGameStart is still unset.
 */
#include "frontend/RatingDialog.h"

#include <cctype>

#include <fmt/format.h>

#include "frontend/GameLinks.h"
#include "missions/GameManager.h"
#include "platform/app/Application.h"
#include "platform/app/SettingsStore.h"
#include "platform/scene/SceneObject.h"

namespace skyswing {
namespace {

// Openings between two showings, per last answer.
constexpr int kOpeningsAfterRate = 10;
constexpr int kOpeningsAfterLater = 3;
constexpr int kOpeningsAfterNo = 6;

// The default makes a missing answer count as "later".
int StoredResponse() {
  return sky::SettingsStore::Instance().GetInt(RatingDialog::PREF_RATING_RESPONSE, RatingDialog::RATING_RESPONSE_LATER);
}

// Flushes at once, so that a count or an answer does not depend on a later flush being reached.
void StoreInt(const char* key, int value) {
  sky::SettingsStore& store = sky::SettingsStore::Instance();
  store.SetInt(key, value);
  store.Flush();
}

}  // namespace

void RatingDialog::OnFirstFrame() {
  HideDilaog();
  GameManager& game = GameManager::Instance();
  if (!game.IsGameStart) {
    game.IsGameStart = true;
    StoreInt(PREF_NO_OF_TIMES_PLAYED, 0);
  }
  const int openings = sky::SettingsStore::Instance().GetInt(PREF_NO_OF_TIMES_PLAYED, 0) + 1;
  StoreInt(PREF_NO_OF_TIMES_PLAYED, openings);
  if (ShouldShow(openings)) {
    showDilaog();
    // The showing itself restarts the count, whatever the answer, so the next opening is number 1
    // again.
    StoreInt(PREF_NO_OF_TIMES_PLAYED, 0);
  }
}

// Count and answer must both match: with "no" stored, opening 3 passes without a prompt and
// opening 6 shows it.
bool RatingDialog::ShouldShow(int openings) const {
  // Each test reads the stored answer afresh, in this order.
  if (openings == kOpeningsAfterRate && StoredResponse() == RATING_RESPONSE_RATEUS) return true;
  if (openings == kOpeningsAfterLater && StoredResponse() == RATING_RESPONSE_LATER) return true;
  return openings == kOpeningsAfterNo && StoredResponse() == RATING_RESPONSE_NO;
}

// The answer is stored before a link is opened, so it is kept even if the player does not come
// back. An unknown tag stores nothing and leaves the panel up.
void RatingDialog::eventHandler(const std::string& btnTag) {
  if (btnTag == "no") {
    StoreInt(PREF_RATING_RESPONSE, RATING_RESPONSE_NO);
    HideDilaog();
    SendMail();
  } else if (btnTag == "yes") {
    StoreInt(PREF_RATING_RESPONSE, RATING_RESPONSE_RATEUS);
    OpenStorePage();
    HideDilaog();
  } else if (btnTag == "later") {
    StoreInt(PREF_RATING_RESPONSE, RATING_RESPONSE_LATER);
    HideDilaog();
  }
}

void RatingDialog::showDilaog() {
  if (RateUsDilog) RateUsDilog->SetActive(true);
}

void RatingDialog::HideDilaog() {
  if (RateUsDilog) RateUsDilog->SetActive(false);
}

void RatingDialog::SendMail() {
  const std::string subject;
  const std::string body = MyEscapeURL("");
  sky::Application::OpenURL("mailto:" + GameLinks::Get().supportAddress + "?subject=" + subject + "&body=" + body);
}

void RatingDialog::OpenStorePage() {
  sky::Application::OpenURL(GameLinks::Get().storeDetails + std::string(sky::Application::Identifier()));
}

std::string RatingDialog::MyEscapeURL(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // std::isalnum does not accept negative values other than EOF, which a plain char above 127
    // can become. The cast also gives each byte two hex digits: the bytes C3 A9 become %C3%A9.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '*') {
      out += c;
    } else if (c == ' ') {
      out += "%20";  // a form would write "+", which mail programs show as a plus
    } else {
      out += fmt::format("%{:02X}", u);
    }
  }
  return out;
}

void RatingDialog::Describe(sky::ComponentType<RatingDialog>& t) {
  t.Field("RateUsDilog", &RatingDialog::RateUsDilog);
  t.Operation("eventHandler", &RatingDialog::eventHandler)
      .Operation("showDilaog", &RatingDialog::showDilaog)
      .Operation("HideDilaog", &RatingDialog::HideDilaog);
}

}  // namespace skyswing
