#pragma once
// Keeps one GameData record in the file "RaceGameData" of the persistent data folder.
// A write goes to a temporary file of its own in the same folder, is flushed to disk and then renamed
// over the old file, so a crash mid-write leaves the previous record intact.
#include "persistence/GameData.h"

#include <functional>
#include <optional>
#include <string>

namespace sky {

class SaveLoadManager {
 public:
  static constexpr const char* fileName = "RaceGameData";
  static constexpr const char* kNoFileMessage = "No Data File Saved";
  // Temporary files being written beside the record are named fileName + kTempInfix + six
  // characters unique to the writer.
  static constexpr const char* kTempInfix = ".tmp.";

  enum class Status {
    Ok,
    NoFile,       // nothing at the path
    NotGameData,  // a valid message whose root object is something else
    Unreadable,   // cannot be read or decoded
    WriteFailed,
  };
  struct Result {
    Status status = Status::Ok;
    std::optional<GameData> data;  // the record read, when status is Ok after a read
    std::string error;             // what went wrong, naming the file
    bool ok() const { return status == Status::Ok; }
  };

  // The persistent data folder, a slash and fileName, formed anew on every call.
  static std::string FilePath();

  // Writes data, replacing any existing file.
  static Result SaveDate(const GameData& data);
  // Writes data only when there is no file yet.
  static Result SaveDefualtData(const GameData& data);
  // Reads the record; with no file, logs "No Data File Saved" and gives none.
  [[nodiscard]] static Result LoadData();

  // The same on a given path (the support tool uses these).
  static Result WriteFile(const std::string& path, const GameData& data);
  [[nodiscard]] static Result ReadFile(const std::string& path);

  // Called after the temporary file is on disk and before it replaces the record, so a
  // test can stop the writer there. Empty by default.
  static void SetBeforeReplaceHook(std::function<void()> hook);
};

}  // namespace sky
