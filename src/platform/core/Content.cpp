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

std::filesystem::path Content::Resolve(const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_absolute()) return p;
  if (std::filesystem::exists(p) && !std::filesystem::exists(RootPath() / p)) return p;
  return RootPath() / p;
}

Result<std::string> Content::ReadText(const std::string& path) {
  const auto full = Resolve(path);
  std::ifstream in(full, std::ios::binary);
  if (!in) return Result<std::string>::Fail(full.string() + ": cannot open file");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace sky
