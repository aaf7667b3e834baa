// Writes the bundled main levels: each level is built in code around the bundled mannequins,
// its goal poses are solved and recorded into the stages' goal caches, and the tree is saved
// as a template. Run once after changing a level below; the generated files are committed.
//
//   author_levels [ASSET_DIR]

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "camera/CameraMultiTarget.h"
#include "guides/ik/IKGuidePoint.h"
#include "guides/ik/IKHeadPoint.h"
#include "guides/ik/IKMultiGuidePoint.h"
#include "input/InputManager.h"
#include "input/TouchPlane.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/ik/FBBIKHeadEffector.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "progress/ik/IKProgressProvider.h"
#include "progress/ik/PoseAuthoring.h"
#include "story/BlendShapeLevel.h"
#include "story/stages/IKCutScene.h"
#include "story/stages/LevelCompletionCutScene.h"
#include "LevelTemplateWriting.h"

using namespace platform;
using namespace game;

namespace {

struct Character {
  std::string name;
  std::string file;
  vec3 position{0.0f};
};

// One posing stage: what the player moves and what the goal asks of the character.
struct Stage {
  enum class Kind { Limb, Both, Head };
  Kind kind = Kind::Limb;
  int character = 0;
  std::vector<IKEffectorType> points;          // Limb: one guide point per effector
  std::vector<PoseEffectorTarget> targets;     // in character space, from the rest pose
  std::vector<IKEffectorType> measured;        // what the provider compares
  vec3 headOffset{0.0f};                       // Head: where the head goes, character space
  std::string clip;                            // optional clip pose before the targets
  float clipTime = 0.0f;
};

struct LevelPlan {
  std::string file;
  std::string title;
  std::vector<Character> characters;
  std::vector<Stage> stages;
  bool prop = false;  // a bar between the hands of the first character
};

class Builder {
 public:
  Builder(Engine& engine, AssetDatabase& db) : engine_(engine), db_(db) {}

