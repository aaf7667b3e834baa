/*
 * Times the engine's basic costs: cloning an object tree, stepping frames full of idle components
 * or waiting sequences, validating a large template file and parsing one very wide JSON object.
 * Every benchmark sets up its own data, with its own engine where it needs one, before the timed
 * loop, so no scene is shared between them. Payload supplies fields and a reference to copy and
 * load, and its type name and field names are the ones the generated template uses; Empty supplies
 * an update with no work in it.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonIn.h"

using namespace platform;

namespace {

class Payload : public Component {
  MARIONETTE_COMPONENT(Payload, Component)
 public:
  float speed = 1;
  int count = 0;
  vec3 offset{0};
  Ref<SceneObject> link;
  void visitFields(FieldVisitor& v) override {
    Component::visitFields(v);
    v("speed", speed);
    v("count", count);
    v("offset", offset);
    v("link", link);
  }
};

class Empty : public Component {
  MARIONETTE_COMPONENT(Empty, Component)
 protected:
  void update() override {}
};

}  // namespace

MARIONETTE_REGISTER_COMPONENT(Payload)
MARIONETTE_REGISTER_COMPONENT(Empty)

namespace {

// 200 objects (a root with 199 descendants in rows of 10) carrying 400 components.
std::unique_ptr<SceneObject> makeTemplate(Engine& e) {
  auto root = e.createDetached("Template");
  SceneObject* row = root.get();
  for (int i = 1; i < 200; ++i) {
    SceneObject* parent = (i % 10 == 1) ? row : row;
    SceneObject* o = e.createObject("Node" + std::to_string(i), parent);
    // Node10 hangs from the root with Node1 to Node9, then becomes the parent of Node11 to Node20,
    // and so on, which makes the tree ten wide at each level and twenty links deep.
    if (i % 10 == 0) row = o;
  }
  auto add = [&](SceneObject* o) { o->addComponent<Payload>()->link = root.get(); };
  std::vector<SceneObject*> all{root.get()};
  // The list grows while it is walked, giving every object level by level; an index is used
  // because push_back may move the elements and leave an iterator invalid.
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t c = 0; c < all[i]->childCount(); ++c) all.push_back(all[i]->child(c));
  }
  int components = 0;
  for (SceneObject* o : all) {
    add(o);
    ++components;
  }
  // Transforms count as components too: 200 transforms + 200 payloads = 400.
  benchmark::DoNotOptimize(components);
  return root;
}

void BM_Instantiate200Objects400Components(benchmark::State& state) {
  Engine e{EngineConfig{.consoleLog = false}};
  // Declared after the engine, so the template is destroyed first.
  auto tmpl = makeTemplate(e);
  for (auto _ : state) {
    SceneObject* clone = e.instantiate(*tmpl);
    benchmark::DoNotOptimize(clone);
    state.PauseTiming();
    // Removed outside the timing, so the scene does not grow from one iteration to the next.
    e.destroyImmediately(clone);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Instantiate200Objects400Components)->Unit(benchmark::kMicrosecond);

void BM_Frame10kEmptyComponents(benchmark::State& state) {
  Engine e{EngineConfig{.consoleLog = false}};
  for (int i = 0; i < 1000; ++i) {
    SceneObject* o = e.createObject("O");
    for (int c = 0; c < 10; ++c) o->addComponent<Empty>();
  }
  e.step();
  for (auto _ : state) e.step();
}
BENCHMARK(BM_Frame10kEmptyComponents)->Unit(benchmark::kMicrosecond);

// Never finishes: each resume goes straight back to waiting, so the sequences add no work of their
// own to a frame.
Sequence waitForever() {
  for (;;) co_await nextFrame();
}

void BM_Resume10kSequences(benchmark::State& state) {
  Engine e{EngineConfig{.consoleLog = false}};
  auto* owner = e.createObject("Owner")->addComponent<Empty>();
  for (int i = 0; i < 10000; ++i) owner->startSequence(waitForever());
  e.step();
  for (auto _ : state) e.step();
}
BENCHMARK(BM_Resume10kSequences)->Unit(benchmark::kMicrosecond);

void BM_LoadTemplate1MB(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "marionette_bench_assets";
  fs::create_directories(dir / "templates");
  // A wide tree of objects with payload fields and internal references, about 1 MB of JSON.
  std::string children;
  int n = 0;
  while (children.size() < 1'000'000) {
    if (n) children += ",";
    children += R"({"name": "N)" + std::to_string(n) +
                R"(", "transform": {"position": [1.5, 2.25, -3], "rotation": [0, 45, 0]},
      "components": [{"type": "Payload", "fields": {"speed": 2.5, "count": 7,
        "offset": [0.1, 0.2, 0.3], "link": {"path": "N0"}}}]})";
    ++n;
  }
  // The temporary stream closes at the end of this statement, so the file is written out before
  // the database reads it.
  std::ofstream(dir / "templates" / "big.json")
      << R"({"format": "marionette-template", "version": 1, "root": {"name": "Big", "children": [)"
      << children << "]}}";
  state.counters["objects"] = n;
  Engine e{EngineConfig{.consoleLog = false}};
  AssetDatabase db(e, dir.string());
  for (auto _ : state) {
    auto errors = db.validate("templates/big.json");
    if (!errors.empty()) state.SkipWithError(errors[0].c_str());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_LoadTemplate1MB)->Unit(benchmark::kMillisecond);

// One object of 40,000 distinct member names: the duplicate check sorts the names rather than
// comparing every pair (which took 2.2 s). Target: under 50 ms.
void BM_Parse40kMemberObject(benchmark::State& state) {
  std::string text = "{";
  // Only the first member goes without a leading comma: "m0":0 and then ,"m1":0 and so on.
  for (int i = 0; i < 40000; ++i) text += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":0";
  text += "}";
  for (auto _ : state) benchmark::DoNotOptimize(JsonDocument::parse(text).root().size());
}
BENCHMARK(BM_Parse40kMemberObject)->Unit(benchmark::kMillisecond);

}  // namespace
