#pragma once
// The development log: every line of the game and engine goes through here, to stderr
// (and a file when one is set). Tests read what was logged through a LogCapture.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace sky {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Log {
void Write(LogLevel level, std::string_view text);
void SetFile(const std::string& path);  // also log to this file (appending)
void SetQuiet(bool quiet);              // stop writing to stderr (captures still see every line)

template <typename... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) { Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...)); }
template <typename... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) { Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...)); }
template <typename... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args) { Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...)); }
template <typename... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) { Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...)); }
}  // namespace Log

// Collects every line logged while it exists. Captures may nest.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  bool Contains(std::string_view text) const;                   // any line containing text
  bool Contains(LogLevel level, std::string_view text) const;   // at that level
  int Count(std::string_view text) const;
  void Clear();

 private:
  friend void Log::Write(LogLevel, std::string_view);
  void Add(LogLevel level, std::string_view text);
  mutable std::vector<LogLine> lines_;
};

}  // namespace sky
