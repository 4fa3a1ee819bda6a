/*
 * Command-line access to save records, the settings store and the leaderboard reports. RunSaveTool
 * picks a command by name and argument count, and each command lets the game's own persistence
 * classes do the file work, then turns their result into an exit code. Results go to out as JSON
 * and problems to err, so a script can parse the output without filtering it. One field table
 * drives both the parsing of a record and its printing.
 */
#include "SaveTool.h"

#include "persistence/SaveLoadManager.h"
#include "platform/app/SettingsStore.h"
#include "platform/services/LocalGameServices.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <ostream>
#include <set>

namespace sky::tools {
namespace {

// The defaults listed here are plain text, while Write takes the real ones from a
// default-constructed GameData; a change to either has to be made in both.
constexpr const char* kUsage =
    "usage: skyswing-save write FILE [balance=N] [maxBalance=N] [levelsUnlocked=N] [unlockedSoldier=N] "
    "[selectedSoldier=N]\n"
    "       skyswing-save read FILE\n"
    "       skyswing-save prefs DATA_DIR\n"
    "       skyswing-save leaderboard DATA_DIR\n"
    "write: stores one save record in FILE; unnamed fields keep their defaults (0, 9999999, 1, 1, 0).\n"
    "read:  prints the record as one JSON object. Exit 0; 1 no file; 2 cannot be read or decoded; 3 not a GameData.\n"
    "prefs: prints every key of the settings store in DATA_DIR as one JSON object.\n"
    "leaderboard: prints the score reports kept in DATA_DIR, oldest first, one JSON object a line.\n"
    "Bad arguments exit with 64.\n";

// Pairs a command-line and JSON name with a pointer to the member it stands for, so the same entry
// can assign the value in ApplyField and fetch it in Read.
struct Field {
  const char* name;
  int32_t GameData::*member;
};
// The order here is the order of the keys that Read prints. Keep the array size equal to the
// number of rows: a spare element would have a null name, which ApplyField would compare against.
constexpr std::array<Field, 5> kFields = {{{"balance", &GameData::balance},
                                           {"maxBalance", &GameData::maxBalance},
                                           {"levelsUnlocked", &GameData::levelsUnlocked},
                                           {"unlockedSoldier", &GameData::unlockedSoldier},
                                           {"selectedSoldier", &GameData::selectedSoldier}}};

int Usage(std::ostream& err, const std::string& problem) {
  err << "skyswing-save: " << problem << "\n" << kUsage;
  return kExitUsage;
}

// Accepts a decimal number only if it fills the whole text: "-5" passes, while "12x" stops before
// the end and "3000000000" is out of range. After "12x" value already holds 12, so callers must
// not use it when this returns false.
bool ParseInt32(const std::string& text, int32_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Applies "name=N" to data; returns the problem, or empty.
std::string ApplyField(const std::string& arg, GameData& data, std::set<std::string>& seen) {
  // Splits at the first '=', so "balance=1=2" gives the value "1=2", which ParseInt32 rejects.
  // Without '=' the name is the whole argument, which is why a bare "balance" matches a field and
  // still needs the npos test below.
  const size_t eq = arg.find('=');
  const std::string name = arg.substr(0, eq);
  const Field* field = nullptr;
  for (const Field& f : kFields)
    if (name == f.name) field = &f;
  if (eq == std::string::npos || !field) return "unknown field \"" + arg + "\"";
  // insert reports false for a name already present, so a repeated field is an error instead of
  // the last value winning.
  if (!seen.insert(name).second) return "field " + name + " given twice";
  if (!ParseInt32(arg.substr(eq + 1), data.*(field->member)))
    return "the value of " + name + " is not a 32-bit integer: \"" + arg.substr(eq + 1) + "\"";
  return {};
}

int Write(const std::vector<std::string>& args, std::ostream& err) {
  GameData data;
  std::set<std::string> seen;
  // Fields start at index 2, after the command and the file name. All of them are checked before
  // WriteFile is called, so a bad argument leaves the file as it was.
  for (size_t i = 2; i < args.size(); ++i)
    if (std::string problem = ApplyField(args[i], data, seen); !problem.empty()) return Usage(err, problem);
  const auto result = SaveLoadManager::WriteFile(args[1], data);
  if (result.ok()) return kExitOk;
  err << "skyswing-save: " << result.error << "\n";
  return kExitNoFile;
}

int Read(const std::string& path, std::ostream& out, std::ostream& err) {
  const auto result = SaveLoadManager::ReadFile(path);
  // Only Ok leaves the switch; the other cases return, so result.data is dereferenced below only
  // after a successful read. A status not named here counts as undecodable.
  switch (result.status) {
    case SaveLoadManager::Status::Ok: break;
    case SaveLoadManager::Status::NoFile: err << "skyswing-save: no save file at " << path << "\n"; return kExitNoFile;
    case SaveLoadManager::Status::NotGameData:
      err << "skyswing-save: not a GameData record: " << result.error << "\n";
      return kExitNotGameData;
    default: err << "skyswing-save: " << result.error << "\n"; return kExitUndecodable;
  }
  nlohmann::ordered_json json;
  for (const Field& f : kFields) json[f.name] = (*result.data).*(f.member);
  out << json.dump() << "\n";
  return kExitOk;
}

int Prefs(const std::string& folder, std::ostream& out, std::ostream& err) {
  const SettingsStore::Listing listing = SettingsStore::ReadEntries(folder);
  if (!listing.found) {
    err << "skyswing-save: no settings store in " << folder << "\n";
    return kExitNoFile;
  }
  if (!listing.error.empty()) {
    err << "skyswing-save: cannot read the settings store in " << folder << ": " << listing.error << "\n";
    return kExitUndecodable;
  }
  // Starts as an explicit object so that a store without entries prints {} and not null.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  // The visitor assigns whichever type the entry holds, so numbers and strings keep their own JSON
  // form.
  for (const auto& e : listing.entries) std::visit([&](const auto& v) { json[e.key] = v; }, e.value);
  // With the default handler, dump throws on text that is not valid UTF-8; replace substitutes the
  // bad bytes so the remaining keys can still be printed.
  out << json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return kExitOk;
}

int Leaderboard(const std::string& folder, std::ostream& out, std::ostream& err) {
  const LocalGameServices::Listing listing = LocalGameServices::ReadReports(folder);
  if (!listing.error.empty()) {
    err << "skyswing-save: cannot read the leaderboard in " << folder << ": " << listing.error << "\n";
    return kExitUndecodable;
  }
  if (!listing.found) {
    err << "skyswing-save: no leaderboard in " << folder << "\n";
    return kExitNoFile;
  }
  // One object is dumped per line without indentation, so the output can be read line by line. An
  // existing leaderboard without reports prints nothing and still exits with kExitOk.
  for (const auto& report : listing.reports) {
    nlohmann::ordered_json json;
    json["leaderboard"] = report.leaderboard;
    json["score"] = report.score;
    json["time"] = report.time;
    out << json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  }
  return kExitOk;
}

}  // namespace

int RunSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Usage(err, "no command");
  const std::string& command = args[0];
  if (command == "-h" || command == "--help") {
    out << kUsage;
    return kExitOk;
  }
  if (command == "write" && args.size() >= 2) return Write(args, err);
  if (command == "read" && args.size() == 2) return Read(args[1], out, err);
  if (command == "prefs" && args.size() == 2) return Prefs(args[1], out, err);
  if (command == "leaderboard" && args.size() == 2) return Leaderboard(args[1], out, err);
  // Reached by a known command only when its argument count did not fit above, such as "read"
  // without a file; a new command must be added here too, or misuse of it is reported as unknown.
  if (command == "write" || command == "read" || command == "prefs" || command == "leaderboard") return Usage(err, "wrong arguments for " + command);
  return Usage(err, "unknown command \"" + command + "\"");
}

}  // namespace sky::tools
