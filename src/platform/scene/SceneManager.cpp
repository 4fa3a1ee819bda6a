/*
 * Turns a scene name, path or build index into a target and swaps the engine's scene for one built
 * from its file. LoadNow goes straight to Replace; RequestLoad and RequestLoadAsync only fill
 * pending_ or async_, which ProcessPending carries out later. The worker thread just reads and
 * parses, so building and swapping stay on the thread that calls ProcessPending.
 */
#include "platform/scene/SceneManager.h"

#include <filesystem>

#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"

namespace sky {

namespace {
constexpr float kProgressRead = 0.45f;   // the file is in memory
constexpr float kProgressParsed = 0.9f;  // parsed; waiting for the main thread
}  // namespace

SceneManager::~SceneManager() {
  // Destroying a joinable std::thread calls std::terminate, so the worker is waited for even
  // though its result goes unused.
  if (async_ && async_->worker.joinable()) async_->worker.join();
}

Status SceneManager::LoadBuildList(const std::string& path) {
  auto doc = SceneFile::Read(path);
  if (!doc) return Status::Fail(doc.error());
  const Json& j = *doc;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    return Status::Fail(path + ": expected { \"scenes\": [ ... ] }");
  // Entries are gathered aside and moved in only after the last one passes, so a bad entry leaves
  // the current list as it was. An empty "scenes" array is accepted and empties the list.
  std::vector<SceneEntry> entries;
  for (size_t i = 0; i < j["scenes"].size(); ++i) {
    const Json& e = j["scenes"][i];
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") || !e["file"].is_string())
      return Status::Fail(path + ": scenes[" + std::to_string(i) + "] needs \"name\" and \"file\" strings");
    entries.push_back({e["name"].get<std::string>(), e["file"].get<std::string>()});
  }
  entries_ = std::move(entries);
  return {};
}

// With duplicate names the first entry wins.
int SceneManager::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return -1;
}

Result<SceneManager::Target> SceneManager::Resolve(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(entries_.size()))
    return Result<Target>::Fail("no scene with build index " + std::to_string(buildIndex));
  return Target{entries_[buildIndex].name, entries_[buildIndex].file, buildIndex};
}

// Tries the build list, then a path ending in .json, then a bare name. Outside the list,
// "scenes/Arena.json" gives the name "Arena" and "Arena" gives the file "scenes/Arena.json", both
// with index -1. A path is not matched against the listed files, since IndexOf compares names.
Result<SceneManager::Target> SceneManager::Resolve(std::string_view nameOrPath) const {
  const int index = IndexOf(nameOrPath);
  if (index >= 0) return Resolve(index);
  const std::string name(nameOrPath);
  if (name.size() > 5 && name.ends_with(".json")) {
    if (!Content::Exists(name)) return Result<Target>::Fail(name + ": no such scene file");
    return Target{std::filesystem::path(name).stem().string(), name, -1};
  }
  const std::string file = "scenes/" + name + ".json";
  if (!Content::Exists(file))
    return Result<Target>::Fail("no scene named '" + name + "' (not in the build list and no " + file + ")");
  return Target{name, file, -1};
}

// The new scene is built in full before the swap, so a failed build returns with the old scene
// still current.
Status SceneManager::Replace(const Target& target, Json&& doc) {
  auto scene = std::make_unique<Scene>(target.name, target.buildIndex);
  scene->SetFile(target.file);
  scene->BeginBuild();  // creation callbacks wait until the old scene is gone
  if (Status s = SceneFile::Build(*scene, std::move(doc), target.file); !s) return s;
  engine_.SwapScene(std::move(scene));
  engine_.scene().EndBuild();
  Log::Info("scene '{}' loaded", target.name);
  return {};
}

Status SceneManager::LoadNow(std::string_view nameOrPath) {
  auto target = Resolve(nameOrPath);
  if (!target) return Status::Fail(target.error());
  auto doc = SceneFile::Read(target->file);
  if (!doc) return Status::Fail(doc.error());
  return Replace(*target, std::move(*doc));
}

Status SceneManager::LoadNow(int buildIndex) {
  auto target = Resolve(buildIndex);
  if (!target) return Status::Fail(target.error());
  auto doc = SceneFile::Read(target->file);
  if (!doc) return Status::Fail(doc.error());
  return Replace(*target, std::move(*doc));
}

