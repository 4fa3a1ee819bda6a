/*
 * Gives the scene tests components whose behaviour can be observed from outside. Recorder turns
 * its callbacks into "label:callback" entries in one list shared by the whole program, so a test
 * can compare the exact order of events across objects, provided it clears the list first.
 * Everything holds data only and exercises the reading, writing and copying of fields.
 * RegisterTestComponents must run before a scene file names either type.
 */
#pragma once
// Small components for the scene tests: a recorder of callbacks and a component with one
// field of every kind a scene file can hold.
#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/scene/TemplateRef.h"
#include "platform/scene/TypeInfo.h"

namespace sky::test {

// A static inside an inline function is one object for the whole program, so each test file that
// includes this header sees the same list.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

struct Recorder : Component {
  std::string label = "r";
  int pings = 0;
  void Say(const char* what) { Calls().push_back(label + ":" + what); }
  void OnCreate() override { Say("create"); }
  void OnActivate() override { Say("activate"); }
  void OnDeactivate() override { Say("deactivate"); }
  void OnFirstFrame() override { Say("first"); }
  void OnFrame() override { Say("frame"); }
  void OnStep() override { Say("step"); }
  void OnLateFrame() override { Say("late"); }
  void OnDestroyed() override { Say("destroyed"); }
  void Ping() {
    ++pings;
    Say("ping");
  }
  // Adds to the count without recording a call, so a test can tell which value arrived from the
  // count alone.
  void PingWith(int n) { pings += n; }
  static void Describe(ComponentType<Recorder>& t) {
    t.Field("label", &Recorder::label).Field("pings", &Recorder::pings);
    t.Operation("Ping", &Recorder::Ping).Operation("PingWith", &Recorder::PingWith);
  }
};

enum class Mood { Calm, Angry };

// A plain struct and not a component: it is described through Fields and appears as an element of
// Everything's route.
struct Waypoint {
  Vector3 point;
  float wait = 0;
  static void Describe(Fields<Waypoint>& f) { f.Field("point", &Waypoint::point).Field("wait", &Waypoint::wait); }
};

struct Everything : Component {
  bool flag = false;
  int count = 0;
  // The defaults here are distinct from the values the tests load, such as 2.5 for the speed, so a
  // field that was skipped is noticed.
  float speed = 1.5f;
  std::string title = "none";
  Vector3 offset;
  Quaternion turn;
  Color tint;
  Mood mood = Mood::Calm;
  std::vector<int> numbers;
  std::vector<Waypoint> route;
  Handle<SceneObject> target;
  Handle<Recorder> recorder;
  std::vector<Handle<SceneObject>> friends;
  TemplateRef spawn;
  static void Describe(ComponentType<Everything>& t) {
    t.Field("flag", &Everything::flag).Field("count", &Everything::count).Field("speed", &Everything::speed);
    t.Field("title", &Everything::title).Field("offset", &Everything::offset).Field("turn", &Everything::turn);
    t.Field("tint", &Everything::tint).Field("mood", &Everything::mood).Field("numbers", &Everything::numbers);
    t.Field("route", &Everything::route).Field("target", &Everything::target).Field("recorder", &Everything::recorder);
    t.Field("friends", &Everything::friends).Field("spawn", &Everything::spawn);
  }
};

inline void RegisterTestComponents() {
  ComponentRegistry::Global().Register<Recorder>("Recorder");
  ComponentRegistry::Global().Register<Everything>("Everything");
}

}  // namespace sky::test
