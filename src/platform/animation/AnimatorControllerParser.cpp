/*
 * Builds an AnimatorController from JSON in one descent: parameters first, then layer by layer,
 * and inside a layer the states before the transitions. Names turn into indices on the way, so
 * whatever is named must already be stored: conditions, blends and speed parameters need the
 * parameter list, transitions need the layer's full state list. A parse step that fails leaves a
 * message in error_, naming the file and the item, and returns false; its callers pass the false
 * up until Parse turns the message into a failed Result. The first failure ends the parse.
 */
#include "platform/animation/AnimatorControllerParser.h"

#include <filesystem>

#include "platform/animation/AnimationAssets.h"

namespace sky {
namespace {

// Indexed by AnimatorParameterType, in both directions: TypeName reads it by enum value and
// ParseParameter casts the found index back to the enum. The order must therefore stay that of the
// enum, and a new type also changes the count of 4 used there.
constexpr const char* kParameterTypeNames[] = {"float", "int", "bool", "trigger"};

struct ModeName {
  const char* name;
  ConditionMode mode;
};
// Searched by name, so unlike kParameterTypeNames its order is free.
constexpr ModeName kModeNames[] = {{"if", ConditionMode::If},         {"ifNot", ConditionMode::IfNot},
                                   {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
                                   {"equals", ConditionMode::Equals},   {"notEqual", ConditionMode::NotEqual}};

const char* TypeName(AnimatorParameterType t) { return kParameterTypeNames[static_cast<int>(t)]; }

// Which parameter kinds a condition mode can test.
bool ModeFits(ConditionMode mode, AnimatorParameterType type) {
  using T = AnimatorParameterType;
  switch (mode) {
    case ConditionMode::If:
    case ConditionMode::IfNot: return type == T::Bool || type == T::Trigger;
    case ConditionMode::Greater:
    case ConditionMode::Less: return type == T::Float || type == T::Int;
    case ConditionMode::Equals:
    case ConditionMode::NotEqual: return type == T::Int;
  }
  // Reached only by a value outside the enumerators, since the switch returns for each named mode.
  return false;
}

const char* ModeNeeds(ConditionMode mode) {
  switch (mode) {
    case ConditionMode::If:
    case ConditionMode::IfNot: return "a bool or trigger parameter";
    case ConditionMode::Greater:
    case ConditionMode::Less: return "a float or int parameter";
    default: return "an int parameter";
  }
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// A missing key is a success that leaves `out` untouched, so the default from the definition
// struct stands. Only a value of the wrong kind gives false; the caller then words the error, as
// this helper does not know the item.
bool ReadNumber(const Json& j, const char* key, float& out) {
  if (!j.contains(key)) return true;
  if (!j[key].is_number()) return false;
  out = j[key].get<float>();
  return true;
}

bool ReadBool(const Json& j, const char* key, bool& out) {
  if (!j.contains(key)) return true;
  if (!j[key].is_boolean()) return false;
  out = j[key].get<bool>();
  return true;
}

}  // namespace

// Returns false whatever the message, so a step can record the error and leave in one `return
// Fail(...)`. An empty item is left out together with its colon.
bool AnimatorControllerParser::Fail(const std::string& item, const std::string& message) {
  error_ = file_ + ": " + (item.empty() ? "" : item + ": ") + message;
  return false;
}

Result<std::shared_ptr<const AnimatorController>> AnimatorControllerParser::Parse(const Json& json) {
  using R = Result<std::shared_ptr<const AnimatorController>>;
  controller_ = std::make_shared<AnimatorController>();
  controller_->file_ = file_;
  if (!json.is_object()) return R::Fail(file_ + ": a controller file holds one JSON object");
  // Must run before the layers: their conditions, blends and speed parameters are looked up in the
  // list this fills. A controller without "parameters" is valid as long as nothing in it names
  // one.
  if (json.contains("parameters") && !ParseParameters(json["parameters"])) return R::Fail(error_);
  if (!json.contains("layers") || !json["layers"].is_array() || json["layers"].empty())
    return R::Fail(file_ + ": \"layers\" must be a non-empty array");
  for (const Json& layerJson : json["layers"]) {
    controller_->layers_.emplace_back();
    // The layer is filled in place. The reference stays good because nothing below ParseLayer
    // appends to layers_.
    if (!ParseLayer(layerJson, controller_->layers_.back())) return R::Fail(error_);
  }
  return std::shared_ptr<const AnimatorController>(controller_);
}

bool AnimatorControllerParser::ParseParameters(const Json& list) {
  if (!list.is_array()) return Fail("", "\"parameters\" must be an array");
  for (const Json& j : list) {
    AnimatorParameterDef p;
    if (!ParseParameter(j, p)) return false;
    // Compares the hashed ids, not the names. Two different names with the same hash are refused
    // as well, since a lookup by id could not tell them apart.
    if (controller_->FindParameter(p.id) >= 0) return Fail("parameter " + Quoted(p.name), "declared twice");
    controller_->parameters_.push_back(std::move(p));
  }
  return true;
}

bool AnimatorControllerParser::ParseParameter(const Json& j, AnimatorParameterDef& p) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
    return Fail("", "every parameter needs a \"name\"");
  p.name = j["name"].get<std::string>();
  p.id = StableHash(p.name);
  const std::string item = "parameter " + Quoted(p.name);
  // A missing type reads as an empty string, matches no table entry and fails below. A type that
  // is not a string makes value() throw, which AnimatorController::Parse catches.
  const std::string type = j.value("type", std::string());
  int t = 0;
  while (t < 4 && type != kParameterTypeNames[t]) ++t;
  if (t == 4) return Fail(item, "unknown type '" + type + "' (float, int, bool or trigger)");
  p.type = static_cast<AnimatorParameterType>(t);
  if (!j.contains("default")) return true;
  const Json& d = j["default"];
  switch (p.type) {
    case AnimatorParameterType::Float:
      if (!d.is_number()) return Fail(item, "the default of a float must be a number");
      p.defaultFloat = d.get<float>();
      break;
    case AnimatorParameterType::Int:
      // Tests how the number is written: 2 is accepted, 2.0 is a JSON float and is refused.
      if (!d.is_number_integer()) return Fail(item, "the default of an int must be an integer");
      p.defaultInt = d.get<int>();
      break;
    // Covers bool and trigger, which share defaultBool.
    default:
      if (!d.is_boolean()) return Fail(item, "the default must be true or false");
      p.defaultBool = d.get<bool>();
  }
  return true;
}

bool AnimatorControllerParser::ParseLayer(const Json& j, AnimatorLayerDef& layer) {
  if (!j.is_object()) return Fail("", "every layer must be an object");
  layer.name = j.value("name", std::string("Base Layer"));
  const std::string item = "layer " + Quoted(layer.name);
  if (!ReadNumber(j, "weight", layer.weight)) return Fail(item, "\"weight\" must be a number");
  if (!ReadBool(j, "ikPass", layer.ikPass)) return Fail(item, "\"ikPass\" must be true or false");
  if (j.contains("mask") && !ParseLayerMask(j["mask"], item, layer)) return false;
  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
    return Fail(item, "\"states\" must be a non-empty array");
  for (const Json& s : j["states"]) {
    layer.states.emplace_back();
    if (!ParseState(s, item, layer.states.back())) return false;
    AnimatorStateDef& state = layer.states.back();
    // FindState returns the first state of that name, which is the one just added unless an
    // earlier one has it. With Idle, Run, Idle the lookup gives 0 while the last index is 2, so
    // the second Idle is refused.
    if (layer.FindState(state.name) != static_cast<int>(layer.states.size()) - 1)
      return Fail(item, "state " + Quoted(state.name) + " declared twice");
    // Set here rather than in ParseState because it needs the layer's name: state Run in "Base
    // Layer" hashes "Base Layer.Run".
    state.fullPathHash = StableHash(layer.name + "." + state.name);
  }
  // Looked up once all states are in, so it may name any of them. Without the key defaultState
  // stays 0, the first state listed.
  if (j.contains("defaultState")) {
    const Json& d = j["defaultState"];
    layer.defaultState = d.is_string() ? layer.FindState(d.get<std::string>()) : -1;
    if (layer.defaultState < 0) return Fail(item, "unknown default state " + (d.is_string() ? Quoted(d.get<std::string>()) : d.dump()));
  }
  // A second pass over the same JSON array, whose indices match layer.states one to one.
  // Transitions may point to a state listed later, or back and forth between two, so they cannot
  // be resolved while the states are still being added.
  for (size_t i = 0; i < layer.states.size(); ++i) {
    const Json& s = j["states"][i];
    if (!s.contains("transitions")) continue;
    const std::string stateItem = item + ", state " + Quoted(layer.states[i].name);
    if (!ParseTransitions(s["transitions"], stateItem, layer, layer.states[i].transitions)) return false;
  }
  if (j.contains("anyState") && !ParseTransitions(j["anyState"], item + ", any state", layer, layer.anyStateTransitions))
    return false;
  return true;
}

bool AnimatorControllerParser::ParseLayerMask(const Json& j, const std::string& item, AnimatorLayerDef& layer) {
  if (!j.is_array()) return Fail(item, "\"mask\" must be an array of bone names");
  // Naming a mask replaces the default of all bones, so an empty array leaves the layer with none.
  layer.mask = 0;
  for (const Json& b : j) {
    const auto bone = b.is_string() ? HumanBoneFromName(b.get<std::string>()) : std::nullopt;
    if (!bone) return Fail(item + ", mask", "unknown bone " + (b.is_string() ? Quoted(b.get<std::string>()) : b.dump()));
    // Bones with indices 0 and 3 give 1 | 8 = 9. A repeated bone changes nothing. The mask has 32
    // bits, so bone indices must stay below 32.
    layer.mask |= 1u << BoneIndex(*bone);
  }
  return true;
}

bool AnimatorControllerParser::ParseState(const Json& j, const std::string& layerItem, AnimatorStateDef& state) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
    return Fail(layerItem, "every state needs a \"name\"");
  state.name = j["name"].get<std::string>();
  state.shortNameHash = StableHash(state.name);
  const std::string item = layerItem + ", state " + Quoted(state.name);
  if (!ReadNumber(j, "speed", state.speed)) return Fail(item, "\"speed\" must be a number");
  if (j.contains("speedParameter") && !FindFloatParameter(j["speedParameter"], item, state.speedParameter))
    return false;
  // Having neither is allowed and makes an empty state.
  if (j.contains("clip") && j.contains("blend")) return Fail(item, "a state has a \"clip\" or a \"blend\", not both");
  if (j.contains("clip") && !LoadClip(j["clip"], item, state.clip)) return false;
  if (j.contains("blend")) {
    state.hasBlend = true;
    if (!ParseBlend(j["blend"], item + ", blend", state.blend)) return false;
  }
  return !j.contains("behaviours") || ParseBehaviours(j["behaviours"], item, state);
}

bool AnimatorControllerParser::ParseBlend(const Json& j, const std::string& item, BlendTreeDef& blend) {
  if (!j.is_object()) return Fail(item, "expected an object");
  const std::string type = j.value("type", std::string("1D"));
  if (type == "1D") {
    blend.kind = BlendTreeDef::Kind::Simple1D;
    // A missing "parameter" arrives as null, which FindFloatParameter looks up as an empty name.
    if (!FindFloatParameter(j.value("parameter", Json()), item, blend.parameterX)) return false;
  } else if (type == "2D") {
    blend.kind = BlendTreeDef::Kind::Cartesian2D;
    const Json params = j.value("parameters", Json());
    if (!params.is_array() || params.size() != 2) return Fail(item, "a 2D blend needs \"parameters\": [x, y]");
    if (!FindFloatParameter(params[0], item, blend.parameterX) || !FindFloatParameter(params[1], item, blend.parameterY))
      return false;
  } else {
    return Fail(item, "unknown blend type '" + type + "' (1D or 2D)");
  }
  if (!j.contains("children") || !j["children"].is_array() || j["children"].empty())
    return Fail(item, "\"children\" must be a non-empty array");
  for (const Json& c : j["children"]) {
    BlendChild child;
    // LoadClip has already put its own message in error_, and that one is kept. error_ is still
    // empty only when the child is no object and LoadClip never ran. This relies on the parse
    // stopping at its first failure.
    if (!c.is_object() || !LoadClip(c.value("clip", Json()), item, child.clip)) return error_.empty() ? Fail(item, "every child needs a \"clip\"") : false;
    bool ok = ReadNumber(c, "threshold", child.threshold);
    if (c.contains("position")) {
      LoadContext ctx;
      // The `ok &&` keeps a bad threshold from being hidden by a good position.
      ok = ok && FieldCodec<Vector2>::Load(c["position"], child.position, ctx);
    }
    if (!ok) return Fail(item + ", child " + Quoted(child.clip->file()), "bad \"threshold\" or \"position\"");
    blend.children.push_back(std::move(child));
  }
  return true;
}

bool AnimatorControllerParser::ParseBehaviours(const Json& list, const std::string& item, AnimatorStateDef& state) {
  if (!list.is_array()) return Fail(item, "\"behaviours\" must be an array");
  for (const Json& b : list) {
    const std::string type = b.is_object() ? b.value("type", std::string()) : std::string();
    const BehaviourTypeInfo* info = BehaviourRegistry::Global().Find(type);
    if (!info) return Fail(item, "unknown behaviour type " + Quoted(type));
    BehaviourEntry entry{info, b.value("fields", Json())};
    // Made once here so a bad field is reported with the file, not when an animator starts.
    LoadContext c;
    c.file = file_;
    // The created behaviour is dropped at once; only its success counts. The state keeps the type
    // and the raw fields, from which behaviours can be made later.
    if (!BehaviourRegistry::Global().Create(*info, entry.fields, c))
      return Fail(item + ", behaviour " + Quoted(type) + (c.where.empty() ? "" : ", " + c.where), c.error);
    state.behaviours.push_back(std::move(entry));
  }
  return true;
}

// Serves both a state's own transitions and the any-state list. `out` lies inside `layer`, which
// is harmless because only the states are read through `layer`.
bool AnimatorControllerParser::ParseTransitions(const Json& list, const std::string& item, const AnimatorLayerDef& layer,
                                                std::vector<AnimatorTransitionDef>& out) {
  if (!list.is_array()) return Fail(item, "transitions must be an array");
  for (const Json& j : list) {
    out.emplace_back();
    if (!ParseTransition(j, item, layer, out.back())) return false;
  }
  return true;
}

bool AnimatorControllerParser::ParseTransition(const Json& j, const std::string& item, const AnimatorLayerDef& layer,
                                               AnimatorTransitionDef& t) {
  const std::string to = j.is_object() ? j.value("to", std::string()) : std::string();
  const std::string tItem = item + ", transition to " + Quoted(to);
  t.destination = layer.FindState(to);
  if (t.destination < 0) return Fail(tItem, "unknown state " + Quoted(to));
  if (!ReadBool(j, "hasExitTime", t.hasExitTime) || !ReadNumber(j, "exitTime", t.exitTime) ||
      !ReadNumber(j, "duration", t.duration) || !ReadNumber(j, "offset", t.offset) ||
      !ReadBool(j, "canTransitionToSelf", t.canTransitionToSelf))
    return Fail(tItem, "bad \"hasExitTime\", \"exitTime\", \"duration\", \"offset\" or \"canTransitionToSelf\"");
  // Zero passes, giving a transition without a cross-fade time.
  if (t.duration < 0) return Fail(tItem, "\"duration\" must not be negative");
  if (!j.contains("conditions")) return true;
  if (!j["conditions"].is_array()) return Fail(tItem, "\"conditions\" must be an array");
  for (const Json& c : j["conditions"]) {
    t.conditions.emplace_back();
    if (!ParseCondition(c, tItem, t.conditions.back())) return false;
  }
  return true;
}

bool AnimatorControllerParser::ParseCondition(const Json& j, const std::string& item, AnimatorCondition& c) {
  const std::string name = j.is_object() ? j.value("parameter", std::string()) : std::string();
  const std::string cItem = item + ", condition on " + Quoted(name);
  c.parameter = controller_->FindParameter(StableHash(name));
  if (c.parameter < 0) return Fail(cItem, "unknown parameter " + Quoted(name));
  const AnimatorParameterDef& p = controller_->parameters_[c.parameter];
  // A bool or trigger condition may leave out its mode and then means "if". For a float or int the
  // fallback is an empty string, which matches no mode, so the file has to name one.
  const std::string mode = j.value("mode", std::string(p.type == AnimatorParameterType::Bool ||
                                                                    p.type == AnimatorParameterType::Trigger
                                                                ? "if"
                                                                : ""));
  const ModeName* found = nullptr;
  for (const ModeName& m : kModeNames)
    if (mode == m.name) found = &m;
  if (!found) return Fail(cItem, "unknown mode '" + mode + "' (if, ifNot, greater, less, equals, notEqual)");
  c.mode = found->mode;
  // For example "equals" on a float is refused, while "greater" fits both float and int.
  if (!ModeFits(c.mode, p.type))
    return Fail(cItem, "mode '" + mode + "' needs " + ModeNeeds(c.mode) + ", '" + name + "' is a " + TypeName(p.type));
  // Optional: "greater" without a value compares against 0.
  if (!ReadNumber(j, "value", c.threshold)) return Fail(cItem, "\"value\" must be a number");
  return true;
}

// Writes `index` even when it fails, with -1 or the index of a parameter of another type, so it is
// meaningful only after true. Anything but a string is looked up as an empty name.
bool AnimatorControllerParser::FindFloatParameter(const Json& name, const std::string& item, int& index) {
  const std::string n = name.is_string() ? name.get<std::string>() : std::string();
  index = controller_->FindParameter(StableHash(n));
  if (index < 0) return Fail(item, "unknown parameter " + Quoted(n));
  if (controller_->parameters_[index].type != AnimatorParameterType::Float)
    return Fail(item, "parameter " + Quoted(n) + " must be a float, it is a " + TypeName(controller_->parameters_[index].type));
  return true;
}

bool AnimatorControllerParser::LoadClip(const Json& path, const std::string& item,
                                        std::shared_ptr<const AnimationClip>& clip) {
  if (!path.is_string()) return Fail(item, "\"clip\" must be a path");
  // Clip paths are relative to the controller's folder.
  const std::filesystem::path relative(path.get<std::string>());
  // With controller "anim/hero/main.json" and clip "../clips/run.json" the joined path is
  // "anim/hero/../clips/run.json", which lexically_normal shortens to "anim/clips/run.json". That
  // step works on the text alone and does not touch the disk, so different spellings of a path
  // reach LoadClip in the same form.
  const std::filesystem::path full =
      relative.is_absolute() ? relative : std::filesystem::path(file_).parent_path() / relative;
  auto loaded = AnimationAssets::LoadClip(full.lexically_normal().string());
  if (!loaded) return Fail(item, "clip " + Quoted(path.get<std::string>()) + ": " + loaded.error());
  clip = *loaded;
  return true;
}

}  // namespace sky
