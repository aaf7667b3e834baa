/*
 * Assembles a complete scene in SetUp and gives the derived tests helpers to add stages and guide
 * points, drag them and advance frames. A stage helper poses the character, records that pose as
 * the goal and puts the bones back, so a test starts away from its goal. Nothing advances by
 * itself: components initialise and the solver runs as the test calls step, directly or through
 * drag and stepSeconds. The raw pointers refer to objects living in the engine and go stale once
 * their object is destroyed.
 */
#pragma once
// A small posing level built in code: a level root, a character (a hand-built rig with the
// standard bone names, or the bundled mannequin), a touch plane with guide points, and IK stages
// whose providers measure goal poses.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/GameHost.h"
#include "authoring/PoseAuthoring.h"
#include "game/Level.h"
#include "guides/ik/IKGuidePoint.h"
#include "platform/anim/AnimationClip.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/ik/IKSystem.h"
#include "platform/tween/TweenManager.h"
#include "progress/ik/IKProgressProvider.h"
#include "story/BlendShapeLevel.h"
#include "story/stages/IKCutScene.h"

namespace iktest {

using namespace platform;
using namespace game;

class IKPosingFixture : public ::testing::Test {
 protected:
  // Reads storyLevel, so a derived fixture has to set that flag before SetUp runs, for instance in
  // its constructor. Some tests call this again to rebuild the scene after destroying levelObject.
  void SetUp() override {
    levelObject = engine.createObject("Level");
    if (storyLevel) {
      level = levelObject->addComponent<BlendShapeLevel>();
    } else {
      level = levelObject->addComponent<Level>();
    }
    character = buildCharacter(levelObject, "Character", vec3(0.0f));
    ik = character->getComponent<FullBodyBipedIK>();
    planeObject = engine.createObject("Touch Plane", levelObject);
    plane = planeObject->addComponent<TouchPlane>();
  }

  // Builds a T-pose facing +z from positions given relative to `at`. Bones are filed under the
  // character name plus the bone name, so two characters need different names or the later one
  // replaces the earlier one's entries.
  SceneObject* buildCharacter(SceneObject* parent, const std::string& name, vec3 at) {
    SceneObject* root = engine.createObject(name, parent);
    root->transform().setPosition(at);
    auto bone = [&](const std::string& n, const std::string& p, vec3 position) {
      // Parents have to be created before their children: operator[] on a name not yet stored
      // would insert a null entry and pass that as the parent.
      SceneObject* o = engine.createObject(n, p.empty() ? root : bones_[name + p]);
      o->transform().setPosition(at + position);
      bones_[name + n] = o;
    };
    bone("mixamorig:Hips", "", {0, 1.0f, 0});
    bone("mixamorig:Spine", "mixamorig:Hips", {0, 1.08f, 0});
    bone("mixamorig:Spine1", "mixamorig:Spine", {0, 1.2f, 0});
    bone("mixamorig:Spine2", "mixamorig:Spine1", {0, 1.32f, 0});
    bone("mixamorig:Neck", "mixamorig:Spine2", {0, 1.48f, 0});
    bone("mixamorig:Head", "mixamorig:Neck", {0, 1.58f, 0});
    for (const std::string side : {"Left", "Right"}) {
      // Mirrors the x coordinates, so the left hand lands at -0.70 and the right hand at 0.70.
      const float s = side == "Left" ? -1.0f : 1.0f;
      const std::string p = "mixamorig:" + side;
      bone(p + "Shoulder", "mixamorig:Spine2", {s * 0.04f, 1.44f, 0});
      bone(p + "Arm", p + "Shoulder", {s * 0.17f, 1.44f, 0});
      // The elbow sits 0.03 behind the line from arm to hand, and the knee below 0.03 in front of
      // its own line, so no limb is perfectly straight at rest.
      bone(p + "ForeArm", p + "Arm", {s * 0.44f, 1.44f, -0.03f});
      bone(p + "Hand", p + "ForeArm", {s * 0.70f, 1.44f, 0});
      bone(p + "UpLeg", "mixamorig:Hips", {s * 0.1f, 0.95f, 0});
      bone(p + "Leg", p + "UpLeg", {s * 0.1f, 0.52f, 0.03f});
      bone(p + "Foot", p + "Leg", {s * 0.1f, 0.1f, 0});
      bone(p + "ToeBase", p + "Foot", {s * 0.1f, 0.02f, 0.12f});
    }
    // Added last, when the whole rig is already in place below the root.
    root->addComponent<FullBodyBipedIK>();
    return root;
  }

