/*
 * Turns the links file into a GameLinks and caches it: Get goes back to the file when the content
 * root differs from the one it remembers, while Read parses anew on each call. Problems are logged
 * and leave empty strings, so callers receive a usable object either way.
 */
#include "frontend/GameLinks.h"

#include <nlohmann/json.hpp>

#include "platform/core/Content.h"
#include "platform/core/Log.h"

namespace skyswing {
namespace {

void ReadField(const nlohmann::json& doc, const std::string& file, const char* field, std::string& out) {
  const auto it = doc.find(field);
  // A field present as null or a number is treated like a missing one, and out keeps its value.
  if (it == doc.end() || !it->is_string()) {
    sky::Log::Error("{}: field \"{}\" is missing or not a string; that link stays empty", file, field);
    return;
  }
  out = it->get<std::string>();
}

}  // namespace

GameLinks GameLinks::Read(const std::string& file) {
  GameLinks links;
  auto text = sky::Content::ReadText(file);
  if (!text) {
    sky::Log::Error("cannot read the links file {}: {}", file, text.error());
    return links;
  }
  // The last argument turns parse exceptions off: malformed text yields a discarded value, which
  // the object check rejects just as it rejects a valid array.
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object()) {
    sky::Log::Error("{}: not a JSON object; every link stays empty", file);
    return links;
  }
  ReadField(doc, file, "moreGames", links.moreGames);
  ReadField(doc, file, "privacyPolicy", links.privacyPolicy);
  ReadField(doc, file, "terms", links.terms);
  ReadField(doc, file, "storeDetails", links.storeDetails);
  ReadField(doc, file, "supportAddress", links.supportAddress);
  return links;
}

const GameLinks& GameLinks::Get() {
  // Read again when the content folder changes (tests, tools pointing elsewhere).
  static GameLinks links;
  static std::filesystem::path readFrom;
  static bool read = false;
  if (!read || readFrom != sky::Content::Root()) {
    // A failed read is cached as well, so it is not repeated until the content root changes.
    links = Read(kFile);
    readFrom = sky::Content::Root();
    read = true;
  }
  return links;
}

}  // namespace skyswing
