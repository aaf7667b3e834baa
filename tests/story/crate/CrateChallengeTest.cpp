#include <gtest/gtest.h>

#include "game/FeedbackService.h"
#include "guides/ik/IKGuidePoint.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ShapeRenderer.h"
#include "progress/CrossLineProgressProvider.h"
#include "story/crate/CrateChallenge.h"

using namespace platform;
using namespace game;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

struct CountingFeedback : FeedbackService {
  int placements = 0, mediumImpacts = 0;
  void playSound(const std::string&, float) override {}
  void playLevelComplete() override {}
  void playHappyVoice() override {}
  void playPlacement() override { ++placements; }
  void resetPlacementSoundCounter() override {}
  void setMuted(bool) override {}
  void setVoicesMuted(bool) override {}
  void vibrateGuidePointImpact() override {}
  void vibrateMediumImpact() override { ++mediumImpacts; }
  void vibrateSuccess() override {}
};

class CrateChallengeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.logger().setKeepHistory(true);
    engine.setLayerName(8, "Obstacle");
    engine.setService<FeedbackService>(&feedback);
  }
  void TearDown() override { engine.setService<FeedbackService>(nullptr); }

  // A character holder with two foot guide points whose control points stand at `feetAt`.
  SceneObject* character(SceneObject* parent, const std::string& name, vec3 feetAt) {
    SceneObject* holder = engine.createObject(name, parent);
    for (IKEffectorType type : {IKEffectorType::LeftFoot, IKEffectorType::RightFoot}) {
      SceneObject* o = engine.createObject(name + " foot", holder);
      SceneObject* control = engine.createObject("Control", o);
      control->transform().setPosition(feetAt);
      auto* foot = o->addComponent<IKGuidePoint>();
      foot->effectorType = type;
      foot->controlPoint.reset(&control->transform());
      o->setActive(false);  // waiting for its stage
    }
    return holder;
  }

  // Crates at the given positions, 0.4 units wide, on the obstacle layer.
  SceneObject* layout(SceneObject* parent, const std::string& name, std::vector<vec3> at) {
    SceneObject* o = engine.createObject(name, parent);
    for (vec3 p : at) {
      SceneObject* c = engine.createObject("Crate", o);
      c->setLayer(engine.layerFromName("Obstacle"));
      c->transform().setPosition(p);
      c->addComponent<BoxCollider>()->size = vec3(0.4f);
      c->addComponent<ShapeRenderer>();
      c->addComponent<Crate>();
    }
    o->setActive(false);
    return o;
  }

  // A level holding `layouts` crate layouts; its creation step runs with `levelIndex` set.
  CrateChallengeLevel* level(int levelIndex, int layouts) {
    SceneObject* root = engine.createObject("Challenge");
    root->setActive(false);
    man = character(root, "Man", vec3(0.0f, 0.6f, 0.0f));
    girl = character(root, "Girl", vec3(0.0f, 0.6f, 0.0f));
    SceneObject* finish = engine.createObject("Finish", root);
    line = finish->addComponent<CrossLineProgressProvider>();
    line->targetPoint.reset(&finish->transform());
    line->axis = CrossLineProgressProvider::Axis::Z;
    auto* l = root->addComponent<CrateChallengeLevel>();
    l->levelIndex = levelIndex;
    l->man.reset(man);
    l->girl.reset(girl);
    for (int i = 0; i < layouts; ++i) {
      const float z = -2.0f + float(i);  // each layout reaches further than the last
      l->cratesForLevelIndexes.emplace_back(
          layout(root, "Layout " + std::to_string(i), {{0, 0.2f, z - 0.5f}, {0, 0.2f, z}}));
    }
    for (float shade : {0.3f, 0.6f}) {
      auto m = std::make_shared<Material>();
      m->setColor(Color(shade, shade, shade, 1.0f));
      l->crateMaterials.push_back(m);
    }
    root->setActive(true);
    return l;
  }

  Engine engine{EngineConfig{.consoleLog = false}};
  PhysicsWorld world{engine};
  CountingFeedback feedback;
  SceneObject* man = nullptr;
  SceneObject* girl = nullptr;
  CrossLineProgressProvider* line = nullptr;
};

// Odd challenge numbers bring the man, even ones the girl; the layouts repeat in turn. The chosen
// layout leaves the level, gets crate materials from the list, and the finish moves beyond it.
TEST_F(CrateChallengeTest, TheChallengeNumberChoosesLayoutCharacterAndFinish) {
  const struct {
    int levelIndex, layouts, layout;
    bool girl;
  } cases[] = {
      {1, 3, 0, false}, {2, 3, 1, true}, {4, 3, 0, true}, {0, 3, 0, false}, {3, 3, 2, false}};
  for (const auto& c : cases) {
    CrateChallengeLevel* l = level(c.levelIndex, c.layouts);
    SCOPED_TRACE(c.levelIndex);
    EXPECT_EQ(girl->activeSelf(), c.girl);
    EXPECT_EQ(man->activeSelf(), !c.girl);
    SceneObject* chosen = l->cratesContainer.get();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->name(), "Layout " + std::to_string(c.layout));
    EXPECT_TRUE(chosen->activeSelf());
    EXPECT_EQ(chosen->parent(), l->sceneObject().parent());
    ASSERT_EQ(l->allCrates.size(), 2u);
    for (const auto& crate : l->allCrates) {
      Material* m = crate->sceneObject().getComponent<Renderer>()->sharedMaterial().get();
      EXPECT_TRUE(m == l->crateMaterials[0].get() || m == l->crateMaterials[1].get());
    }
    // The layouts' farthest crates stand at z -2, -1 and 0; the finish never comes before -1.
    const float farthest = std::max(-1.0f, -2.0f + float(c.layout));
    EXPECT_FLOAT_EQ(line->transform().position().z, farthest + 1.5f);
    EXPECT_FLOAT_EQ(line->threshold, farthest + 1.5f);
    const std::string feetOf = c.girl ? "Girl foot" : "Man foot";
    ASSERT_TRUE(l->leftFoot && l->rightFoot);
    EXPECT_EQ(l->leftFoot->sceneObject().name(), feetOf);
    EXPECT_EQ(l->leftFoot->effectorType, IKEffectorType::LeftFoot);
    EXPECT_EQ(l->rightFoot->effectorType, IKEffectorType::RightFoot);

    Ref<SceneObject> layoutLeft(chosen);
    engine.destroy(&l->sceneObject());
    engine.step(FRAME);
    EXPECT_FALSE(layoutLeft) << "the layout goes with its level";
  }
}

