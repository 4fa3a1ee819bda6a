#pragma once
// Where the game's content/ folder is, and reading whole files from it.
#include <filesystem>
#include <string>

#include "platform/core/Result.h"

namespace sky {

class Content {
 public:
  static void SetRoot(const std::filesystem::path& root);
  static const std::filesystem::path& Root();
  // A relative path is taken inside the content folder; an absolute one as it is.
  static std::filesystem::path Resolve(const std::string& path);
  static bool Exists(const std::string& path);  // false also for names the system refuses
  // The whole of a regular file of at most 64 MB; pipes, devices and folders are refused.
  static Result<std::string> ReadText(const std::string& path);
  // For files that libraries open themselves (fonts, pictures): fails, saying why, unless
  // the resolved path is a regular file of at most 64 MB, so that no loader waits on a pipe.
  static Status CheckFile(const std::filesystem::path& resolved);
};

}  // namespace sky