  Transform& bone(const std::string& n, const std::string& characterName = "Character") {
    // at() throws for an unknown name. Only buildCharacter fills the map, so bones of the
    // mannequin are reached through mannequinBone instead.
    return bones_.at(characterName + n)->transform();
  }

  // An IK stage below the level whose provider measures `types` against a goal cache recorded
  // from the character posed toward `goal` (the character's bones are restored afterwards).
  IKProgressProvider* addStage(const std::vector<PoseEffectorTarget>& goal,
                               std::vector<IKEffectorType> types, bool relative = false,
                               FullBodyBipedIK* solver = nullptr) {
    solver = solver ? solver : ik;
    // Capturing by reference is fine here because addPosedStage calls the function before it
    // returns.
    return addPosedStage([&] { solveToTargets(*solver, goal, true); }, std::move(types), relative,
                         solver);
  }

  // The same with the goal taken from a clip of the character at `time`.
  IKProgressProvider* addClipStage(const std::string& clipName, float time,
                                   std::vector<IKEffectorType> types, bool relative = false,
                                   FullBodyBipedIK* solver = nullptr) {
    solver = solver ? solver : ik;
    // A missing clip fails the test but does not stop it; the stage is then recorded from the
    // character's current pose.
    auto clip = findCharacterClip(solver->sceneObject(), clipName);
    EXPECT_NE(clip, nullptr) << clipName;
    return addPosedStage(
        [&] {
          if (clip) applyClipPose(solver->transform(), *clip, time);
        },
        std::move(types), relative, solver);
  }

  // Shared by both stage helpers: poseGoal may move the solver's bones in any way, since the local
  // position and rotation of each transform, root included, are saved before it and restored after
  // the cache is generated.
  IKProgressProvider* addPosedStage(const std::function<void()>& poseGoal,
                                    std::vector<IKEffectorType> types, bool relative,
                                    FullBodyBipedIK* solver) {
    SceneObject* stage = engine.createObject("Stage", levelObject);
    auto* cut = stage->addComponent<IKCutScene>();
    SceneObject* providerObject = engine.createObject("Goal", stage);
    auto* provider = providerObject->addComponent<IKProgressProvider>();
    provider->types = std::move(types);
    provider->measureOrientationRelativeToBody = relative;
    SceneObject* cacheObject = engine.createObject("Pose", providerObject);
    auto* cache = cacheObject->addComponent<IKBoneOrientationCache>();
    cache->ik.reset(solver);
    // Local values make the restore independent of order: writing a parent cannot disturb a
    // child's saved numbers.
    std::vector<std::pair<Transform*, std::pair<vec3, quat>>> saved;
    for (Transform* t : allBones(solver->sceneObject())) {
      saved.push_back({t, {t->localPosition(), t->localRotation()}});
    }
    poseGoal();
    // Has to run between posing and restoring; any later and the goal would equal the rest pose.
    cache->generate();
    for (auto& [t, pose] : saved) {
      t->setLocalPosition(pose.first);
      t->setLocalRotation(pose.second);
    }
    cut->progressProvider.reset(provider);
    return provider;
  }

