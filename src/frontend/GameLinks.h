#pragma once
// The links the front end opens outside the game, settings of the build kept in one
// content file, content/frontend/links.json (see the README):
//   { "moreGames": "https://...", "privacyPolicy": "https://...", "terms": "https://...",
//     "storeDetails": "market://details?id=", "supportAddress": "support@..." }
// Read on first use (and again if the content folder changes). A missing file or field is logged (file and field) and leaves
// that link empty, which the platform then refuses to open.
#include <string>

namespace skyswing {

struct GameLinks {
  static constexpr const char* kFile = "frontend/links.json";

  std::string moreGames;       // the maker's other games
  std::string privacyPolicy;   // the built-in privacy-policy link
  std::string terms;           // terms and conditions
  std::string storeDetails;    // the store's app-details link; the application identifier follows it
  std::string supportAddress;  // where the rating prompt's mail goes

  static const GameLinks& Get();
  // Reads a links file (the content one by default); public for tests.
  static GameLinks Read(const std::string& file);
};

}  // namespace skyswing
