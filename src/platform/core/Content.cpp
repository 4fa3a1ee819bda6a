#include "platform/core/Content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sky {
namespace {
std::filesystem::path& RootPath() {
  static std::filesystem::path root = "content";
  return root;
}
}  // namespace

void Content::SetRoot(const std::filesystem::path& root) { RootPath() = root; }
const std::filesystem::path& Content::Root() { return RootPath(); }

namespace {
// Names the system refuses (a part over 255 characters, a loop of links) count as absent.
bool ExistsAt(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(p, ec);
}
}  // namespace

std::filesystem::path Content::Resolve(const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_absolute()) return p;
  if (ExistsAt(p) && !ExistsAt(RootPath() / p)) return p;
  return RootPath() / p;
}

bool Content::Exists(const std::string& path) { return ExistsAt(Resolve(path)); }

namespace {

// Far above any content file (the largest, a font, is under 1 MB); a bigger file is refused
// before it is read.
constexpr off_t kMaxContentFileBytes = 64 << 20;

using TextResult = Result<std::string>;

// Reads a regular file whole. Opened without waiting, so that a pipe or a device given as a
// file is refused instead of blocking or reading without end.
TextResult ReadRegularFile(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return TextResult::Fail(name + ": cannot open file (" + std::strerror(errno) + ")");
  struct stat info {};
  std::string error;
  if (::fstat(fd, &info) != 0) error = std::string("cannot read the file (") + std::strerror(errno) + ")";
  else if (!S_ISREG(info.st_mode)) error = S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a regular file";
  else if (info.st_size > kMaxContentFileBytes)
    error = "is " + std::to_string(info.st_size) + " bytes, more than a content file may hold (" +
            std::to_string(kMaxContentFileBytes) + ")";
  std::string text;
  if (error.empty()) {
    text.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = std::string("cannot read the file (") + std::strerror(errno) + ")";
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    text.resize(done);  // a file that shrank while being read gives what was there
  }
  ::close(fd);
  if (!error.empty()) return TextResult::Fail(name + ": " + error);
  return text;
}

}  // namespace

Result<std::string> Content::ReadText(const std::string& path) { return ReadRegularFile(Resolve(path).string()); }

Status Content::CheckFile(const std::filesystem::path& resolved) {
  const std::string name = resolved.string();
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return Status::Fail(name + ": cannot open file (" + std::strerror(errno) + ")");
  if (!S_ISREG(info.st_mode)) return Status::Fail(name + (S_ISDIR(info.st_mode) ? ": is a folder, not a file" : ": is not a regular file"));
  if (info.st_size > kMaxContentFileBytes) return Status::Fail(name + ": is larger than a content file may hold");
  return {};
}

}  // namespace sky