  // The bundled mannequin, imported through the asset database the way the game loads it, with
  // a full-body solver on its root.
  SceneObject* loadMannequin(SceneObject* parent, const std::string& name, vec3 at,
                             const std::string& file = "characters/mannequin_a.glb") {
    // The database is created on first use and kept, so further mannequins in the same test share
    // it.
    if (!assets) {
      assets = std::make_unique<AssetDatabase>(engine, MARIONETTE_SOURCE_DIR "/assets");
      engine.setService<AssetDatabase>(assets.get());
    }
    SceneObject* prototype = assets->loadTemplate(file);
    // ASSERT macros cannot be used in a function that returns a value, hence EXPECT followed by an
    // explicit null return.
    EXPECT_NE(prototype, nullptr) << file;
    if (!prototype) return nullptr;
    SceneObject* instance = engine.instantiate(*prototype, parent);
    instance->setName(name);
    instance->transform().setPosition(at);
    auto* solver = instance->addComponent<FullBodyBipedIK>();
    EXPECT_TRUE(solver->isInitiated()) << "the mannequin's rig is incomplete";
    return instance;
  }

  // Replaces the hand-built character by the bundled mannequin.
  void useMannequin() {
    engine.destroyImmediately(character);
    character = loadMannequin(levelObject, "Character", vec3(0.0f));
    ik = character ? character->getComponent<FullBodyBipedIK>() : nullptr;
    // A failure here leaves only this helper; the calling test carries on unless it checks for it.
    ASSERT_NE(ik, nullptr);
  }

  Transform& mannequinBone(IKEffectorType type) { return *ik->solver.getEffector(type).bone; }

  // The control point is a separate child object, so it can move while the guide object stays put.
  // All references are set before the next engine step, when the point begins to initialise.
  IKGuidePoint* addGuidePoint(IKEffectorType type, const std::string& name = "Guide") {
    SceneObject* o = engine.createObject(name, planeObject);
    SceneObject* control = engine.createObject(name + " Control", o);
    auto* point = o->addComponent<IKGuidePoint>();
    point->ik.reset(ik);
    point->effectorType = type;
    point->controlPoint.reset(&control->transform());
    point->touchPlane.reset(plane);
    return point;
  }

  // Walks the hierarchy with an explicit stack. The root comes first and each parent precedes its
  // descendants, but siblings come out last to first.
  static std::vector<Transform*> allBones(SceneObject& root) {
    std::vector<Transform*> out;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      out.push_back(&o->transform());
      for (size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
    }
    return out;
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step();
  }
  // Assumes 60 frames a second and rounds to the nearest frame: 0.25 s gives 15 frames and 0.6 s
  // gives 36.
  void stepSeconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }

  // Drags a guide point the way a touch plane announces it: down, moves, optionally up.
  void drag(GuidePoint& point, vec3 from, vec3 to, int steps, bool release) {
    // Each position is computed from the start rather than summed up, so the last move lands on
    // `to` without drift. One frame runs after each move, but none after the release, so a glide
    // begins only with the caller's next step.
    point.handleTouchToggled(from, true);
    vec3 at = from;
    for (int i = 1; i <= steps; ++i) {
      const vec3 next = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
      point.handleTouchMoved(next, next - at);
      at = next;
      step();
    }
    if (release) point.handleTouchToggled(at, false);
  }

  // A story level (its stages finish by snapping the limbs and switching the solvers off)
  // rather than a bare level.
  bool storyLevel = false;
  // Declared before the asset database, the IK system and the tween manager, which are constructed
  // with it, so it is also destroyed after them.
  Engine engine{EngineConfig{.consoleLog = false}};
  std::unique_ptr<AssetDatabase> assets;
  IKSystem ikSystem{engine};
  TweenManager tweens{engine};
  SceneObject* levelObject = nullptr;
  Level* level = nullptr;
  SceneObject* character = nullptr;
  FullBodyBipedIK* ik = nullptr;
  SceneObject* planeObject = nullptr;
  TouchPlane* plane = nullptr;

 private:
  std::map<std::string, SceneObject*> bones_;
};

// The right hand raised above the head: the "wave" goal.
inline std::vector<PoseEffectorTarget> waveGoal() {
  // The target is about 0.55 from the resting arm joint at (0.17, 1.44, 0), while upper arm and
  // forearm together measure about 0.53, so the arm alone cannot quite reach it.
  return {{IKEffectorType::RightHand, vec3(0.35f, 1.95f, 0.1f), std::nullopt}};
}

}  // namespace iktest
