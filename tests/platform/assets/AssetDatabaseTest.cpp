/*
 * Checks the path from JSON files to live objects and back, using a temporary assets folder that
 * the fixture builds for each test. AssetDatabase turns a template file into a prototype, and the
 * engine clones prototypes or loads scenes that instance them. Widget and Palette supply fields
 * for the loader and writer to visit, so one pair of types covers plain values, references, shared
 * assets and event lists. Bad input is expected to come back as error text from validate, or as a
 * null pointer plus a log entry from loadTemplate. The last tests save prototypes and reload them
 * to compare the two.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/EventList.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

enum class Mood { Calm, Angry, Sleepy };

}  // namespace

// These strings are the values used in files, in enumerator order: "Angry" loads as Mood::Angry,
// and a name outside the list, such as "Happy", is reported as an error.
MARIONETTE_ENUM(Mood, "Calm", "Angry", "Sleepy");

namespace {

// A data asset that lives in its own file and is held by shared_ptr, so objects naming the same
// path point to one instance.
class Palette : public DataAsset {
  MARIONETTE_DATA_ASSET(Palette, DataAsset)
 public:
  Color main{1, 1, 1, 1};
  std::vector<float> weights;
  // The keys given here are the ones used under "fields" in the JSON, so renaming one breaks files
  // that use the old name.
  void visitFields(FieldVisitor& v) override {
    v("main", main);
    v("weights", weights);
  }
};

// A component with one field for each kind of value the tests load, including references to an
// object, to a component and to a component in another template.
class Widget : public Component {
  MARIONETTE_COMPONENT(Widget, Component)
 public:
  int count = 0;
  float speed = 1;
  Mood mood = Mood::Calm;
  std::string label;
  vec3 offset{0};
  Ref<SceneObject> buddy;
  Ref<Widget> peer;
  // Filled from a {"template": path} value, so it points at the Widget on that template's
  // prototype, not at something in the same tree as buddy and peer do.
  Ref<Widget> prefab;
  std::shared_ptr<Palette> palette;
  EventList<> onPoke;
  // Left out of visitFields, so it is neither loaded nor saved. It counts the calls made through
  // onPoke, for which poke adds 1 and add adds its argument.
  int pokes = 0;
  void poke() { ++pokes; }
  void add(int n) { pokes += n; }
  // Event entries in files name their operation by these strings. An entry naming one that is not
  // registered here, such as "explode", is a load error.
  static void registerOperations(OperationBuilder<Widget>& b) {
    b.add("poke", &Widget::poke).add("add", &Widget::add);
  }
  void visitFields(FieldVisitor& v) override {
    // The base class visits its own fields first, so anything Component stores is handled along
    // with the fields below.
    Component::visitFields(v);
    v("count", count);
    v("speed", speed);
    v("mood", mood);
    v("label", label);
    v("offset", offset);
    v("buddy", buddy);
    v("peer", peer);
    v("prefab", prefab);
    v("palette", palette);
    v("onPoke", onPoke);
  }
};

}  // namespace

MARIONETTE_REGISTER_COMPONENT(Widget)
MARIONETTE_REGISTER_DATA_ASSET(Palette)

namespace {

class Assets : public ::testing::Test {
 protected:
  // The process id and test name keep tests that run at the same time out of each other's folders.
  // Anything left by an earlier run under the same name is deleted before the folders are made.
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("marionette_assets_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "templates");
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "data");
    db = std::make_unique<AssetDatabase>(engine, root.string());
    // Shared input for the tests: a palette with two weights, and a prefab whose root Widget has
    // count 9 and whose child Inner has a Widget with default values.
    write("data/palette.json",
          R"({"type": "Palette", "fields": {"main": [1, 0, 0, 1], "weights": [0.5, 2]}})");
    write("templates/prefab.json", R"({"format": "marionette-template", "version": 1,
      "root": {"name": "Prefab", "components": [{"type": "Widget", "fields": {"count": 9}}],
               "children": [{"name": "Inner", "components": [{"type": "Widget"}]}]}})");
  }
  void TearDown() override { fs::remove_all(root); }
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // text is on disk before the next call reads it. An existing file is overwritten.
  void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  // Wraps a root node in the template header, so that a case spells out only the part it is about.
  // The node is inserted as is, which lets cases pass malformed content.
  static std::string tmpl(const std::string& rootNode) {
    return R"({"format": "marionette-template", "version": 1, "root": )" + rootNode + "}";
  }
  Engine engine{EngineConfig{.consoleLog = false}};
  fs::path root;
  // Declared after engine, with which it is constructed, so it is destroyed before engine.
  std::unique_ptr<AssetDatabase> db;
};

TEST_F(Assets, LoadsFieldsReferencesAssetsAndEventLists) {
  write("templates/level.json", tmpl(R"({"name": "Level", "layer": "UI",
    "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
    "components": [{"type": "Widget", "fields": {
       "count": 3, "speed": 2.5, "mood": "Angry", "label": "闯关成功!", "offset": [0, 1, 0],
       "buddy": {"path": "Child"}, "peer": {"path": "Child", "type": "Widget"},
       "prefab": {"template": "templates/prefab.json"}, "palette": "data/palette.json",
       "onPoke": [{"target": {"path": "Child", "type": "Widget"}, "operation": "add", "argument": 4}]}}],
    "children": [{"name": "Child", "active": false, "components": [{"type": "Widget"}]}]})"));
  SceneObject* proto = db->loadTemplate("templates/level.json");
  ASSERT_NE(proto, nullptr) << engine.logger().history().back().message;
  // The file does not mark the root inactive, yet the prototype is inactive in the hierarchy: it
  // serves as a source for clones and does not take part in the running game.
  EXPECT_FALSE(proto->activeInHierarchy());
  auto* w = proto->getComponent<Widget>();
  EXPECT_EQ(w->count, 3);
  EXPECT_EQ(w->mood, Mood::Angry);
  EXPECT_EQ(w->label, "闯关成功!");
  // The file gives the layer by name, and "UI" resolves to number 5 without being declared in the
  // file.
  EXPECT_EQ(proto->layer(), 5);
  EXPECT_EQ(w->buddy.get(), proto->child(0));
  EXPECT_EQ(w->peer.get(), proto->child(0)->getComponent<Widget>());
  ASSERT_TRUE(w->prefab);
  // The value 9 comes from prefab.json, which shows that the reference loaded the other template.
  EXPECT_EQ(w->prefab->count, 9);
  ASSERT_TRUE(w->palette);
  EXPECT_EQ(w->palette->weights.size(), 2u);
  EXPECT_EQ(w->palette, db->loadAsset<Palette>("data/palette.json"));  // shared instance

  SceneObject* clone = engine.instantiate(*proto);
  auto* cw = clone->getComponent<Widget>();
  // The event target was given as the path "Child". After cloning it must point into the clone's
  // own tree, so invoking it runs add(4) on the clone's child and takes pokes from 0 to 4.
  cw->onPoke.invoke();
  EXPECT_EQ(clone->child(0)->getComponent<Widget>()->pokes, 4);
  // Cloning redirects references inside the tree but keeps sharing data assets, so both Widgets
  // hold the same Palette.
  EXPECT_EQ(cw->palette, w->palette);
  EXPECT_NEAR(clone->transform().eulerAngles().y, 90.0f, 1e-3);
}

TEST_F(Assets, LoadErrorsNameTheFileAndThePath) {
  // Each pair is a file's text and a fragment its error must contain; an empty fragment means the
  // file must validate. Fragments that include a location pin down where the error is reported,
  // down to the component index and field. The value 1e400 is valid JSON syntax but exceeds the
  // largest double, about 1.8e308.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"format\": \"marionette-template\", \"version\": 1, \"root\": {", "invalid JSON"},
      {tmpl(R"({"name": "A", "components": [{"type": "NoSuchType"}]})"),
       "unknown component type \"NoSuchType\""},
      {tmpl(R"({"name": "A", "components": [{"type": "Widget", "fields": {"cuont": 1}}]})"),
       "at /root/components[0]/fields: unknown field \"cuont\""},
      {tmpl(R"({"name": "A", "components": [{"type": "Widget", "fields": {"mood": "Happy"}}]})"),
       "unknown enumeration value \"Happy\""},
      {tmpl(R"({"name": "A", "components": [{"type": "Widget", "fields": {"count": "three"}}]})"),
       "/fields/count: expected an integer"},
      {tmpl(R"({"name": "A", "components": [{"type": "Widget", "fields": {"count": 1.5}}]})"),
       "expected an integer"},
      {tmpl(R"({"name": "A", "components": [{"type": "Widget", "fields": {"offset": [1, 2]}}]})"),
       "expected a list of 3 numbers"},
      {tmpl(
           R"({"name": "A", "components": [{"type": "Widget", "fields": {"buddy": {"path": "Nope"}}}]})"),
       "broken reference: no object at \"Nope\""},
      {tmpl(
           R"({"name": "A", "components": [{"type": "Widget", "fields": {"peer": {"path": ""}}}]})"),
       ""},
      {tmpl(
           R"({"name": "A", "components": [{"type": "Widget", "fields": {"palette": "data/missing.json"}}]})"),
       "data/missing.json: file not found"},
      {tmpl(
           R"({"name": "A", "components": [{"type": "Widget", "fields": {"palette": "../../etc/passwd"}}]})"),
       "must stay inside the assets folder"},
      {tmpl(R"({"name": "A", "lyer": 3})"), "unknown field \"lyer\""},
      {tmpl(R"({"name": "A", "layer": "NoLayer"})"), "unknown layer"},
      {R"({"format": "marionette-template", "version": 7, "root": {}})", "unsupported version 7"},
      {tmpl(R"({"instance": "templates/bad.json"})"), "the template contains itself"},
      {tmpl(std::string(300, '[') + std::string(300, ']')), "nesting deeper"},
      {tmpl(R"({"name": "A", "components": [{"type": "Widget", "fields": {"speed": 1e400}}]})"),
       "number 1e400 is out of range"},
      {R"({"format": "marionette-template", "version": "1", "root": {}})",
       "\"version\" must be a whole number such as 1, not a string"},
      {R"({"format": "marionette-template", "version": 1.0, "root": {}})", "not a decimal number"},
      {tmpl(
           R"({"name": "A", "components": [{"type": "Widget", "fields": {"onPoke": [{"target": {"path": "", "type": "Widget"}, "operation": "explode"}]}}]})"),
       "/onPoke[0]/target: Widget has no operation \"explode\""},
      {tmpl(
           R"({"name": "A", "components": [{"type": "Widget", "fields": {"onPoke": [{"target": {"path": ""}, "operation": "explode"}]}}]})"),
       "object \"A\" and its components have no operation \"explode\""},
      // Untyped, the target is the first component that has the operation.
      {tmpl(
           R"({"name": "A", "components": [{"type": "Widget", "fields": {"onPoke": [{"target": {"path": ""}, "operation": "poke"}]}}]})"),
       ""},
  };
  for (const auto& [text, expected] : cases) {
    // The file name matters: one case instances templates/bad.json, which makes the template
    // contain itself only when its text is stored under this name. Rewriting the same path also
    // needs the database to notice each new content.
    write("templates/bad.json", text);
    auto errors = db->validate("templates/bad.json");
    if (expected.empty()) {
      EXPECT_TRUE(errors.empty()) << text;  // a self reference of the right type is fine
      continue;
    }
    // Exactly one error is expected, so a single mistake must not set off follow-up messages. The
    // count is asserted because the next lines read errors[0].
    ASSERT_EQ(errors.size(), 1u) << text;
    EXPECT_NE(errors[0].find("templates/bad.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(expected), std::string::npos) << errors[0];
  }
  // loadTemplate logs instead of throwing and the game goes on.
  write("templates/bad.json", tmpl(R"({"name": "A", "components": [{"type": "NoSuchType"}]})"));
  EXPECT_EQ(db->loadTemplate("templates/bad.json"), nullptr);
  EXPECT_TRUE(engine.logger().contains("NoSuchType"));
}

// Files that exist but must not be read whole: each is refused at once, with the reason.
TEST_F(Assets, DevicesFifosDirectoriesAndLinksOutOfTheFolderAreRefused) {
  // The device never reaches an end, so reading it whole would not finish. The link is refused for
  // where it leads, even though its own path lies within the folder.
  fs::create_symlink("/dev/zero", root / "templates/zero.json");
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here, so
  // the file type has to be checked before such an open.
  ASSERT_EQ(::mkfifo((root / "templates/fifo.json").c_str(), 0600), 0);
  fs::create_directories(root / "templates/dir.json");
  // The path climbs out of root, so this valid template lands beside the assets folder. TearDown
  // deletes root alone, which is why the test removes this file itself at the end.
  write("../outside_" + std::to_string(::getpid()) + ".json", tmpl(R"({"name": "Out"})"));
  fs::create_symlink(root.parent_path() / ("outside_" + std::to_string(::getpid()) + ".json"),
                     root / "templates/out.json");
  const std::pair<const char*, const char*> cases[] = {
      {"templates/zero.json", "leads outside the assets folder"},
      {"templates/fifo.json", "not a regular file"},
      {"templates/dir.json", "is a directory"},
      {"templates/out.json", "leads outside the assets folder"},
  };
  // Validation, loading and the existence check must agree: a path that cannot be loaded is also
  // reported as not existing.
  for (const auto& [path, expected] : cases) {
    const auto errors = db->validate(path);
    ASSERT_EQ(errors.size(), 1u) << path;
    EXPECT_NE(errors[0].find(std::string(path) + ": " + expected), std::string::npos) << errors[0];
    EXPECT_EQ(db->loadTemplate(path), nullptr);
    EXPECT_FALSE(db->exists(path)) << path;
  }
  fs::remove(root.parent_path() / ("outside_" + std::to_string(::getpid()) + ".json"));
}

// A broken template named by many definitions is read once; an edited file is read again.
TEST_F(Assets, ATemplateThatFailedIsNotParsedAgainUntilItsFileChanges) {
  // A number as the name makes the template invalid. The text 1 is two characters shorter than "A"
  // with its quotes, so two trailing spaces bring both files to the same size.
  const std::string broken = tmpl(R"({"name": 1})");
  const std::string fixed = tmpl(R"({"name": "A"})");
  ASSERT_EQ(broken.size(), fixed.size() - 2);
  write("templates/t.json", broken + "  ");
  const auto stamp = fs::last_write_time(root / "templates/t.json");
  EXPECT_EQ(db->loadTemplate("templates/t.json"), nullptr);
  write("templates/t.json", fixed);  // same size and, below, the same time: looks unchanged
  fs::last_write_time(root / "templates/t.json", stamp);
  // The content is now valid, but size and time match the failed attempt. A null result therefore
  // shows that the remembered failure was used and the file was not parsed again.
  EXPECT_EQ(db->loadTemplate("templates/t.json"), nullptr);
  // Moving the time by one second is enough to drop the remembered failure, although the size is
  // still the same.
  fs::last_write_time(root / "templates/t.json", stamp + std::chrono::seconds(1));
  EXPECT_NE(db->loadTemplate("templates/t.json"), nullptr);
}

TEST_F(Assets, InstancesWithOverridesAndScenesLoadByName) {
  // Manager refers to Hero/Inner, which belongs to a root listed after it and comes from an
  // instanced template. The reference can be resolved only once the roots and their instances
  // exist. Overrides find their object by a path relative to the instance root, where an empty
  // path is that root itself.
  write("scenes/Game.json", R"({"format": "marionette-scene", "version": 1,
    "layers": {"Character": 8},
    "roots": [
      {"name": "Manager", "components": [{"type": "Widget", "fields": {"buddy": {"path": "Hero/Inner"}}}]},
      {"instance": "templates/prefab.json", "name": "Hero", "layer": "Character",
       "overrides": [{"path": "", "component": "Widget", "fields": {"count": 42}},
                     {"path": "Inner", "active": false}]}]})");
  // The scene is asked for by bare name, which maps to scenes/Game.json in the assets folder.
  ASSERT_TRUE(engine.loadScene("Game")) << engine.logger().history().back().message;
  auto roots = engine.rootObjects();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[1]->name(), "Hero");
  EXPECT_EQ(roots[1]->getComponent<Widget>()->count, 42);
  // Inner is active in the prefab, so the false value can come only from the second override.
  EXPECT_FALSE(roots[1]->child(0)->activeSelf());
  EXPECT_EQ(roots[0]->getComponent<Widget>()->buddy.get(), roots[1]->child(0));
  EXPECT_EQ(engine.layerFromName("Character"), 8);
  // The prototype itself is untouched by the override.
  EXPECT_EQ(db->loadTemplate("templates/prefab.json")->getComponent<Widget>()->count, 9);
}

TEST_F(Assets, WrittenTemplateReadsBackTheSame) {
  SceneObject* proto = db->loadTemplate("templates/prefab.json");
  ASSERT_NE(proto, nullptr);
  proto->getComponent<Widget>()->mood = Mood::Sleepy;
  proto->getComponent<Widget>()->speed = INFINITY;  // "no limit" survives the file
  // This reference has to be written as a path within the template, so that after reloading it
  // points at the copy's own child and not at the prototype it was saved from.
  proto->getComponent<Widget>()->peer = proto->child(0)->getComponent<Widget>();
  proto->transform().setLocalEulerAngles({0, 45, 0});
  ASSERT_TRUE(db->saveTemplate(*proto, "templates/copy.json"));
  SceneObject* copy = db->loadTemplate("templates/copy.json");
  ASSERT_NE(copy, nullptr) << engine.logger().history().back().message;
  EXPECT_EQ(copy->getComponent<Widget>()->mood, Mood::Sleepy);
  EXPECT_EQ(copy->getComponent<Widget>()->count, 9);
  EXPECT_EQ(copy->getComponent<Widget>()->speed, INFINITY);
  EXPECT_EQ(copy->getComponent<Widget>()->peer.get(), copy->child(0)->getComponent<Widget>());
  EXPECT_NEAR(copy->transform().localEulerAngles().y, 45.0f, 1e-3);
}

TEST_F(Assets, InstancesAreWrittenBackAsOverridesAndAdditions) {
  write("templates/holder.json", tmpl(R"({"name": "Holder", "children": [
      {"instance": "templates/prefab.json", "name": "Hero",
       "overrides": [{"path": "", "component": "Widget", "fields": {"count": 42}}]}]})"));
  // The edits below cover the ways an instance can differ from its template: a changed field on an
  // inner object, a reference within the instance, an added child object and an added component.
  // They are made on the loaded prototype, which is then saved under a new name.
  SceneObject* holder = db->loadTemplate("templates/holder.json");
  ASSERT_NE(holder, nullptr) << engine.logger().history().back().message;
  SceneObject* hero = holder->child(0);
  hero->child(0)->getComponent<Widget>()->label = "changed";
  hero->child(0)->getComponent<Widget>()->buddy = hero;  // a reference inside the instance
  SceneObject* extra = engine.createObject("Extra", hero->child(0));
  extra->addComponent<Widget>()->count = 5;
  hero->addComponent<Widget>()->count = 6;  // a second Widget on the instance root
  ASSERT_TRUE(db->saveTemplate(*holder, "templates/holder_out.json"));

  const std::string text = *db->readText("templates/holder_out.json");
  // The file must still name the prefab instead of spelling out its contents. The prefab's count
  // of 9 must not appear, since Hero overrides it with 42.
  EXPECT_NE(text.find("\"instance\": \"templates/prefab.json\""), std::string::npos) << text;
  EXPECT_EQ(text.find("\"count\": 9"), std::string::npos) << "template values are not repeated";

  SceneObject* back = db->loadTemplate("templates/holder_out.json");
  ASSERT_NE(back, nullptr) << engine.logger().history().back().message;
  SceneObject* h = back->child(0);
  // Order matters for two components of one type: the prefab's Widget with the overridden count
  // comes first and the added one second. A mix-up on reload would swap 42 and 6.
  ASSERT_EQ(h->getComponents<Widget>().size(), 2u);
  EXPECT_EQ(h->getComponents<Widget>()[0]->count, 42);
  EXPECT_EQ(h->getComponents<Widget>()[1]->count, 6);
  EXPECT_EQ(h->child(0)->getComponent<Widget>()->label, "changed");
  // The reference was set to the instance root, so it must resolve to the reloaded Hero and not to
  // the outer Holder.
  EXPECT_EQ(h->child(0)->getComponent<Widget>()->buddy.get(), h);
  // Extra was added beneath an object that belongs to the prefab, so the writer has to record
  // where in the instance it is attached.
  ASSERT_NE(h->find("Inner/Extra"), nullptr);
  EXPECT_EQ(h->find("Inner/Extra")->getComponent<Widget>()->count, 5);
}

}  // namespace
