/*
 * Reads animator controllers from JSON and binds their states to clips. loadAnimatorControllerFile
 * reads the text, fromJson checks it and turns state and parameter names into indexes, and
 * bindClips then attaches clips from the model file that clipSource names. Parsing is strict: an
 * unknown field, a wrong type or an unresolved name ends the load with an AnimAssetError that
 * gives the file and the JSON path. Hashes are computed once per state while parsing, so lookups
 * by hash only compare integers.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/anim/AnimAssetError.h"
#include "platform/anim/GltfImporter.h"
#include "platform/core/SafeFile.h"

namespace platform {

namespace {

using nlohmann::json;

constexpr int CONTROLLER_FORMAT_VERSION = 1;

// Builds the byte table for reflected CRC-32, where each entry is its index pushed through eight
// shift steps. Index 128 shifts down to 1 in seven steps, and the eighth turns it into 0xEDB88320.
std::array<uint32_t, 256> makeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

// Walks a JSON document keeping the path of the value in hand, so every error can say where.
class JsonReader {
 public:
  // Holds references to the file name and the JSON value, so both must outlive the reader; only
  // the path is its own copy.
  JsonReader(const std::string& file, const json& value, std::string path)
      : file_(file), value_(value), path_(std::move(path)) {}

  // Gives messages such as "hero.json: /layers/0/states/2/name: empty state name". The root has an
  // empty path and is shown as "/".
  [[noreturn]] void fail(const std::string& what) const {
    throw AnimAssetError(file_ + ": " + (path_.empty() ? "/" : path_) + ": " + what);
  }
  const json& value() const { return value_; }
  const std::string& path() const { return path_; }

  JsonReader at(const char* key) const {
    expectObject();
    auto it = value_.find(key);
    if (it == value_.end()) fail(std::string("missing required field \"") + key + "\"");
    return JsonReader(file_, *it, path_ + "/" + key);
  }
  // Also false when the value is not an object, which would make the Or readers return their
  // defaults. The parser calls allowOnly on each object first, and that rejects other types.
  bool has(const char* key) const { return value_.is_object() && value_.contains(key); }
  // Callers bound the index by arraySize, which also reports a value that is not an array.
  JsonReader at(size_t i) const {
    return JsonReader(file_, value_.at(i), path_ + "/" + std::to_string(i));
  }
  size_t arraySize() const {
    if (!value_.is_array()) fail("expected an array");
    return value_.size();
  }
  void expectObject() const {
    if (!value_.is_object()) fail("expected an object");
  }
  // Unknown keys are refused so a misspelt field is reported instead of silently defaulted.
  void allowOnly(std::initializer_list<const char*> keys) const {
    expectObject();
    for (auto it = value_.begin(); it != value_.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      // Fails through a reader for the unknown key itself, so the message points at the misspelt
      // field and not at its parent.
      if (!known) JsonReader(file_, it.value(), path_ + "/" + it.key()).fail("unknown field");
    }
  }
  std::string str() const {
    if (!value_.is_string()) fail("expected a string");
    return value_.get<std::string>();
  }
  float number() const {
    if (!value_.is_number()) fail("expected a number");
    const double d = value_.get<double>();
    if (!std::isfinite(d)) fail("expected a finite number");
    return float(d);
  }
  // A number written as 1.0 is refused, since JSON integers and floats are kept apart. The value
  // is read at 64 bits so that 3000000000 is reported as out of range instead of being cut down to
  // an int.
  int integer() const {
    if (!value_.is_number_integer()) fail("expected an integer");
    const auto v = value_.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) fail("integer out of range");
    return int(v);
  }
  bool boolean() const {
    if (!value_.is_boolean()) fail("expected true or false");
    return value_.get<bool>();
  }
  // The default stands in only for an absent field. A field that is present with the wrong type,
  // null included, still fails.
  std::string strOr(const char* key, std::string def) const {
    return has(key) ? at(key).str() : def;
  }
  float numberOr(const char* key, float def) const { return has(key) ? at(key).number() : def; }
  bool boolOr(const char* key, bool def) const { return has(key) ? at(key).boolean() : def; }

 private:
  const std::string& file_;
  const json& value_;
  std::string path_;
};

// No return is needed after the last test because fail never returns; the same holds in
// parseConditionMode.
AnimatorParameterType parseParameterType(const JsonReader& r) {
  const std::string t = r.str();
  if (t == "float") return AnimatorParameterType::Float;
  if (t == "int") return AnimatorParameterType::Int;
  if (t == "bool") return AnimatorParameterType::Bool;
  if (t == "trigger") return AnimatorParameterType::Trigger;
  r.fail("unknown parameter type \"" + t + "\" (float, int, bool or trigger)");
}

AnimatorConditionMode parseConditionMode(const JsonReader& r) {
  const std::string m = r.str();
  if (m == "if") return AnimatorConditionMode::If;
  if (m == "ifNot") return AnimatorConditionMode::IfNot;
  if (m == "greater") return AnimatorConditionMode::Greater;
  if (m == "less") return AnimatorConditionMode::Less;
  if (m == "equals") return AnimatorConditionMode::Equals;
  if (m == "notEqual") return AnimatorConditionMode::NotEqual;
  r.fail("unknown condition mode \"" + m + "\" (if, ifNot, greater, less, equals, notEqual)");
}

}  // namespace

// Standard CRC-32 over the bytes of the text, returned as a signed int, so about half of all
// hashes are negative: "123456789" gives 0xCBF43926, which is -873187034. The table is built on
// the first call.
int animatorStringToHash(std::string_view text) {
  static const std::array<uint32_t, 256> table = makeCrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char ch : text) c = table[(c ^ ch) & 0xFFu] ^ (c >> 8);
  return int(c ^ 0xFFFFFFFFu);
}

// Tries the exact state name first, then removes the layer name and its dot and searches again, so
// "Base.idle" finds "idle" in a layer called "Base". Every retry works on a shorter text, so the
// recursion ends. The prefix with nothing after it finds nothing.
int AnimatorController::findState(std::string_view nameOrPath) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == nameOrPath) return int(i);
  }
  const std::string prefix = layerName + ".";
  if (nameOrPath.size() > prefix.size() && nameOrPath.substr(0, prefix.size()) == prefix) {
    return findState(nameOrPath.substr(prefix.size()));
  }
  return -1;
}

// Accepts either kind of hash; if several states match, the earliest in the list wins.
int AnimatorController::findStateByHash(int hash) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].fullPathHash == hash || states[i].shortNameHash == hash) return int(i);
  }
  return -1;
}

int AnimatorController::findParameter(std::string_view paramName) const {
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == paramName) return int(i);
  }
  return -1;
}

// Parameters are read first, then states, then transitions, because transitions store indexes into
// the other two lists. Nothing is returned on failure, so a caller never sees a half-read
// controller. Clips are still unbound in the result.
AnimatorController AnimatorController::fromJson(std::string_view text,
                                                const std::string& fileName) {
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    throw AnimAssetError(fileName + ": not valid JSON (byte " + std::to_string(e.byte) + ")");
  }
  AnimatorController c;
  c.sourceName = fileName;
  const JsonReader root(fileName, doc, "");
  root.allowOnly(
      {"format", "version", "name", "clipSource", "rootMotionBone", "parameters", "layers"});
  if (root.at("format").str() != "marionette-animator") {
    root.at("format").fail("expected \"marionette-animator\"");
  }
  const int version = root.at("version").integer();
  if (version != CONTROLLER_FORMAT_VERSION) {
    root.at("version").fail("unsupported version " + std::to_string(version) +
                            " (this build reads " + std::to_string(CONTROLLER_FORMAT_VERSION) +
                            ")");
  }
  c.name = root.strOr("name", "");
  c.clipSource = root.strOr("clipSource", "");
  // Passing the member's own value as the default keeps the built-in bone name when the file gives
  // none.
  c.rootMotionBone = root.strOr("rootMotionBone", c.rootMotionBone);

  if (root.has("parameters")) {
    const JsonReader params = root.at("parameters");
    for (size_t i = 0; i < params.arraySize(); ++i) {
      const JsonReader p = params.at(i);
      p.allowOnly({"name", "type", "default"});
      AnimatorParameter def;
      def.name = p.at("name").str();
      if (def.name.empty()) p.at("name").fail("empty parameter name");
      // Lookups return the first match, so a second parameter of the same name could never be
      // reached.
      if (c.findParameter(def.name) >= 0)
        p.at("name").fail("duplicate parameter \"" + def.name + "\"");
      def.type = parseParameterType(p.at("type"));
      if (p.has("default")) {
        const JsonReader d = p.at("default");
        // The default is read according to the declared type, so 1.5 is refused for an int
        // parameter and 1 is refused for a bool.
        switch (def.type) {
          case AnimatorParameterType::Float:
            def.defaultFloat = d.number();
            break;
          case AnimatorParameterType::Int:
            def.defaultInt = d.integer();
            break;
          case AnimatorParameterType::Bool:
            def.defaultBool = d.boolean();
            break;
          case AnimatorParameterType::Trigger:
            d.fail("a trigger has no default");
            break;
        }
      }
      c.parameters.push_back(std::move(def));
    }
  }

  const JsonReader layers = root.at("layers");
  if (layers.arraySize() != 1) layers.fail("exactly one layer is supported");
  const JsonReader layer = layers.at(size_t(0));
  layer.allowOnly({"name", "defaultState", "states", "transitions"});
  // The layer name must be known before any state is read: it goes into each full-path hash and
  // into the prefix that findState removes.
  c.layerName = layer.strOr("name", c.layerName);

  const JsonReader states = layer.at("states");
  if (states.arraySize() == 0) states.fail("a layer needs at least one state");
  for (size_t i = 0; i < states.arraySize(); ++i) {
    const JsonReader s = states.at(i);
    s.allowOnly({"name", "clip", "speed"});
    AnimatorStateDef st;
    st.name = s.at("name").str();
    if (st.name.empty()) s.at("name").fail("empty state name");
    // findState also accepts prefixed names, so in a layer called "Base" a state "Base.idle" is
    // refused once "idle" exists.
    if (c.findState(st.name) >= 0) s.at("name").fail("duplicate state \"" + st.name + "\"");
    st.clipName = s.strOr("clip", "");
    st.speed = s.numberOr("speed", 1.0f);
    // Both hashes are stored so that scripts may use either: for "idle" in layer "Base" they cover
    // "Base.idle" and "idle".
    st.fullPathHash = animatorStringToHash(c.layerName + "." + st.name);
    st.shortNameHash = animatorStringToHash(st.name);
    c.states.push_back(std::move(st));
  }
  // Resolved only after all states are read, so the default may be any of them, not just an
  // earlier one.
  if (layer.has("defaultState")) {
    const JsonReader d = layer.at("defaultState");
    c.defaultState = c.findState(d.str());
    if (c.defaultState < 0) d.fail("unknown state \"" + d.str() + "\"");
  }

  // Transitions are collected in two lists so that those from any state can be put first at the
  // end.
  std::vector<AnimatorTransition> anyState, fromState;
  if (layer.has("transitions")) {
    const JsonReader ts = layer.at("transitions");
    for (size_t i = 0; i < ts.arraySize(); ++i) {
      const JsonReader t = ts.at(i);
      t.allowOnly({"from", "to", "conditions", "duration", "fixedDuration", "offset", "hasExitTime",
                   "exitTime"});
      AnimatorTransition tr;
      const std::string from = t.at("from").str();
      if (from == "*") {
        // -1 marks a transition that may start from any state, which is why an unknown source name
        // must fail here and not be stored as it is.
        tr.from = -1;
      } else {
        tr.from = c.findState(from);
        if (tr.from < 0) t.at("from").fail("unknown state \"" + from + "\"");
      }
      const std::string to = t.at("to").str();
      tr.to = c.findState(to);
      if (tr.to < 0) t.at("to").fail("unknown state \"" + to + "\"");
      tr.duration = t.numberOr("duration", tr.duration);
      if (tr.duration < 0.0f) t.at("duration").fail("duration must not be negative");
      tr.fixedDuration = t.boolOr("fixedDuration", false);
      tr.offset = t.numberOr("offset", 0.0f);
      tr.hasExitTime = t.boolOr("hasExitTime", false);
      tr.exitTime = t.numberOr("exitTime", 1.0f);
      if (t.has("conditions")) {
        const JsonReader cs = t.at("conditions");
        for (size_t k = 0; k < cs.arraySize(); ++k) {
          const JsonReader cr = cs.at(k);
          cr.allowOnly({"parameter", "mode", "threshold"});
          AnimatorCondition cond;
          const std::string pname = cr.at("parameter").str();
          // Conditions keep the parameter's index and not its name, so the order of the parameter
          // list must not change after this.
          cond.parameter = c.findParameter(pname);
          if (cond.parameter < 0) cr.at("parameter").fail("unknown parameter \"" + pname + "\"");
          cond.mode = parseConditionMode(cr.at("mode"));
          cond.threshold = cr.numberOr("threshold", 0.0f);
          const AnimatorParameterType type = c.parameters[size_t(cond.parameter)].type;
          const bool flag =
              type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
          const bool truthMode =
              cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
          // The mode has to fit the parameter type. A bool with "greater" has flag true and
          // truthMode false, an int with "if" has the reverse, and both are refused.
          if (flag != truthMode) {
            cr.at("mode").fail(flag ? "bool and trigger parameters take \"if\" or \"ifNot\""
                                    : "number parameters take greater, less, equals or notEqual");
          }
          // Exact comparison of floats seldom holds after arithmetic, so equality modes are left
          // to int parameters.
          if (type == AnimatorParameterType::Float &&
              (cond.mode == AnimatorConditionMode::Equals ||
               cond.mode == AnimatorConditionMode::NotEqual)) {
            cr.at("mode").fail("float parameters take greater or less");
          }
          tr.conditions.push_back(cond);
        }
      }
      // With neither a condition nor an exit time, nothing would say when the transition should
      // start.
      if (tr.conditions.empty() && !tr.hasExitTime) {
        t.fail("a transition needs a condition or an exit time");
      }
      (tr.from < 0 ? anyState : fromState).push_back(std::move(tr));
    }
  }
  // Any-state transitions come first and file order is kept within each group: A to B, * to C, B
  // to A becomes * to C, A to B, B to A.
  c.transitions = std::move(anyState);
  c.transitions.insert(c.transitions.end(), fromState.begin(), fromState.end());
  return c;
}

// Fills clips with one entry per distinct clip name and points each state at its entry. States
// using walk, run, walk give two clips and the indexes 0, 1, 0. Calling it again starts over. A
// missing clip throws partway, with the states before it already bound.
void AnimatorController::bindClips(std::span<const AnimationClip> library) {
  clips.clear();
  std::vector<std::string> boundNames;
  for (size_t i = 0; i < states.size(); ++i) {
    AnimatorStateDef& st = states[i];
    // A state without a clip name stays at -1, so users of the index must check it before reading
    // clips.
    st.clip = -1;
    if (st.clipName.empty()) continue;
    // boundNames runs parallel to clips, so a position found here is also the clip's index.
    auto named = std::find(boundNames.begin(), boundNames.end(), st.clipName);
    if (named != boundNames.end()) {
      st.clip = int(named - boundNames.begin());
      continue;
    }
    // If the library holds several clips of the same name, the first one is taken.
    auto it = std::find_if(library.begin(), library.end(),
                           [&](const AnimationClip& a) { return a.name == st.clipName; });
    if (it == library.end()) {
      throw AnimAssetError(sourceName + ": /layers/0/states/" + std::to_string(i) +
                           "/clip: no clip named \"" + st.clipName + "\"" +
                           (clipSource.empty() ? "" : " in " + clipSource));
    }
    st.clip = int(clips.size());
    // The clip is copied, so the controller does not depend on the library staying alive; the
    // loader below passes one that ends with its function.
    clips.push_back(std::make_shared<const AnimationClip>(*it));
    boundNames.push_back(st.clipName);
  }
}

std::shared_ptr<AnimatorController> loadAnimatorControllerFile(const std::string& path,
                                                               const std::string& assetRoot) {
  std::string why;
  const auto text = readRegularFile(path, &why);
  if (!text) throw AnimAssetError(path + ": " + why);
  auto c = std::make_shared<AnimatorController>(AnimatorController::fromJson(*text, path));
  if (!c->clipSource.empty()) {
    // Tested before joining, because appending an absolute path with the / operator would discard
    // the animator file's folder.
    if (std::filesystem::path(c->clipSource).is_absolute()) {
      throw AnimAssetError(path + ": /clipSource: \"" + c->clipSource +
                           "\" must be a path relative to the animator file");
    }
    const std::filesystem::path src =
        std::filesystem::path(path).parent_path() / std::filesystem::path(c->clipSource);
    // Checked on the joined path before the model is opened, so a source such as "../../other.glb"
    // is refused if it leaves the root. With an empty assetRoot no such limit applies.
    if (!assetRoot.empty() && !resolvesInside(assetRoot, src.string())) {
      throw AnimAssetError(path + ": /clipSource: \"" + c->clipSource +
                           "\" leads outside the assets folder");
    }
    const ModelData model = importGltfFile(src.string());
    c->bindClips(model.clips);
  } else {
    // Binding against an empty library still matters: a controller whose states name no clips
    // loads, while one that names a clip without a clipSource is reported.
    c->bindClips({});
  }
  return c;
}

}  // namespace platform
