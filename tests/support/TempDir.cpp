/*
 * Gives a test a new directory under the system's temporary path and deletes it, with its
 * contents, when the object goes.
 */
#include "TempDir.h"

#include <random>
#include <string>
#include <unistd.h>

namespace sky::test {

TempDir::TempDir() {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("skyswing-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    // False means the name is already taken, so the loop draws another number.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace sky::test
