#pragma once
// skyswing-save: writes, reads and prints the game's save file and settings store, for
// player support and tests. See docs/save-tool.md.
#include <iosfwd>
#include <string>
#include <vector>

namespace sky::tools {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitNoFile = 1;        // read/prefs: nothing there; write: could not write
constexpr int kExitUndecodable = 2;   // the file cannot be decoded
constexpr int kExitNotGameData = 3;   // read: the root object is not a GameData
constexpr int kExitUsage = 64;        // bad arguments

int RunSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sky::tools
