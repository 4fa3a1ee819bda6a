// One gameplay frame of a city level, engine and game CPU without the GPU's work: a block
// of streets (10,000 buildings, each a static collider and a mesh), the hero, 30 enemies
// and 200 bystanders. Every character is an animated humanoid built of bone-attached
// pieces, with a controller that steers it and drives the animator every frame, and foot
// placement: two IK goals each placed by a ray cast down at the foot. The characters stand
// for the game's own characters, which do the same engine work.
//
// Their physics is the game's: each character takes the layer, tag, body, colliders and
// collider-carrying children (an enemy's detection sphere with its sight sensor) of its
// template (content/hero/Hero.json, content/enemies/Enemy.json,
// content/bystanders/Bystander.json), and the hero the body its controller adds at start
// (continuous collision, upright, damped). So the hero is a dynamic body, and the enemies
// and bystanders are kinematic bodies that their controllers move by their transforms, as
// navigation agents and root motion do. A bystander casts its line probe a metre ahead of
// its chest every physics step, and an enemy looks for the hero with its sight sensor every
// physics step, as their controllers do.
//
// The characters are culled as the game's are: the enemies and bystanders take the
// animator culling mode that their templates give them, so those out of view keep their
// state machines, events and root motion but are not posed and run no IK pass; the hero is
// the game's hero, always animated, its group set to update while off-screen. Each
// character's pieces are one group (SkinnedMeshRenderer), the visibility its animator
// follows.
//
// The rows: all_animated:1 poses and IKs every character every frame whatever it is set to
// (every animator AlwaysAnimate): the cost of the crowd without culling. dynamic_crowd:1
// makes every character a 70 kg dynamic capsule body with a trigger sphere riding ahead of
// its chest, steered by its velocity: a far heavier crowd for the physics than the game's
// (every character in the solver and in contact with the ground), kept to watch the
// engine under it. all_animated:0/dynamic_crowd:0 is the game's frame.
// posed_characters is how many characters were posed in the last measured frame,
// posed_mean the mean over the measured frames, characters_in_view how many were drawn in
// the last one. (The camera rides the hero, which turns slowly at a corner of the crowd:
// it looks along a street full of people at first and away from them at the end.)
//
// The frame runs through Engine::RunFrame with a real offscreen window, so the render
// stage prepares exactly what it draws; the reported frame (frame_ms) leaves out the time
// from the first draw call on (the GL driver and the buffer swap), and reports it apart
// (draw_and_swap_ms); whole_frame_ms is all of it.
// The GPU's work is left out by running on Mesa's no-op driver (GALLIUM_NOOP=1, set here
// unless the environment sets it): the GL calls go through the driver's front end as
// always, and nothing is drawn. Where the GPU is Mesa's software rasterizer on the same
// cores as the game, its drawing (about 35 ms a frame for this scene) runs beside the
// engine's thread and evicts the engine's data from the caches between frames, which about
// doubles every stage's figure; a phone's GPU does that work on its own hardware.
// GALLIUM_NOOP=0 draws for real (gpu_draws then reads 1); a driver that is not Mesa's
// ignores the variable and draws.
// Allocations on the engine's thread are counted over steady frames: there must be none.
//
//   SDL_VIDEODRIVER=offscreen ./game_bench
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ai/AiComponents.h"
#include "platform/ai/SightSensor.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanoidRigBuilder.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneFile.h"

