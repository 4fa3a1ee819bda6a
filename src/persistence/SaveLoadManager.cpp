#include "persistence/SaveLoadManager.h"

#include "persistence/GameDataMessage.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace sky {
namespace {

constexpr off_t kMaxFileBytes = 1 << 20;  // far above any record; a bigger file is not ours
constexpr mode_t kFileMode = 0644;

std::function<void()>& BeforeReplaceHook() {
  static std::function<void()> hook;
  return hook;
}

SaveLoadManager::Result Failure(SaveLoadManager::Status status, const std::string& path, const std::string& what) {
  return {status, std::nullopt, path + ": " + what};
}

std::string ErrnoText() { return std::strerror(errno); }

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Creates a temporary file of its own beside path (so writers running at once never share
// one), writes and syncs the whole record into it and gives its name; on failure the
// partial file is removed and the name is empty.
std::string WriteTempDurably(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::string temp = path + SaveLoadManager::kTempInfix + "XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "cannot create a temporary file beside " + path + ": " + ErrnoText();
    return {};
  }
  const bool written = ::fchmod(fd, kFileMode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (!written) error = "cannot write " + temp + ": " + ErrnoText();
  if (::close(fd) != 0 && written) error = "cannot write " + temp + ": " + ErrnoText();
  if (error.empty()) return temp;
  ::unlink(temp.c_str());
  return {};
}

// Makes the rename itself durable.
void SyncFolder(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = std::filesystem::current_path();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Opened without waiting, so that a pipe or a device at the path is refused instead of
// blocking the game or reading without end.
bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    error = "cannot open the file: " + ErrnoText();
    if (fd >= 0) ::close(fd);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return false;
  }
  if (info.st_size > kMaxFileBytes) {
    error = "the file is " + std::to_string(info.st_size) + " bytes, too large for a save file";
    ::close(fd);
    return false;
  }
  bytes.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = "cannot read the file: " + ErrnoText();
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  ::close(fd);
  return error.empty();
}

}  // namespace

std::string SaveLoadManager::FilePath() { return Application::PersistentDataPath() + "/" + fileName; }

SaveLoadManager::Result SaveLoadManager::SaveDate(const GameData& data) {
  Result result = WriteFile(FilePath(), data);
  if (!result.ok()) Log::Error("{}", result.error);
  return result;
}

SaveLoadManager::Result SaveLoadManager::SaveDefualtData(const GameData& data) {
  const std::string path = FilePath();
  if (Application::FileExists(path)) return {};
  Result result = WriteFile(path, data);
  if (!result.ok()) Log::Error("{}", result.error);
  return result;
}

SaveLoadManager::Result SaveLoadManager::LoadData() {
  Result result = ReadFile(FilePath());
  if (result.status == Status::NoFile) Log::Error("{}", kNoFileMessage);
  else if (!result.ok()) Log::Error("{}", result.error);
  return result;
}

SaveLoadManager::Result SaveLoadManager::WriteFile(const std::string& path, const GameData& data) {
  std::string error;
  const std::string temp = WriteTempDurably(path, GameDataMessage::Encode(data), error);
  if (temp.empty()) return {Status::WriteFailed, std::nullopt, error};
  if (BeforeReplaceHook()) BeforeReplaceHook()();
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string why = ErrnoText();
    ::unlink(temp.c_str());
    return Failure(Status::WriteFailed, path, "cannot replace the file: " + why);
  }
  SyncFolder(path);
  return {};
}

namespace {
// Tells "nothing there" apart from what else can stand at the path, so that a reader hears
// what is wrong: a folder, a folder it may not enter, a loop of links, a name too long.
std::optional<SaveLoadManager::Result> CheckPath(const std::string& path) {
  using Status = SaveLoadManager::Status;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return Failure(Status::NoFile, path, "no such file");
    return Failure(Status::Unreadable, path, "cannot reach the file: " + ErrnoText());
  }
  if (S_ISDIR(info.st_mode)) return Failure(Status::Unreadable, path, "is a folder, not a save file");
  return std::nullopt;
}
}  // namespace

SaveLoadManager::Result SaveLoadManager::ReadFile(const std::string& path) {
  if (auto problem = CheckPath(path)) return *problem;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadAll(path, bytes, error)) return Failure(Status::Unreadable, path, error);
  GameDataMessage::Decoded decoded = GameDataMessage::Decode(bytes);
  switch (decoded.status) {
    case GameDataMessage::Status::Decoded: return {Status::Ok, decoded.data, {}};
    case GameDataMessage::Status::OtherRoot: return Failure(Status::NotGameData, path, decoded.error);
    case GameDataMessage::Status::Malformed: break;
  }
  return Failure(Status::Unreadable, path, "cannot decode the save file " + decoded.error);
}

void SaveLoadManager::SetBeforeReplaceHook(std::function<void()> hook) { BeforeReplaceHook() = std::move(hook); }

}  // namespace sky
