/*
 * Hands each log line first to the live captures and then to one spdlog logger, which writes to
 * stderr and to the files added. Logger, sinks and capture list sit in a single LogState, whose
 * mutex also guards the lines held inside the captures. A LogCapture joins the list when built and
 * leaves it when destroyed.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace sky {
namespace {

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<spdlog::sinks::stderr_sink_mt> stderrSink;
  std::vector<LogCapture*> captures;
  bool quiet = false;

  LogState() {
    stderrSink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    logger = std::make_shared<spdlog::logger>("skyswing", stderrSink);
    logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    logger->set_level(spdlog::level::debug);
    // Debug and info lines may wait in a log file's buffer until a warning or an error flushes
    // them.
    logger->flush_on(spdlog::level::warn);
  }
};

// Built on first use, so logging also works while other static objects are still being set up.
LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  for (LogCapture* c : s.captures) c->Add(level, text);
  // The text goes in as an argument, not as the format, so braces in it print as they are.
  s.logger->log(ToSpd(level), "{}", text);
}

void Log::SetFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  try {
    // The false means append rather than truncate. Each call adds one more file beside those
    // already set.
    auto fileSink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
    s.logger->sinks().push_back(fileSink);
  } catch (const spdlog::spdlog_ex& e) {
    // Goes straight to the logger: Log::Write would lock the mutex held here a second time and
    // hang.
    s.logger->error("cannot open log file {}: {}", path, e.what());
  }
}

void Log::SetQuiet(bool quiet) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.quiet = quiet;
  // Set on the stderr sink and not on the logger, so log files keep getting every line.
  s.stderrSink->set_level(quiet ? spdlog::level::off : spdlog::level::trace);
}

LogCapture::LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

// Runs with the mutex already held by Log::Write, so it must not lock or log.
void LogCapture::Add(LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); }

// Returns a copy made under the lock, so the caller can read it while other threads log.
std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(State().mutex);
  return lines_;
}

// Takes no lock itself, because Count does and the mutex is not recursive.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(State().mutex);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.level == level && l.text.find(text) != std::string::npos; });
}

int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(State().mutex);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& l) { return l.text.find(text) != std::string::npos; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(State().mutex);
  lines_.clear();
}

}  // namespace sky
