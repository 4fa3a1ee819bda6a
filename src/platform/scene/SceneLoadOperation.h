#pragma once
// A scene load in the background: a worker thread reads and parses the file (progress
// 0..0.9), then the operation waits at 0.9 until the main thread activates the scene at
// the end of a frame, after which it is done with progress 1.
#include <atomic>
#include <memory>
#include <string>

namespace sky {

class SceneLoadOperation : public std::enable_shared_from_this<SceneLoadOperation> {
 public:
  explicit SceneLoadOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}
  float progress() const { return progress_.load(); }
  bool isDone() const { return done_.load(); }
  const std::string& sceneName() const { return sceneName_; }
  // When false, the parsed scene waits at 0.9 until this is set again.
  bool allowSceneActivation = true;

  // Loader side.
  void SetProgress(float p) { progress_.store(p); }
  void MarkDone() {
    progress_.store(1.0f);
    done_.store(true);
  }

 private:
  std::string sceneName_;
  std::atomic<float> progress_{0};
  std::atomic<bool> done_{false};
};

}  // namespace sky