void SceneManager::RequestLoad(int buildIndex) {
  auto target = Resolve(buildIndex);
  if (!target) {
    Log::Error("scene load refused: {}", target.error());
    return;
  }
  // Replaces an earlier request: the last one that resolves is loaded, and a refused one leaves
  // the earlier standing.
  pending_ = std::make_unique<Target>(*target);
}

void SceneManager::RequestLoad(std::string_view name) {
  auto target = Resolve(name);
  if (!target) {
    Log::Error("scene load refused: {}", target.error());
    return;
  }
  pending_ = std::make_unique<Target>(*target);
}

std::shared_ptr<SceneLoadOperation> SceneManager::RequestLoadAsync(int buildIndex) { return StartAsync(Resolve(buildIndex)); }
std::shared_ptr<SceneLoadOperation> SceneManager::RequestLoadAsync(std::string_view name) { return StartAsync(Resolve(name)); }

std::shared_ptr<SceneLoadOperation> SceneManager::StartAsync(Result<Target> target) {
  if (!target) {
    Log::Error("scene load refused: {}", target.error());
    return nullptr;
  }
  // This also refuses while a parsed load is held back by allowSceneActivation.
  if (async_) {
    Log::Error("scene load refused: '{}' is still loading", async_->target.name);
    return nullptr;
  }
  async_ = std::make_unique<AsyncLoad>();
  async_->target = *target;
  async_->operation = std::make_shared<SceneLoadOperation>(target->name);
  async_->parsed = std::make_shared<Result<Json>>(Result<Json>::Fail("not parsed yet"));
  auto op = async_->operation;
  auto parsed = async_->parsed;
  const std::string file = target->file;
  // The lambda owns shared pointers and a copy of the path, so the worker touches no manager
  // state. It stores the result before the progress value that announces it.
  async_->worker = std::thread([op, parsed, file] {
    auto text = Content::ReadText(file);
    op->SetProgress(kProgressRead);
    *parsed = text ? SceneFile::Parse(*text, file) : Result<Json>::Fail(text.error());
    op->SetProgress(kProgressParsed);
  });
  return op;
}

void SceneManager::ProcessPending() {
  if (async_ && deterministic_ && async_->worker.joinable()) async_->worker.join();
  // Worker and test share one constant, so the float comparison is exact: at 0.45 the load stays
  // in async_, at 0.9 it may go ahead. While it is held back, a pending load below can still run.
  if (async_ && async_->operation->progress() >= kProgressParsed && async_->operation->allowSceneActivation) {
    // Emptying async_ first means a background load started by code that runs during Replace is
    // not refused.
    std::unique_ptr<AsyncLoad> load = std::move(async_);
    if (load->worker.joinable()) load->worker.join();
    if (!*load->parsed) Log::Error("background scene load failed: {}", load->parsed->error());
    else if (Status s = Replace(load->target, std::move(load->parsed->value())); !s) Log::Error("background scene load failed: {}", s.error());
    // Set after a failure too, so isDone() means finished, not that the scene changed.
    load->operation->MarkDone();
    pending_.reset();  // the background load wins over a load requested in the same frame
    return;
  }
  if (pending_) {
    // Taken out first, so a request made during Replace stays in pending_ for the next call.
    std::unique_ptr<Target> target = std::move(pending_);
    auto doc = SceneFile::Read(target->file);
    if (!doc) Log::Error("scene load failed: {}", doc.error());
    else if (Status s = Replace(*target, std::move(*doc)); !s) Log::Error("scene load failed: {}", s.error());
  }
}

void SceneManager::LoadScene(int buildIndex) { Engine::Current().scenes().RequestLoad(buildIndex); }
void SceneManager::LoadScene(std::string_view name) { Engine::Current().scenes().RequestLoad(name); }
std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return Engine::Current().scenes().RequestLoadAsync(buildIndex);
}
std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  return Engine::Current().scenes().RequestLoadAsync(name);
}
Scene& SceneManager::GetActiveScene() { return Engine::Current().scene(); }

}  // namespace sky
