#pragma once
// The build's ordered scene list and scene changes. A load "at once" happens at the end
// of the current frame; a background load reads and parses the file on a worker thread
// and replaces the scene at the end of the first frame after it is ready (and allowed).
// Only plain singletons and the settings store outlive a scene change.
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/Result.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/SceneLoadOperation.h"

namespace sky {

class Scene;
class Engine;

struct SceneEntry {
  std::string name;
  std::string file;  // under content/
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine) : engine_(engine) {}
  ~SceneManager();

  // content/scenes/build.json: { "scenes": [ { "name": "MainMenu", "file": "scenes/MainMenu.json" }, ... ] }
  Status LoadBuildList(const std::string& path);
  void SetBuildList(std::vector<SceneEntry> entries) { entries_ = std::move(entries); }
  const std::vector<SceneEntry>& buildList() const { return entries_; }
  int IndexOf(std::string_view name) const;  // -1 when not in the build list

  // Replaces the current scene right now (start-up, tools, tests). A name may also be a
  // scene outside the build list ("scenes/<name>.json") or the path of a scene file.
  Status LoadNow(std::string_view nameOrPath);
  Status LoadNow(int buildIndex);

  // Requests from game code. Unknown scenes are a logged error and change nothing.
  void RequestLoad(int buildIndex);
  void RequestLoad(std::string_view name);
  std::shared_ptr<SceneLoadOperation> RequestLoadAsync(int buildIndex);
  std::shared_ptr<SceneLoadOperation> RequestLoadAsync(std::string_view name);

  // End of frame: a finished background load or a pending load at once.
  void ProcessPending();
  bool busy() const { return static_cast<bool>(async_); }
  // Headless runs: a background load finishes parsing before the end of the frame that
  // asked for it, so a run does not depend on the worker thread's speed.
  void SetDeterministic(bool deterministic) { deterministic_ = deterministic; }

  // Static access for game code, through the running engine.
  static void LoadScene(int buildIndex);
  static void LoadScene(std::string_view name);
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
  static Scene& GetActiveScene();

 private:
  struct Target {
    std::string name;
    std::string file;
    int buildIndex = -1;
  };
  struct AsyncLoad {
    Target target;
    std::shared_ptr<SceneLoadOperation> operation;
    std::thread worker;
    std::shared_ptr<Result<Json>> parsed;  // written by the worker before progress reaches 0.9
  };

  Result<Target> Resolve(std::string_view nameOrPath) const;
  Result<Target> Resolve(int buildIndex) const;
  Status Replace(const Target& target, Json&& doc);  // consumes the document
  std::shared_ptr<SceneLoadOperation> StartAsync(Result<Target> target);

  Engine& engine_;
  std::vector<SceneEntry> entries_;
  std::unique_ptr<Target> pending_;
  std::unique_ptr<AsyncLoad> async_;
  bool deterministic_ = false;
};

}  // namespace sky
