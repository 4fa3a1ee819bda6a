#pragma once
// Points the application's persistent data folder at a fresh temporary folder, with no
// settings store or preferences left open from an earlier test.
#include "TempDir.h"
#include "persistence/Preferences.h"
#include "platform/app/Application.h"
#include "platform/app/SettingsStore.h"

#include <gtest/gtest.h>

namespace sky::test {

class DataFolderTest : public ::testing::Test {
 protected:
  DataFolderTest() { Restart(); Application::SetPersistentDataPath(dir.path().string()); }
  ~DataFolderTest() override {
    Restart();
    Application::ResetPersistentDataPath();
  }
  // As a new run of the game would see it: nothing in memory, only what is on disk.
  static void Restart() {
    Preferences::DiscardInstance();
    SettingsStore::CloseInstance();
  }
  std::string Folder() const { return dir.path().string(); }

  TempDir dir;
};

}  // namespace sky::test
