/*
 * Takes a pose from its description to a level template on disk and back again. The fixture writes
 * a small template into a folder of its own, savePose solves the character and stores the result
 * in the template's goal cache, and the tests read the file back through a newly made
 * AssetDatabase. That second database matters: it ties the checks to what was written and not to
 * objects the saving database still holds. Refused requests must leave the file untouched, and the
 * argument parser is tested apart, without an engine.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "IKPosingFixture.h"
#include "platform/assets/AssetDatabase.h"

namespace iktest {
namespace {

namespace fs = std::filesystem;

class SavePoseTest : public IKPosingFixture {
 protected:
  void SetUp() override {
    IKPosingFixture::SetUp();
    // One folder per test: CTest runs the cases of this program in parallel.
    root = fs::path(MARIONETTE_TEST_OUTPUT_DIR) /
           (std::string("ik_posing_assets_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an earlier run must go first, or a check could pass on a template this run
    // never wrote. A folder that does not exist yet is no error here.
    fs::remove_all(root);
    fs::create_directories(root / "templates");
    // The level as a template file: the character and an empty goal cache.
    SceneObject* pose = engine.createObject("Wave Pose", levelObject);
    // The cache is bound to the solver before the template is saved, so the link belongs to the
    // level that gets written.
    pose->addComponent<IKBoneOrientationCache>()->ik.reset(ik);
    platform::AssetDatabase writer(engine, root.string());
    ASSERT_TRUE(writer.saveTemplate(*levelObject, "templates/level.json"));
  }
  fs::path root;
};

// Saves twice through different databases and reads back after each save, once for the recorded
// pose and once for the number of orientations.
TEST_F(SavePoseTest, WritesTheSolvedPoseIntoTheCacheAndLeavesTheCharacterAlone) {
  platform::AssetDatabase db(engine, root.string());
  SavePoseOptions options;
  options.templatePath = "templates/level.json";
  options.cachePath = "Wave Pose";
  options.targets = waveGoal();
  const SavePoseResult result = savePose(db, options);
  ASSERT_TRUE(result.ok) << result.message;

  platform::AssetDatabase reader(engine, root.string());
  SceneObject* levelRoot = reader.loadTemplate("templates/level.json");
  ASSERT_NE(levelRoot, nullptr);
  auto* cache = levelRoot->find("Wave Pose")->getComponent<IKBoneOrientationCache>();
  ASSERT_NE(cache, nullptr);
  cache->collectOrientations();
  // The count is one for each effector type, not one for each requested target, so the whole
  // solved pose has to be recorded.
  EXPECT_EQ(cache->orientations.size(), static_cast<size_t>(IK_EFFECTOR_COUNT));
  const IKBoneOrientation* rightHand = cache->getCachedOrientation(IKEffectorType::RightHand);
  ASSERT_NE(rightHand, nullptr);
  // The wave's hand sits at the arm's full reach, where planted feet keep the body from rising
  // the last millimetre or two.
  EXPECT_LT(glm::distance(rightHand->transform().position(), waveGoal()[0].position), 3e-3f);
  // The saved character keeps its rest pose.
  EXPECT_LT(glm::distance(levelRoot
                              ->find("Character/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/"
                                     "mixamorig:Spine2/mixamorig:RightShoulder/mixamorig:RightArm/"
                                     "mixamorig:RightForeArm/mixamorig:RightHand")
                              ->transform()
                              .position(),
                          bone("mixamorig:RightHand").position()),
            1e-4f);

  // Saving again updates the same orientations rather than adding more.
  options.targets[0].position += vec3(0, -0.1f, 0);
  ASSERT_TRUE(savePose(reader, options).ok);
  // Another new database does the reading, because reader loaded this template before the second
  // save.
  platform::AssetDatabase again(engine, root.string());
  auto* cache2 = again.loadTemplate("templates/level.json")
                     ->find("Wave Pose")
                     ->getComponent<IKBoneOrientationCache>();
  cache2->collectOrientations();
  // Had the second save appended its results, this would find twice IK_EFFECTOR_COUNT.
  EXPECT_EQ(cache2->orientations.size(), static_cast<size_t>(IK_EFFECTOR_COUNT));
}

// Two requests are refused in turn: first a cache path that names no object, then, with the path
// put right, a clip the fixture's character does not have.
TEST_F(SavePoseTest, ReportsWhatIsMissingAndWritesNothing) {
  platform::AssetDatabase db(engine, root.string());
  // The write time is compared instead of the contents, which would miss a rewrite with identical
  // bytes.
  const auto before = fs::last_write_time(root / "templates/level.json");
  SavePoseOptions options;
  options.templatePath = "templates/level.json";
  options.cachePath = "Nope";
  options.targets = waveGoal();
  EXPECT_FALSE(savePose(db, options).ok);
  options.cachePath = "Wave Pose";
  // With the targets emptied, the clip is the only source of a goal left, so the failure has to
  // come from looking it up. The message must name the clip.
  options.targets.clear();
  options.clipName = "wave";
  const SavePoseResult r = savePose(db, options);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("wave"), std::string::npos);
  EXPECT_EQ(fs::last_write_time(root / "templates/level.json"), before);
}

// The authoring path end to end on the bundled mannequin: a level template holding the character
// and an empty goal cache gets the top of the "wave" clip written into the cache.
TEST_F(SavePoseTest, RecordsTheWaveClipOfTheBundledMannequin) {
  fs::create_directories(root / "characters");
  // The template below refers to the model by a path relative to the asset root, so the model has
  // to lie under this test's own root.
  fs::copy_file(fs::path(MARIONETTE_SOURCE_DIR) / "assets/characters/mannequin_a.glb",
                root / "characters/mannequin_a.glb");
  {
    // The enclosing block closes the stream, and so flushes the file, before savePose opens the
    // template.
    std::ofstream out(root / "templates/wave_level.json");
    // The character stands away from the origin at (2, 0, 1), so a pose stored without that offset
    // shows up in the x check further down.
    out << R"({"format": "marionette-template", "version": 1, "root": {"name": "Level", "children": [
      {"name": "Character", "transform": {"position": [2, 0, 1]},
       "components": [{"type": "FullBodyBipedIK"}],
       "children": [{"instance": "characters/mannequin_a.glb", "name": "Mannequin"}]},
      {"name": "Wave Pose", "components": [{"type": "IKBoneOrientationCache",
        "fields": {"ik": {"path": "Character", "type": "FullBodyBipedIK"}}}]}]}})";
  }
  // The options come from the parser, as they would from a command line, so this test also covers
  // the step from arguments to SavePoseOptions.
  const SavePoseArguments args = parseSavePoseArguments(
      {"templates/wave_level.json", "Wave Pose", "--clip", "wave", "--time", "1"});
  ASSERT_TRUE(args.options) << args.error;
  platform::AssetDatabase db(engine, root.string());
  const SavePoseResult result = savePose(db, *args.options);
  ASSERT_TRUE(result.ok) << result.message;

  platform::AssetDatabase reader(engine, root.string());
  SceneObject* levelRoot = reader.loadTemplate("templates/wave_level.json");
  ASSERT_NE(levelRoot, nullptr);
  auto* cache = levelRoot->find("Wave Pose")->getComponent<IKBoneOrientationCache>();
  cache->collectOrientations();
  ASSERT_EQ(cache->orientations.size(), static_cast<size_t>(IK_EFFECTOR_COUNT));
  // The clip's hand at the top of the wave, above the head, where the character stands.
  const vec3 saved = cache->getCachedOrientation(IKEffectorType::RightHand)->transform().position();
  EXPECT_NEAR(saved.y, 1.90f, 0.02f);
  // The 2.0 is the character's own x from the template and 0.30 the hand's distance from it. A
  // result left in character space would read about 0.30 and fail.
  EXPECT_NEAR(saved.x, 2.0f + 0.30f, 0.02f);
  // The character itself keeps its rest pose, arms out.
  FullBodyBipedIK* solver = cache->ik.get();
  ASSERT_NE(solver, nullptr);
  // A solver fresh from a template may not be initiated yet; the references are read only once it
  // is. The short circuit avoids initiating it twice.
  ASSERT_TRUE(solver->isInitiated() || solver->initiate());
  // The rest height is half a metre below the 1.90 saved for the wave, so a pose left on the
  // character itself would be far outside the tolerance.
  EXPECT_NEAR(solver->references.rightHand->position().y, 1.40f, 0.02f);
}

TEST(SavePoseArgumentsTest, ParsesTheCommandAndRefusesWhatItCannotUse) {
  const SavePoseArguments ok = parseSavePoseArguments(
      {"templates/a.json", ".", "--target", "RightHand", "0.3", "1.9", "0.1", "--world"});
  ASSERT_TRUE(ok.options) << ok.error;
  // A cache path of "." is turned into the empty path.
  EXPECT_EQ(ok.options->cachePath, "");
  ASSERT_EQ(ok.options->targets.size(), 1u);
  EXPECT_EQ(ok.options->targets[0].type, IKEffectorType::RightHand);
  EXPECT_EQ(ok.options->targets[0].position, vec3(0.3f, 1.9f, 0.1f));
  EXPECT_FALSE(ok.options->targetsInCharacterSpace);
  // The refused lists, in order: no cache path, no goal at all, an unknown effector, a coordinate
  // that is not a number, one coordinate too few, a negative time, a time given without a clip,
  // and an unknown option.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"templates/a.json"},
           {"templates/a.json", "Pose"},
           {"templates/a.json", "Pose", "--target", "Elbow", "0", "0", "0"},
           {"templates/a.json", "Pose", "--target", "RightHand", "0", "x", "0"},
           {"templates/a.json", "Pose", "--target", "RightHand", "0", "0"},
           {"templates/a.json", "Pose", "--clip", "wave", "--time", "-1"},
           {"templates/a.json", "Pose", "--time", "1", "--target", "RightHand", "0", "0", "0"},
           {"templates/a.json", "Pose", "--clip", "wave", "--speed", "2"}}) {
    const SavePoseArguments r = parseSavePoseArguments(bad);
    EXPECT_FALSE(r.options) << bad.back();
    // A refusal must carry a message as well as empty options, since callers print the error when
    // options is unset.
    EXPECT_FALSE(r.error.empty());
  }
}

}  // namespace
}  // namespace iktest