// A held foot marks nothing; let go above a crate it marks that crate once, with one pulse and
// one placement sound, however long it stays.
TEST_F(CrateChallengeTest, AReleasedFootMarksTheCrateBelowItOnce) {
  CrateChallengeLevel* l = level(1, 1);  // crates at z -2.5 and -2
  IKGuidePoint* foot = l->rightFoot.get();
  ASSERT_NE(foot, nullptr);
  foot->controlPoint->setPosition(vec3(0.0f, 1.2f, -2.0f));  // 0.8 above the crate's top
  foot->isTouchDown = true;
  for (int i = 0; i < 10; ++i) engine.step(FRAME);
  Crate* under = l->allCrates[1].get();
  EXPECT_FALSE(under->hasBeenSteppedOn);
  EXPECT_EQ(feedback.placements, 0);

  foot->isTouchDown = false;
  for (int i = 0; i < 30; ++i) engine.step(FRAME);
  EXPECT_TRUE(under->hasBeenSteppedOn);
  EXPECT_FALSE(l->allCrates[0]->hasBeenSteppedOn);
  EXPECT_EQ(feedback.placements, 1);
  EXPECT_EQ(feedback.mediumImpacts, 1);

  // Beyond the ray's reach a crate is not touched.
  foot->controlPoint->setPosition(vec3(0.0f, 2.5f, -2.5f));
  for (int i = 0; i < 10; ++i) engine.step(FRAME);
  EXPECT_FALSE(l->allCrates[0]->hasBeenSteppedOn);
}

// A step effect appears where the foot came down, unrotated, on the crate.
TEST_F(CrateChallengeTest, SteppingOnACrateLeavesItsEffectThere) {
  SceneObject* effect = engine.createObject("Dust");
  effect->setActive(false);
  SceneObject* c = engine.createObject("Crate");
  c->transform().setLocalEulerAngles(vec3(0.0f, 30.0f, 0.0f));
  auto* crate = c->addComponent<Crate>();
  crate->crateStepEffectTemplate.reset(effect);
  crate->handleSteppedOn(vec3(1.0f, 0.4f, 2.0f));
  crate->handleSteppedOn(vec3(0.0f, 0.4f, 2.0f));
  ASSERT_EQ(c->childCount(), 1u);
  const Transform& t = c->child(0)->transform();
  EXPECT_NEAR(glm::distance(t.position(), vec3(1.0f, 0.4f, 2.0f)), 0.0f, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(t.rotation(), quat(1, 0, 0, 0))), 1.0f, 1e-5f);
}

// Carried about, the box pours a piece for every tenth of a unit it moves, inside its marker and
// under its level, never more than one past the limit.
TEST_F(CrateChallengeTest, ACarriedCerealBoxPoursUpToItsLimit) {
  SceneObject* levelObject = engine.createObject("Level");
  levelObject->addComponent<Level>();
  SceneObject* boxObject = engine.createObject("Box", levelObject);
  SceneObject* marker = engine.createObject("Spout", boxObject);
  marker->transform().setLocalPosition(vec3(0.0f, 1.0f, 0.0f));
  marker->transform().setLocalScale(vec3(0.2f, 0.1f, 0.2f));
  marker->addComponent<ShapeRenderer>();  // a unit box: the spout is 0.2 × 0.1 × 0.2
  SceneObject* piece = engine.createObject("Piece");
  piece->transform().setLocalScale(vec3(0.03f));
  piece->setActive(false);
  auto* box = boxObject->addComponent<CerealBox>();
  box->spawnBounds.reset(&marker->transform());
  box->cerealPieceTemplate.reset(piece);
  box->maxCerealPieceCount = 4;
  engine.step(FRAME);
  box->setShouldPourCereal(true);
  engine.step(FRAME);
  EXPECT_EQ(box->spawnedCerealCount, 0) << "a box standing still pours nothing";
  for (int i = 1; i <= 10; ++i) {
    boxObject->transform().setPosition(vec3(0.15f * float(i), 0.0f, 0.0f));
    engine.step(FRAME);
  }
  EXPECT_EQ(box->spawnedCerealCount, 5);
  ASSERT_EQ(levelObject->childCount(), 6u);  // the box and five pieces
  for (size_t i = 1; i < levelObject->childCount(); ++i) {
    const Transform& t = levelObject->child(i)->transform();
    EXPECT_NEAR(t.localScale().x, 0.03f, 1e-6f);
    EXPECT_NEAR(t.position().y, 1.0f, 0.05f + 1e-5f);
  }
}

}  // namespace