  bool build(const LevelPlan& plan) {
    SceneObject* root = engine_.createObject(plan.file.substr(0, plan.file.find('.')));
    std::vector<FullBodyBipedIK*> solvers;
    std::vector<SceneObject*> characters;
    for (const Character& c : plan.characters) {
      SceneObject* proto = db_.loadTemplate(c.file);
      if (!proto) return false;
      SceneObject* o = engine_.instantiate(*proto, root);
      o->setSourceTemplate(c.file);
      o->setName(c.name);
      o->transform().setLocalPosition(c.position);
      auto* ik = o->addComponent<FullBodyBipedIK>();
      if (!ik->isInitiated()) {
        std::fprintf(stderr, "%s: rig incomplete\n", c.file.c_str());
        return false;
      }
      // The camera looks along +z: a character faces it when its toes point to -z.
      const vec3 toes = ik->references.rightFoot->forward();
      if (toes.z > 0.0f) o->transform().setLocalEulerAngles(vec3(0.0f, 180.0f, 0.0f));
      std::printf("  %s faces %s; right hand at world x %.2f\n", c.name.c_str(),
                  toes.z > 0.0f ? "+z, turned" : "-z", ik->references.rightHand->position().x);
      solvers.push_back(ik);
      characters.push_back(o);
    }

    // Framing: a camera of the level's own, aimed at every character.
    CameraMultiTarget* framing =
        leveltool::addCameraAndLight(engine_, root, Color(0.93f, 0.86f, 0.80f, 1.0f));
    // Head, feet and hands of every character, so the whole body stays in frame however it is
    // posed.
    for (SceneObject* c : characters) {
      for (const char* bone : {"mixamorig:Head", "mixamorig:LeftFoot", "mixamorig:RightFoot",
                               "mixamorig:LeftHand", "mixamorig:RightHand"}) {
        std::vector<SceneObject*> open{c};
        while (!open.empty()) {
          SceneObject* o = open.back();
          open.pop_back();
          if (o->name() == bone) framing->_targets.emplace_back(o);
          for (size_t i = 0; i < o->childCount(); ++i) open.push_back(o->child(i));
        }
      }
    }

    if (plan.prop) {
      SceneObject* ball = engine_.createObject("Bar", root);
      const vec3 l = solvers[0]->references.leftHand->position();
      const vec3 r = solvers[0]->references.rightHand->position();
      ball->transform().setPosition((l + r) * 0.5f);
      ball->transform().setLocalScale(vec3(glm::distance(l, r) + 0.3f, 0.05f, 0.05f));
      // No mesh yet: the asset format has no built-in shapes, and a bar model is still to come.
      // It rides on the right hand, so it stays between the hands as they move together.
      ball->setParent(&solvers[0]->references.rightHand->sceneObject(), true);
    }

    SceneObject* planeObject = engine_.createObject("Touch Plane", root);
    planeObject->transform().setLocalPosition(vec3(0.0f, 1.0f, 0.0f));
    auto* plane = planeObject->addComponent<TouchPlane>();

    std::vector<IKCutScene*> cuts;
    int n = 0;
    for (const Stage& s : plan.stages) {
      ++n;
      FullBodyBipedIK* ik = solvers[static_cast<size_t>(s.character)];
      SceneObject* stageObject = engine_.createObject("Stage " + std::to_string(n), root);
      auto* cut = stageObject->addComponent<IKCutScene>();
      cuts.push_back(cut);
      const std::string who = plan.characters[static_cast<size_t>(s.character)].name;
      auto guide = [&](const std::string& name) {
        SceneObject* o = engine_.createObject(who + " " + name, planeObject);
        SceneObject* control = engine_.createObject("Control", o);
        return std::pair{o, control};
      };
      SceneObject* headTarget = nullptr;
      if (s.kind == Stage::Kind::Limb) {
        for (IKEffectorType t : s.points) {
          auto [o, control] = guide(std::string(ikEffectorTypeName(t)));
          auto* p = o->addComponent<IKGuidePoint>();
          p->ik.reset(ik);
          p->effectorType = t;
          p->controlPoint.reset(&control->transform());
          p->touchPlane.reset(plane);
          cut->guidePointsToActivate.emplace_back(p);
        }
      } else if (s.kind == Stage::Kind::Both) {
        auto [o, control] = guide("Both Hands");
        auto* p = o->addComponent<IKMultiGuidePoint>();
        p->ik.reset(ik);
        p->effectorTypes = {IKEffectorType::LeftHand, IKEffectorType::RightHand};
        p->controlPoint.reset(&control->transform());
        p->touchPlane.reset(plane);
        cut->guidePointsToActivate.emplace_back(p);
      } else {
        headTarget = engine_.createObject("Head Target", &ik->sceneObject());
        headTarget->transform().setPosition(ik->references.head->position());
        auto* effector = headTarget->addComponent<FBBIKHeadEffector>();
        effector->ik.reset(ik);
        auto [o, control] = guide("Head");
        auto* p = o->addComponent<IKHeadPoint>();
        p->ik.reset(effector);
        p->controlPoint.reset(&control->transform());
        p->touchPlane.reset(plane);
        cut->guidePointsToActivate.emplace_back(p);
      }

      SceneObject* goal = engine_.createObject("Goal", stageObject);
      auto* provider = goal->addComponent<IKProgressProvider>();
      provider->types = s.measured;
      SceneObject* poseObject = engine_.createObject("Pose", goal);
      auto* cache = poseObject->addComponent<IKBoneOrientationCache>();
      cache->ik.reset(ik);
      cut->progressProvider.reset(provider);

      // Pose, record, and put every bone back where the template keeps it.
      leveltool::Poses saved;
      leveltool::collectPoses(ik->sceneObject(), saved);
      std::map<IKEffectorType, vec3> rest;
      for (int e = 0; e < IK_EFFECTOR_COUNT; ++e) {
        const auto t = static_cast<IKEffectorType>(e);
        rest[t] = ik->transform().inverseTransformPoint(ik->solver.getEffector(t).bone->position());
      }
      if (!s.clip.empty()) {
        auto clip = findCharacterClip(ik->sceneObject(), s.clip);
        if (!clip) {
          std::fprintf(stderr, "%s: no clip %s\n", plan.file.c_str(), s.clip.c_str());
          return false;
        }
        applyClipPose(ik->transform(), *clip, s.clipTime);
      }
      std::vector<PoseEffectorTarget> targets = s.targets;
      for (PoseEffectorTarget& t : targets) {
        // Targets are offsets from the rest pose, kept in the touch plane's depth.
        const vec3 rest = ik->transform().inverseTransformPoint(ik->solver.getEffector(t.type).bone->position());
        t.position = rest + t.position;
      }
      if (s.kind == Stage::Kind::Head) {
        headTarget->transform().setPosition(ik->transform().transformPoint(
            ik->transform().inverseTransformPoint(ik->references.head->position()) + s.headOffset));
      }
      solveToTargets(*ik, targets, true);
      cache->generate();
      for (IKEffectorType t : s.measured) {
        const IKBoneOrientation* o = cache->getCachedOrientation(t);
        const vec3 g = ik->transform().inverseTransformPoint(o->transform().position());
        const vec3 r = rest.at(t);
        std::printf("  %s stage %d %s rest (%.2f %.2f %.2f) goal (%.2f %.2f %.2f) moves %.3f\n",
                    plan.file.c_str(), n, std::string(ikEffectorTypeName(t)).c_str(), r.x, r.y, r.z, g.x, g.y, g.z,
                    glm::distance(g, r));
      }
      for (auto& [t, p, r] : saved) {
        t->setLocalPosition(p);
        t->setLocalRotation(r);
      }
      if (headTarget) headTarget->transform().setPosition(ik->references.head->position());
    }

    SceneObject* done = engine_.createObject("Completion", root);
    auto* completion = done->addComponent<LevelCompletionCutScene>();
    for (size_t i = 0; i < cuts.size(); ++i) {
      cuts[i]->next.reset(i + 1 < cuts.size() ? static_cast<CutScene*>(cuts[i + 1]) : completion);
      if (i > 0) cuts[i]->sceneObject().setActive(false);
      // A stage switches every solver of the level off when it ends: only the last may.
      cuts[i]->disableIKOnCompletion = i + 1 == cuts.size();
      for (auto& p : cuts[i]->guidePointsToActivate) p->sceneObject().setActive(false);
    }
    done->setActive(false);

    return leveltool::saveLevel(engine_, db_, root, plan.title, plan.file);
  }

