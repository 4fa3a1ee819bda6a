#include "platform/core/Content.h"

#include <fstream>
#include <sstream>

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

Result<std::string> Content::ReadText(const std::string& path) {
  const auto full = Resolve(path);
  std::ifstream in(full, std::ios::binary);
  if (!in) return Result<std::string>::Fail(full.string() + ": cannot open file");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace sky