// ---- allocation counter (this thread only: the GL driver's threads are not the engine's)
// The replacement functions pair malloc with free, which GCC cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
thread_local bool t_counting = false;
thread_local long t_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (t_counting) ++t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace sky {
bool g_failed = false;  // a checked figure missed: the program exits with 1
namespace {

constexpr int kBlocksPerSide = 100;  // 100 x 100 buildings
constexpr float kBlockPitch = 12;    // m between building centres
constexpr float kBuildingWidth = 7;  // m; the rest of the pitch is street
constexpr int kEnemies = 30;
constexpr int kBystanders = 200;
constexpr float kFrame = 1.0f / 60.0f;  // s
constexpr int kWarmFrames = 300;        // frames run before measuring (first-frame work, caches, lists grown)
constexpr float kWalkSpeed = 1.4f;      // m/s
constexpr float kFootRay = 1.0f;        // m down from half a metre above the foot

// Steers the character along a slowly turning heading and tells the animator how fast it
// goes: a dynamic body by its velocity, a kinematic one by moving its transform, as a
// navigation agent or root motion moves it.
struct Walker : Component {
  float phase = 0;
  void OnFirstFrame() override {
    body = GetComponent<Rigidbody>();
    animator = GetComponent<Animator>();
  }
  void OnFrame() override {
    phase += kFrame * 0.3f;
    const Vector3 heading(std::sin(phase), 0, std::cos(phase));
    const Quaternion facing = Quaternion::LookRotation(heading);
    if (body->isKinematic) {
      transform().SetPositionAndRotation(transform().position() + heading * (kWalkSpeed * kFrame), facing);
    } else {
      body->velocity = heading * kWalkSpeed + Vector3(0, body->velocity.y, 0);
      transform().SetRotation(facing);
    }
    animator->SetFloat(speedId, kWalkSpeed);
  }
  Rigidbody* body = nullptr;
  Animator* animator = nullptr;
  int32_t speedId = Animator::StringToHash("speed");
  static void Describe(ComponentType<Walker>&) {}
};

// Casts a line a metre ahead of the chest every physics step, as a bystander does to turn
// away from what is in its way (here only the cast counts: the walker keeps its heading).
struct AheadProbe : Component {
  static constexpr float kHeight = 1.0f;  // m above the origin
  static constexpr float kLength = 1.0f;  // m ahead
  void OnStep() override {
    const Vector3 chest = transform().position() + Vector3(0, kHeight, 0);
    RaycastHit hit;
    blocked += Physics::Linecast(chest, chest + transform().forward() * kLength, hit);
  }
  long blocked = 0;
  static void Describe(ComponentType<AheadProbe>&) {}
};

// Looks for the hero with the character's sight sensor every physics step, as an enemy
// does until it has seen the hero (here it keeps looking).
struct HeroLookout : Component {
  void OnFirstFrame() override { sensor = gameObject().GetComponentInChildren<SightSensor>(); }
  void OnStep() override {
    if (sensor && hero) sightings += sensor->CanSee(*hero);
  }
  SceneObject* hero = nullptr;
  SightSensor* sensor = nullptr;
  long sightings = 0;
  static void Describe(ComponentType<HeroLookout>&) {}
};

// Plants both feet on whatever a ray finds under them.
struct FootPlacer : Component {
  void OnFirstFrame() override { animator = GetComponent<Animator>(); }
  void OnIK(int) override {
    Place(*animator, HumanBone::LeftFoot, AvatarIKGoal::LeftFoot);
    Place(*animator, HumanBone::RightFoot, AvatarIKGoal::RightFoot);
  }
  static void Place(Animator& animator, HumanBone bone, AvatarIKGoal goal) {
    const Transform* foot = animator.GetBoneTransform(bone);
    if (!foot) return;
    RaycastHit hit;
    const Vector3 from = foot->position() + Vector3(0, 0.5f, 0);
    if (Physics::Raycast(from, {0, -1, 0}, hit, kFootRay)) {
      animator.SetIKPosition(goal, hit.point + Vector3(0, 0.08f, 0));
      animator.SetIKPositionWeight(goal, 1);
    } else {
      animator.SetIKPositionWeight(goal, 0);
    }
  }
  Animator* animator = nullptr;
  static void Describe(ComponentType<FootPlacer>&) {}
};

void AddPieces(SceneObject& bone) {
  for (size_t i = 0; i < bone.children().size(); ++i) AddPieces(*bone.children()[i]);
  SceneObject* piece = bone.scene().CreateObject("Piece", &bone);
  piece->transform().SetLocalScale({0.12f, 0.14f, 0.12f});
  auto* r = piece->AddComponent<MeshRenderer>();
  r->primitive = PrimitiveType::Capsule;
}

// What a character takes of its game template: the culling mode its animator is given
// (AlwaysAnimate when it names none), its physics (an object description holding only the
// template's layer, tag, body, colliders, sight sensor and the children that carry them),
// and whether its controller probes the way ahead (a bystander's) or looks for the hero
// (an enemy's).
struct CharacterKind {
  AnimatorCullingMode culling = AnimatorCullingMode::AlwaysAnimate;
  Json physics = Json::object();
  bool probesAhead = false;
  bool looksForHero = false;
};

constexpr std::array<const char*, 5> kPhysicsTypes{"Rigidbody", "CapsuleCollider", "BoxCollider", "SphereCollider",
                                                   "SightSensor"};
constexpr std::array<const char*, 6> kObjectFields{"name", "tag", "layer", "position", "rotation", "scale"};

bool IsPhysicsType(const std::string& type) {
  for (const char* t : kPhysicsTypes)
    if (type == t) return true;
  return false;
}

// The physics parts of an object description and of its children; null when it has none.
Json PhysicsPart(const Json& object) {
  Json part = Json::object();
  Json components = Json::array();
  for (const Json& c : object.value("components", Json::array()))
    if (IsPhysicsType(c.value("type", ""))) components.push_back(c);
  Json children = Json::array();
  for (const Json& child : object.value("children", Json::array()))
    if (Json p = PhysicsPart(child); !p.is_null()) children.push_back(std::move(p));
  if (components.empty() && children.empty()) return nullptr;
  for (const char* key : kObjectFields)
    if (object.contains(key)) part[key] = object[key];
  part["components"] = std::move(components);
  if (!children.empty()) part["children"] = std::move(children);
  return part;
}

bool HasComponent(const Json& object, const std::string& type) {
  for (const Json& c : object.value("components", Json::array()))
    if (c.value("type", "") == type) return true;
  return false;
}

// False when the template cannot be read or names no such culling mode.
bool ReadCharacterTemplate(const std::string& path, CharacterKind& kind) {
  auto text = Content::ReadText(path);
  if (!text) return false;
  const Json doc = Json::parse(*text, nullptr, false);
  if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object()) return false;
  const Json& object = doc["object"];
  for (const Json& c : object.value("components", Json::array())) {
    if (c.value("type", "") != "Animator" || !c.contains("fields") || !c["fields"].contains("cullingMode")) continue;
    LoadContext context;
    if (!FieldCodec<AnimatorCullingMode>::Load(c["fields"]["cullingMode"], kind.culling, context)) return false;
  }
  Json physics = PhysicsPart(object);
  kind.physics = physics.is_null() ? Json{{"name", object.value("name", "Character")}} : std::move(physics);
  kind.probesAhead = HasComponent(object, "PopulationScript");
  kind.looksForHero = HasComponent(object, "EnemyAIController");
  return true;
}

struct Cast {
  CharacterKind hero, enemy, bystander;
  bool dynamicCrowd = false;  // every character the same 70 kg dynamic capsule with a riding probe
};

// The body the hero's controller gives it at start.
void AddHeroBody(SceneObject& o) {
  auto* body = o.AddComponent<Rigidbody>();
  body->drag = 4;
  body->angularDrag = 999;
  body->freezeRotationX = true;
  body->freezeRotationZ = true;
  body->continuousCollision = true;
}

void AddDynamicBody(Scene& scene, SceneObject& o) {
  auto* capsule = o.AddComponent<CapsuleCollider>();
  capsule->center = {0, 0.9f, 0};
  capsule->height = 1.8f;
  capsule->radius = 0.3f;
  auto* body = o.AddComponent<Rigidbody>();
  body->mass = 70;
  body->SetFreezeRotation(true);
  SceneObject* probe = scene.CreateObject("Probe", &o);
  probe->transform().SetLocalPosition({0, 1, 0.4f});
  auto* volume = probe->AddComponent<SphereCollider>();
  volume->isTrigger = true;
  volume->radius = 0.6f;
}

SceneObject* AddCharacter(Scene& scene, const Vector3& at, int index, const CharacterKind& kind, bool dynamicCrowd,
                          SceneObject* hero) {
  SceneObject* o = nullptr;
  if (dynamicCrowd) {
    o = scene.CreateObject("Character");
    AddDynamicBody(scene, *o);
  } else if (auto built = SceneFile::BuildObject(scene, kind.physics, nullptr, "bench character")) {
    o = *built;
    if (!hero) AddHeroBody(*o);
  } else {
    return nullptr;
  }
  o->transform().SetPosition(at);
  SceneObject* hips = HumanoidRigBuilder::Build(*o, HumanoidProportions::ForHeight(1.7f), {false});
  AddPieces(*hips);
  o->AddComponent<SkinnedMeshRenderer>();
  o->AddComponent<BlobShadow>();
  auto* animator = o->AddComponent<Animator>();
  animator->cullingMode = kind.culling;
  if (!animator->SetController("animation/humanoid_locomotion.json")) return nullptr;
  animator->Play("Locomotion", 0, static_cast<float>(index % 17) / 17.0f);
  if (!o->GetComponent<Rigidbody>()) return nullptr;
  auto* walker = o->AddComponent<Walker>();
  walker->phase = static_cast<float>(index);
  o->AddComponent<FootPlacer>();
  if (!dynamicCrowd && kind.probesAhead) o->AddComponent<AheadProbe>();
  if (!dynamicCrowd && kind.looksForHero) o->AddComponent<HeroLookout>()->hero = hero;
  return o;
}

void BuildCity(Scene& scene) {
  SceneObject* ground = scene.CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {kBlocksPerSide * kBlockPitch, 1, kBlocksPerSide * kBlockPitch};
  SceneObject* city = scene.CreateObject("City");
  const float half = kBlocksPerSide * kBlockPitch / 2;
  for (int i = 0; i < kBlocksPerSide * kBlocksPerSide; ++i) {
    const float height = 6 + static_cast<float>((i * 7919) % 23);
    SceneObject* b = scene.CreateObject("Building", city);
    b->transform().SetPosition({(i % kBlocksPerSide) * kBlockPitch - half, height / 2,
                                (i / kBlocksPerSide) * kBlockPitch - half});
    b->transform().SetLocalScale({kBuildingWidth, height, kBuildingWidth});
    b->AddComponent<BoxCollider>();
    b->AddComponent<MeshRenderer>()->material.color = Color(0.6f, 0.6f, 0.65f);
  }
}

// A street corner near the middle for character i, spread over the streets around it.
Vector3 StreetSpot(int i) {
  const int across = 16;
  return {(i % across - across / 2) * kBlockPitch + kBlockPitch / 2, 0.05f,
          (i / across - 7) * kBlockPitch + kBlockPitch / 2};
}


// What Mesa's no-op driver calls itself.
constexpr std::string_view kNoOpDriver = "NOOP";

struct Totals {
  double frame = 0, whole = 0, logic = 0, physics = 0, animation = 0, prepare = 0, drawing = 0;
  long allocations = 0;
  long posed = 0;
};

void GameplayFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  Content::SetRoot(SKY_BENCH_CONTENT_DIR);
  RegisterRenderComponents();
  RegisterPhysicsComponents();
  RegisterAnimationComponents();
  RegisterAiComponents();
  const bool allAnimated = state.range(0) != 0;
  Cast cast;
  cast.dynamicCrowd = state.range(1) != 0;
  if (!Layers::Load("project.json")) {
    state.SkipWithError("the game's layers (project.json) could not be read");
    return;
  }
  if (!ReadCharacterTemplate("hero/Hero.json", cast.hero) || !ReadCharacterTemplate("enemies/Enemy.json", cast.enemy) ||
      !ReadCharacterTemplate("bystanders/Bystander.json", cast.bystander)) {
    state.SkipWithError("the game's character templates could not be read");
    return;
  }
  if (allAnimated) {
    for (CharacterKind* kind : {&cast.hero, &cast.enemy, &cast.bystander}) kind->culling = AnimatorCullingMode::AlwaysAnimate;
  }
  Engine engine;
  auto window = Window::Create({.title = "bench", .width = 640, .height = 360});
  if (!window) {
    state.SkipWithError("no window (run with SDL_VIDEODRIVER=offscreen)");
    return;
  }
  Window* w = window->get();
  engine.AddModule(std::move(*window));
  Scene& scene = engine.scene();
  BuildCity(scene);
  SceneObject* hero = nullptr;
  for (int i = 0; i < 1 + kEnemies + kBystanders; ++i) {
    // The hero first, then the enemies, then the bystanders.
    const CharacterKind& kind = i == 0 ? cast.hero : i <= kEnemies ? cast.enemy : cast.bystander;
    SceneObject* c = AddCharacter(scene, StreetSpot(i), i, kind, cast.dynamicCrowd, hero);
    if (!c) {
      state.SkipWithError("a character could not be built (its template's physics or the locomotion controller)");
      return;
    }
    if (!hero) hero = c;
  }
  hero->GetComponent<SkinnedMeshRenderer>()->updateWhenOffscreen = true;
  SceneObject* cam = scene.CreateObject("Main Camera", hero);
  cam->SetTag(Camera::kMainCameraTag);
  cam->transform().SetLocalPosition({0, 12, -14});
  cam->transform().SetLocalRotation(Quaternion::Euler(35, 0, 0));
  cam->AddComponent<Camera>()->farClipPlane = 250;
  for (int i = 0; i < kWarmFrames; ++i) engine.RunFrame(kFrame);

  const AnimationSystem& animation = scene.System<AnimationSystem>();
  Totals sum;
  long frames = 0;
  for (auto _ : state) {
    t_allocations = 0;
    t_counting = true;
    engine.RunFrame(kFrame);
    t_counting = false;
    const FrameTimings& t = engine.lastFrameTimings();
    const double prepare = w->lastFrameStats().prepareSeconds;
    sum.frame += t.total() - t.render + prepare;
    sum.whole += t.total();
    sum.logic += t.logic + t.input;
    sum.physics += t.physics;
    sum.animation += t.animation;
    sum.prepare += prepare;
    sum.drawing += t.render - prepare;
    sum.allocations += t_allocations;
    sum.posed += animation.posedLastFrame();
    ++frames;
  }
  const double ms = 1000.0 / static_cast<double>(frames);
  state.counters["frame_ms"] = sum.frame * ms;
  state.counters["logic_ms"] = sum.logic * ms;
  state.counters["physics_ms"] = sum.physics * ms;
  state.counters["animation_ms"] = sum.animation * ms;
  state.counters["render_prep_ms"] = sum.prepare * ms;
  state.counters["draw_and_swap_ms"] = sum.drawing * ms;  // not in frame_ms
  state.counters["whole_frame_ms"] = sum.whole * ms;
  state.counters["gpu_draws"] = w->gpuName() != kNoOpDriver;
  state.counters["allocs_per_frame"] = static_cast<double>(sum.allocations) / static_cast<double>(frames);
  state.counters["meshes_drawn"] = w->lastFrameStats().meshesDrawn;
  state.counters["characters"] = 1 + kEnemies + kBystanders;
  state.counters["posed_characters"] = animation.posedLastFrame();
  state.counters["posed_mean"] = static_cast<double>(sum.posed) / static_cast<double>(frames);
  int inView = 0;
  for (SkinnedMeshRenderer* group : scene.FindComponents<SkinnedMeshRenderer>()) inView += group->isVisible();
  state.counters["characters_in_view"] = inView;
  int kinematic = 0;
  for (Rigidbody* body : scene.FindComponents<Rigidbody>()) kinematic += body->isKinematic;
  state.counters["kinematic_bodies"] = kinematic;
  // Per physics step, over the whole run: how often a bystander's probe met something, how
  // often an enemy saw the hero.
  long blocked = 0, sightings = 0;
  for (AheadProbe* probe : scene.FindComponents<AheadProbe>()) blocked += probe->blocked;
  for (HeroLookout* lookout : scene.FindComponents<HeroLookout>()) sightings += lookout->sightings;
  state.counters["probes_blocked"] = static_cast<double>(blocked);
  state.counters["hero_sightings"] = static_cast<double>(sightings);
  if (sum.allocations > 0) {
    state.SetLabel("FAILED: steady frames allocate");
    g_failed = true;
  }
}
BENCHMARK(GameplayFrame)
    ->ArgNames({"all_animated", "dynamic_crowd"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

}  // namespace
}  // namespace sky

int main(int argc, char** argv) {
  setenv("GALLIUM_NOOP", "1", /*overwrite=*/0);  // before the first window opens the driver
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return sky::g_failed ? 1 : 0;
}