 private:
  Engine& engine_;
  AssetDatabase& db_;
};

using T = IKEffectorType;

std::vector<LevelPlan> levels() {
  const Character a{"Mia", "characters/mannequin_a.glb", vec3(0.0f)};
  std::vector<LevelPlan> out;
  {  // 1. A wave: the right hand up, as at the top of the wave clip.
    LevelPlan l{"Level1.json", "Say hello!", {a}, {}};
    Stage s;
    s.points = {T::RightHand};
    s.targets = {{T::RightHand, vec3(0.05f, 0.75f, 0.0f), std::nullopt}};
    s.measured = {T::RightHand};
    l.stages.push_back(s);
    out.push_back(l);
  }
  {  // 2. Hands on hips, one hand after the other.
    LevelPlan l{"Level2.json", "Hands on hips", {a}, {}};
    Stage right;
    right.points = {T::RightHand};
    right.targets = {{T::RightHand, vec3(-0.45f, -0.42f, 0.0f), std::nullopt}};
    right.measured = {T::RightHand};
    Stage left = right;
    left.points = {T::LeftHand};
    left.targets = {{T::LeftHand, vec3(0.45f, -0.42f, 0.0f), std::nullopt}};
    left.measured = {T::LeftHand};
    l.stages = {right, left};
    out.push_back(l);
  }
  {  // 3. A lean: the body effector pulls the hips sideways.
    LevelPlan l{"Level3.json", "Lean to the side", {a}, {}};
    Stage s;
    s.points = {T::Body};
    s.targets = {{T::Body, vec3(0.28f, -0.12f, 0.0f), std::nullopt}};
    s.measured = {T::Body};
    l.stages.push_back(s);
    out.push_back(l);
  }
  {  // 4. Both hands lift the bar together.
    LevelPlan l{"Level4.json", "Lift the bar", {a}, {}, true};
    Stage s;
    s.kind = Stage::Kind::Both;
    s.targets = {{T::LeftHand, vec3(0.0f, 0.55f, 0.0f), std::nullopt},
                 {T::RightHand, vec3(0.0f, 0.55f, 0.0f), std::nullopt}};
    s.measured = {T::LeftHand, T::RightHand};
    l.stages.push_back(s);
    out.push_back(l);
  }
  {  // 5. A head turn to the side, which the shoulders follow.
    LevelPlan l{"Level5.json", "Look over there", {a}, {}};
    Stage s;
    s.kind = Stage::Kind::Head;
    s.headOffset = vec3(0.3f, -0.1f, 0.0f);
    s.measured = {T::LeftShoulder, T::RightShoulder};
    l.stages.push_back(s);
    out.push_back(l);
  }
  {  // 6. Two characters: a high five, one raised hand each.
    const Character left{"Mia", "characters/mannequin_a.glb", vec3(-0.9f, 0.0f, 0.0f)};
    const Character right{"Leo", "characters/mannequin_b.glb", vec3(0.9f, 0.0f, 0.0f)};
    LevelPlan l{"Level6.json", "High five", {left, right}, {}};
    Stage first;
    first.character = 0;
    first.points = {T::LeftHand};
    first.targets = {{T::LeftHand, vec3(-0.2f, 0.7f, 0.0f), std::nullopt}};
    first.measured = {T::LeftHand};
    Stage second;
    second.character = 1;
    second.points = {T::RightHand};
    second.targets = {{T::RightHand, vec3(0.2f, 0.7f, 0.0f), std::nullopt}};
    second.measured = {T::RightHand};
    l.stages = {first, second};
    out.push_back(l);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Engine engine{EngineConfig{.consoleLog = true}};
  AssetDatabase db(engine, argc > 1 ? argv[1] : MARIONETTE_SOURCE_DIR "/assets");
  engine.setService<AssetDatabase>(&db);
  Builder builder(engine, db);
  int failures = 0;
  for (const LevelPlan& plan : levels()) {
    if (!builder.build(plan)) {
      std::fprintf(stderr, "failed: %s\n", plan.file.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
