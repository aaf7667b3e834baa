// Writes the bundled main levels: each level is built in code around the bundled mannequins,
// its goal poses are solved and recorded into the stages' goal caches, and the tree is saved
// as a template. Run once after changing a level below; the generated files are committed.
//
//   author_levels [ASSET_DIR [LEVEL_FILE...]]

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <glm/gtx/quaternion.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "LevelTemplateWriting.h"
#include "app/GameHost.h"
#include "authoring/PoseAuthoring.h"
#include "camera/CameraMultiTarget.h"
#include "game/HeldProp.h"
#include "guides/blendshape/BlendShapeGuideLine.h"
#include "guides/blendshape/BlendShapeGuidePoint.h"
#include "guides/blendshape/BlendShapeMap.h"
#include "guides/ik/IKGuidePoint.h"
#include "guides/ik/IKHeadPoint.h"
#include "guides/ik/IKMultiGuidePoint.h"
#include "input/InputManager.h"
#include "input/TouchPlane.h"
#include "platform/anim/AnimAssets.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/ik/FBBIKHeadEffector.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/render/Camera.h"
#include "platform/render/ContactShadow.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShapeRenderer.h"
#include "progress/PositionProgressProvider.h"
#include "progress/blendshape/BlendShapeProgress.h"
#include "progress/ik/IKProgressProvider.h"
#include "story/BlendShapeLevel.h"
#include "story/stages/BlendShapeCutScene.h"
#include "story/stages/IKCutScene.h"
#include "story/stages/LevelCompletionCutScene.h"

using namespace platform;
using namespace game;

namespace {

struct Character {
  std::string name;
  std::string file;
  vec3 position{0.0f};
};

// One guide line of a blend-shape stage: dragging its point from the line's start toward its end
// raises one shape of the character; the goal is `weight`.
struct FaceLine {
  std::string shape;
  float weight = 100.0f;
  vec3 offset{0.0f};  // line start, from the character's head (or hips for body shapes), world
  vec3 axis{0.0f, 1.0f, 0.0f};  // toward the line's end, world
  float length = 0.3f;          // of the whole line; the point travels the half that has the shape
  bool fromHips = false;
};

// One posing stage: what the player moves and what the goal asks of the character.
struct Stage {
  enum class Kind { Limb, Both, Head, Face };
  Kind kind = Kind::Limb;
  int character = 0;
  std::vector<IKEffectorType> points;       // Limb: one guide point per effector
  std::vector<PoseEffectorTarget> targets;  // in character space, from the rest pose
  std::vector<IKEffectorType> measured;     // what the provider compares
  vec3 headOffset{0.0f};                    // Head: where the head goes, character space
  // Head: the head turns to look the way the point is dragged, instead of being pulled there.
  bool headLook = false;
  // The clip pose the targets start from: the idle pose the player sees when the level opens.
  std::string clip = "idle";
  float clipTime = 0.0f;
  std::vector<FaceLine> lines;  // Face: one guide point per line
};

struct LevelPlan {
  std::string file;
  std::string title;
  std::vector<Character> characters;
  std::vector<Stage> stages;
  bool prop = false;  // a bar between the hands of the first character
  bool pole = false;  // a dance pole standing at the first character's right hand
  // Blend-shape levels: the camera frames the face (or the body), and a smaller copy of the
  // character beside it wears the goal.
  bool closeUp = false;
  bool bodyShot = false;
};

// The shapes a plan asks for, with their goal weights.
std::vector<std::pair<std::string, float>> goalWeights(const LevelPlan& plan) {
  std::vector<std::pair<std::string, float>> out;
  for (const Stage& s : plan.stages) {
    for (const FaceLine& l : s.lines) out.emplace_back(l.shape, l.weight);
  }
  return out;
}

using leveltool::findNamed;

void setShapeWeight(SkinnedMeshRenderer& smr, const std::string& shape, float weight) {
  for (int i = 0; i < smr.blendShapeCount(); ++i) {
    if (smr.getBlendShapeName(i) == shape) {
      smr.setBlendShapeWeight(i, weight);
      return;
    }
  }
  std::fprintf(stderr, "no blend shape %s\n", shape.c_str());
}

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
      // The idle clip plays under the solver: the puppet breathes, and every frame's solve starts
      // from the same pose instead of from the last frame's result.
      auto controller = db_.loadAsset<AnimatorControllerAsset>("animators/mannequin.json");
      if (!controller) return false;
      o->addComponent<Animator>()->setController(controller);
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
    SceneObject* cam = engine_.createObject("Main Camera", root);
    cam->setTag("MainCamera");
    cam->transform().setLocalPosition(vec3(0.0f, 1.2f, -4.5f));
    auto* camera = cam->addComponent<Camera>();
    camera->fieldOfView = 40.0f;
    camera->backgroundColor = Color(0.93f, 0.86f, 0.80f, 1.0f);
    auto* framing = cam->addComponent<CameraMultiTarget>();
    framing->Pitch = 6.0f;
    framing->PaddingUp = framing->PaddingDown = 0.5f;
    framing->PaddingLeft = framing->PaddingRight = 0.6f;
    framing->_camera.reset(camera);
    // The goal copy: smaller, beside the character, wearing the goal weights.
    SceneObject* ghost = nullptr;
    const auto goals = goalWeights(plan);
    if (!goals.empty()) {
      SceneObject* proto = db_.loadTemplate(plan.characters[0].file);
      ghost = engine_.instantiate(*proto, root);
      ghost->setSourceTemplate(plan.characters[0].file);
      ghost->setName("Goal");
      const float scale = 0.5f;
      const vec3 head = findNamed(*characters[0], "mixamorig:Head")->transform().position();
      const vec3 at = plan.characters[0].position;
      // A close-up hangs the goal face up to the left, a little back; body shots stand the copy
      // on the floor beside the character.
      const vec3 offset = plan.bodyShot ? vec3(-0.75f, 0.0f, 0.25f)
                                        : vec3(-0.3f, head.y * (1.0f - scale) + 0.3f, 0.5f);
      ghost->transform().setLocalPosition(at + offset);
      ghost->transform().setLocalScale(vec3(scale));
      ghost->transform().setLocalRotation(characters[0]->transform().localRotation());
      auto* smr = ghost->getComponentInChildren<SkinnedMeshRenderer>();
      for (const auto& [shape, weight] : goals) setShapeWeight(*smr, shape, weight);
    }
    if (plan.closeUp || plan.bodyShot) {
      const float pad = plan.closeUp ? 0.12f : 0.3f;
      framing->PaddingUp = framing->PaddingDown = pad;
      framing->PaddingLeft = framing->PaddingRight = pad;
      framing->Pitch = 0.0f;
    }
    // Head, feet and hands of every character, so the whole body stays in frame however it is
    // posed; a close-up frames the two heads.
    if (plan.closeUp) {
      framing->_targets.emplace_back(findNamed(*characters[0], "mixamorig:Head"));
      framing->_targets.emplace_back(findNamed(*ghost, "mixamorig:Head"));
    }
    for (SceneObject* c : plan.closeUp ? std::vector<SceneObject*>{} : characters) {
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
    // The floor they stand on, a shade darker than the backdrop, and a soft shadow under each.
    SceneObject* floor = engine_.createObject("Floor", root);
    floor->transform().setLocalScale(vec3(40.0f, 1.0f, 40.0f));
    auto* floorShape = floor->addComponent<ShapeRenderer>();
    floorShape->shape = MeshShape::Plane;
    floorShape->color = Color(0.80f, 0.72f, 0.66f, 1.0f);
    for (size_t i = 0; i < characters.size(); ++i) {
      SceneObject* shadow = engine_.createObject("Shadow " + plan.characters[i].name, root);
      auto* contact = shadow->addComponent<ContactShadow>();
      contact->target.reset(solvers[i]->references.pelvis.get());
    }
    SceneObject* light = engine_.createObject("Light", root);
    light->transform().setLocalEulerAngles(vec3(40.0f, -30.0f, 0.0f));
    light->addComponent<Light>();

    if (plan.prop) {
      // Placed between the hands of the idle pose the level opens with.
      FullBodyBipedIK& holder = *solvers[0];
      std::vector<std::tuple<Transform*, vec3, quat>> saved;
      collect(holder.sceneObject(), saved);
      if (auto clip = findCharacterClip(holder.sceneObject(), "idle")) {
        applyClipPose(holder.transform(), *clip, 0.0f);
      }
      SceneObject* bar = engine_.createObject("Bar", root);
      const vec3 l = holder.references.leftHand->position();
      const vec3 r = holder.references.rightHand->position();
      bar->transform().setLocalScale(vec3(0.045f, glm::distance(l, r) + 0.4f, 0.045f));
      auto* shape = bar->addComponent<ShapeRenderer>();
      shape->shape = MeshShape::Cylinder;
      shape->color = Color(0.32f, 0.34f, 0.38f, 1.0f);
      // Held in both hands: it follows their midpoint and the line between them.
      auto* held = bar->addComponent<HeldProp>();
      held->firstHand.reset(holder.references.leftHand.get());
      held->secondHand.reset(holder.references.rightHand.get());
      held->offset = vec3(0.0f, -0.03f, 0.0f);
      held->follow();
      for (auto& [t, p, q] : saved) {
        t->setLocalPosition(p);
        t->setLocalRotation(q);
      }
    }

    if (plan.pole) {
      // Floor to ceiling, a little beyond the reach of the hand at rest.
      FullBodyBipedIK& dancer = *solvers[0];
      std::vector<std::tuple<Transform*, vec3, quat>> saved;
      collect(dancer.sceneObject(), saved);
      if (auto clip = findCharacterClip(dancer.sceneObject(), "idle")) {
        applyClipPose(dancer.transform(), *clip, 0.0f);
      }
      const vec3 hand = dancer.references.rightHand->position();
      for (auto& [t, p, q] : saved) {
        t->setLocalPosition(p);
        t->setLocalRotation(q);
      }
      const vec3 centre = characters[0]->transform().position();
      const float side = hand.x >= centre.x ? 1.0f : -1.0f;
      SceneObject* pole = engine_.createObject("Pole", root);
      pole->transform().setLocalPosition(vec3(hand.x + side * 0.2f, 1.3f, centre.z));
      pole->transform().setLocalScale(vec3(0.05f, 2.6f, 0.05f));
      auto* shape = pole->addComponent<ShapeRenderer>();
      shape->shape = MeshShape::Cylinder;
      shape->color = Color(0.78f, 0.78f, 0.82f, 1.0f);
    }

    SceneObject* planeObject = engine_.createObject("Touch Plane", root);
    // Blend-shape levels drag in front of the character, so their lines are never hidden in
    // the body; limbs are dragged in the body's own plane.
    const bool onlyShapes = std::all_of(plan.stages.begin(), plan.stages.end(),
                                        [](const Stage& s) { return s.kind == Stage::Kind::Face; });
    planeObject->transform().setLocalPosition(vec3(0.0f, 1.0f, onlyShapes ? -0.3f : 0.0f));
    auto* plane = planeObject->addComponent<TouchPlane>();

    std::vector<GuideCutScene*> cuts;
    int n = 0;
    for (const Stage& s : plan.stages) {
      ++n;
      FullBodyBipedIK* ik = solvers[static_cast<size_t>(s.character)];
      SceneObject* stageObject = engine_.createObject("Stage " + std::to_string(n), root);
      if (s.kind == Stage::Kind::Face) {
        auto* cut = stageObject->addComponent<BlendShapeCutScene>();
        cuts.push_back(cut);
        if (!buildFaceStage(s, *characters[size_t(s.character)], *cut, *planeObject, *plane,
                            *framing))
          return false;
        continue;
      }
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
        // The hands hold the bar: they keep their grip however the arms bend.
        p->rotationWeight = 1.0f;
        p->controlPoint.reset(&control->transform());
        p->touchPlane.reset(plane);
        cut->guidePointsToActivate.emplace_back(p);
      } else {
        headTarget = engine_.createObject("Head Target", &ik->sceneObject());
        headTarget->transform().setPosition(ik->references.head->position());
        auto* effector = headTarget->addComponent<FBBIKHeadEffector>();
        effector->ik.reset(ik);
        if (s.headLook) {
          effector->positionWeight = 0.0f;
          effector->lookWeight = 1.0f;
        }
        auto [o, control] = guide("Head");
        auto* p = o->addComponent<IKHeadPoint>();
        p->ik.reset(effector);
        p->controlPoint.reset(&control->transform());
        p->touchPlane.reset(plane);
        cut->guidePointsToActivate.emplace_back(p);
      }

      if (s.kind == Stage::Kind::Head && s.headLook) {
        // The goal is where the look point is dragged to: the head turns as far as it looks.
        SceneObject* goal = engine_.createObject("Goal", stageObject);
        auto* provider = goal->addComponent<PositionProgressProvider>();
        provider->movedObject.reset(&headTarget->transform());
        provider->targetPosition = ik->transform().transformPoint(
            ik->transform().inverseTransformPoint(ik->references.head->position()) + s.headOffset);
        cut->progressProvider.reset(provider);
        continue;
      }
      SceneObject* goal = engine_.createObject("Goal", stageObject);
      auto* provider = goal->addComponent<IKProgressProvider>();
      provider->types = s.measured;
      SceneObject* poseObject = engine_.createObject("Pose", goal);
      auto* cache = poseObject->addComponent<IKBoneOrientationCache>();
      cache->ik.reset(ik);
      cut->progressProvider.reset(provider);

      // Pose, record, and put every bone back where the template keeps it.
      std::vector<std::tuple<Transform*, vec3, quat>> saved;
      collect(ik->sceneObject(), saved);
      if (!s.clip.empty()) {
        auto clip = findCharacterClip(ik->sceneObject(), s.clip);
        if (!clip) {
          std::fprintf(stderr, "%s: no clip %s\n", plan.file.c_str(), s.clip.c_str());
          return false;
        }
        applyClipPose(ik->transform(), *clip, s.clipTime);
      }
      std::map<IKEffectorType, vec3> rest;
      for (int e = 0; e < IK_EFFECTOR_COUNT; ++e) {
        const auto t = static_cast<IKEffectorType>(e);
        rest[t] = ik->transform().inverseTransformPoint(ik->solver.getEffector(t).bone->position());
      }
      std::vector<PoseEffectorTarget> targets = s.targets;
      for (PoseEffectorTarget& t : targets) {
        // Targets are offsets from the rest pose, kept in the touch plane's depth.
        const vec3 restPoint =
            ik->transform().inverseTransformPoint(ik->solver.getEffector(t.type).bone->position());
        t.position = restPoint + t.position;
        if (s.kind == Stage::Kind::Both) {
          t.rotation = glm::inverse(ik->transform().rotation()) *
                       ik->solver.getEffector(t.type).bone->rotation();
        }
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
                    plan.file.c_str(), n, std::string(ikEffectorTypeName(t)).c_str(), r.x, r.y, r.z,
                    g.x, g.y, g.z, glm::distance(g, r));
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
      if (auto* ik = dynamic_cast<IKCutScene*>(cuts[i]))
        ik->disableIKOnCompletion = i + 1 == cuts.size();
      for (auto& p : cuts[i]->guidePointsToActivate) p->sceneObject().setActive(false);
    }
    done->setActive(false);

    // Its own components come last, on an inactive root: their creation steps would otherwise
    // run now (and zero the solvers' weights for the level's first frames).
    return leveltool::saveLevel(engine_, db_, root, plan.title, plan.file);
  }

 private:
  // Guide points with one line each, beside the face or body; the goal weights go on the mesh,
  // where the lines read them at the stage's start.
  bool buildFaceStage(const Stage& s, SceneObject& character, BlendShapeCutScene& cut,
                      SceneObject& planeObject, TouchPlane& plane, CameraMultiTarget& framing) {
    auto* smr = character.getComponentInChildren<SkinnedMeshRenderer>();
    if (!smr) return false;
    if (!smr->sceneObject().getComponent<BlendShapeMap>())
      character.addComponent<BlendShapeModel>();
    const vec3 head =
        findNamed(character, "mixamorig:Head")->transform().position() + vec3(0.0f, 0.09f, 0.0f);
    const vec3 hips = findNamed(character, "mixamorig:Hips")->transform().position();
    const float planeZ = planeObject.transform().position().z;
    SceneObject* goal = engine_.createObject("Goal", &cut.sceneObject());
    auto* provider = goal->addComponent<BlendShapeProgressProvider>();
    provider->points.clear();
    cut.progressProvider.reset(provider);
    cut.progressToFinish = 0.15f;
    for (const FaceLine& f : s.lines) {
      setShapeWeight(*smr, f.shape, f.weight);
      vec3 start = (f.fromHips ? hips : head) + f.offset;
      start.z = planeZ;
      SceneObject* o = engine_.createObject(f.shape, &planeObject);
      o->transform().setPosition(start);
      SceneObject* control = engine_.createObject("Control", o);
      auto* p = o->addComponent<BlendShapeGuidePoint>();
      p->controlPoint.reset(&control->transform());
      p->touchPlane.reset(&plane);
      p->touchDistanceToPointToMove = 0.12f;
      SceneObject* lineObject = engine_.createObject("Line", o);
      lineObject->transform().setLocalRotation(
          glm::rotation(vec3(1.0f, 0.0f, 0.0f), glm::normalize(f.axis)));
      lineObject->transform().setLocalScale(vec3(f.length, 1.0f, 1.0f));
      // The full segment gives the movement area; only the half with the shape is drawn.
      auto* area = lineObject->addComponent<LineRenderer>();
      area->useWorldSpace = false;
      area->positions = {vec3(-0.5f, 0.0f, 0.0f), vec3(0.5f, 0.0f, 0.0f)};
      area->startWidth = area->endWidth = 0.02f;
      area->setEnabled(false);
      SceneObject* stroke = engine_.createObject("Stroke", lineObject);
      auto* drawn = stroke->addComponent<LineRenderer>();
      drawn->useWorldSpace = false;
      drawn->positions = {vec3(0.0f), vec3(0.5f, 0.0f, 0.0f)};
      drawn->startWidth = drawn->endWidth = 0.012f;
      auto* line = lineObject->addComponent<BlendShapeGuideLine>();
      line->skinnedMeshRenderer.reset(smr);
      line->positionBlendShapeName = f.shape;
      SceneObject* end = engine_.createObject("End", lineObject);
      end->transform().setLocalPosition(vec3(0.5f, 0.0f, 0.0f));
      framing._targets.emplace_back(end);
      framing._targets.emplace_back(o);
      provider->points.emplace_back(p);
      cut.guidePointsToActivate.emplace_back(p);
    }
    return true;
  }

  static void collect(SceneObject& o, std::vector<std::tuple<Transform*, vec3, quat>>& out) {
    out.emplace_back(&o.transform(), o.transform().localPosition(), o.transform().localRotation());
    for (size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i), out);
  }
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
    s.targets = {{T::RightHand, vec3(0.25f, 0.82f, 0.0f), std::nullopt}};
    s.measured = {T::RightHand};
    l.stages.push_back(s);
    out.push_back(l);
  }
  {  // 2. Hands on hips, one hand after the other.
    LevelPlan l{"Level2.json", "Hands on hips", {a}, {}};
    Stage right;
    right.points = {T::RightHand};
    right.targets = {{T::RightHand, vec3(-0.11f, 0.08f, 0.0f), std::nullopt}};
    right.measured = {T::RightHand};
    Stage left = right;
    left.points = {T::LeftHand};
    left.targets = {{T::LeftHand, vec3(0.11f, 0.08f, 0.0f), std::nullopt}};
    left.measured = {T::LeftHand};
    l.stages = {right, left};
    out.push_back(l);
  }
  {  // 3. A lean: the right shoulder drawn out and down bends the spine sideways.
    LevelPlan l{"Level3.json", "Lean to the side", {a}, {}};
    Stage s;
    s.points = {T::RightShoulder};
    s.targets = {{T::RightShoulder, vec3(0.2f, -0.1f, 0.0f), std::nullopt}};
    s.measured = {T::RightShoulder};
    l.stages.push_back(s);
    out.push_back(l);
  }
  {  // 4. Both hands lift the bar together.
    LevelPlan l{"Level4.json", "Lift the bar", {a}, {}, true};
    Stage s;
    s.kind = Stage::Kind::Both;
    s.targets = {{T::LeftHand, vec3(0.0f, 0.45f, 0.0f), std::nullopt},
                 {T::RightHand, vec3(0.0f, 0.45f, 0.0f), std::nullopt}};
    s.measured = {T::LeftHand, T::RightHand};
    l.stages.push_back(s);
    out.push_back(l);
  }
  {  // 5. The head turns to look to one side; the body stays as it stands.
    LevelPlan l{"Level5.json", "Look over there", {a}, {}};
    Stage s;
    s.kind = Stage::Kind::Head;
    s.headLook = true;
    s.headOffset = vec3(0.2f, 0.0f, 0.0f);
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
  // Blend-shape levels: the goal copy beside the character shows the face to make.
  auto face = [](std::vector<FaceLine> lines) {
    Stage s;
    s.kind = Stage::Kind::Face;
    s.lines = std::move(lines);
    return s;
  };
  const vec3 RIGHT(1.0f, 0.0f, 0.0f), UP(0.0f, 1.0f, 0.0f), DOWN(0.0f, -1.0f, 0.0f);
  {  // 7. Surprise: eyes wide, brows up, mouth open.
    LevelPlan l{"Level7.json", "Look surprised!", {a}, {}};
    l.closeUp = true;
    l.stages.push_back(face({{"eyesWide", 100.0f, vec3(0.12f, 0.05f, 0.0f), RIGHT, 0.26f},
                             {"browUp", 100.0f, vec3(0.0f, 0.15f, 0.0f), UP, 0.24f},
                             {"mouthOpen", 100.0f, vec3(0.0f, -0.15f, 0.0f), DOWN, 0.24f}}));
    out.push_back(l);
  }
  {  // 8. Puffed cheeks.
    LevelPlan l{"Level8.json", "Puff your cheeks", {a}, {}};
    l.closeUp = true;
    l.stages.push_back(face({{"cheeksPuff", 100.0f, vec3(0.12f, -0.04f, 0.0f), RIGHT, 0.26f}}));
    out.push_back(l);
  }
  {  // 9. A silly face: tongue out and a wink-free squint, hair standing up.
    LevelPlan l{"Level9.json", "Pull a silly face", {a}, {}};
    l.closeUp = true;
    l.stages.push_back(face({{"tongueOut", 100.0f, vec3(0.0f, -0.15f, 0.0f), DOWN, 0.26f},
                             {"hairUp", 100.0f, vec3(0.0f, 0.16f, 0.0f), UP, 0.26f},
                             {"blink", 100.0f, vec3(0.12f, 0.04f, 0.0f), RIGHT, 0.26f}}));
    out.push_back(l);
  }
  {  // 10. A long nose and a smile.
    LevelPlan l{"Level10.json", "Tell a tall tale", {a}, {}};
    l.closeUp = true;
    l.stages.push_back(face({{"noseLong", 100.0f, vec3(0.12f, 0.0f, 0.0f), RIGHT, 0.26f},
                             {"smile", 100.0f, vec3(0.12f, -0.07f, 0.0f), RIGHT, 0.26f}}));
    out.push_back(l);
  }
  {  // 11. The body: muscles and a round belly.
    LevelPlan l{"Level11.json", "Strongman", {a}, {}};
    l.bodyShot = true;
    Stage s = face({{"armsMuscle", 100.0f, vec3(0.35f, 0.42f, 0.0f), RIGHT, 0.5f, true},
                    {"belly", 100.0f, vec3(0.3f, 0.05f, 0.0f), RIGHT, 0.5f, true}});
    l.stages.push_back(s);
    out.push_back(l);
  }
  {  // 12. A story of two stages: the hair goes up, then the hand waves.
    LevelPlan l{"Level12.json", "Hair up, then wave!", {a}, {}};
    l.bodyShot = true;
    l.stages.push_back(face({{"hairUp", 100.0f, vec3(0.0f, 0.16f, 0.0f), UP, 0.4f}}));
    Stage wave;
    wave.points = {T::RightHand};
    wave.targets = {{T::RightHand, vec3(0.05f, 0.75f, 0.0f), std::nullopt}};
    wave.measured = {T::RightHand};
    l.stages.push_back(wave);
    out.push_back(l);
  }
  return out;
}

// The extra packs' levels: reached through the store, never part of the main lists.
std::vector<LevelPlan> packLevels() {
  const Character a{"Mia", "characters/mannequin_a.glb", vec3(0.0f)};
  const Character left{"Mia", "characters/mannequin_a.glb", vec3(-0.75f, 0.0f, 0.0f)};
  const Character right{"Leo", "characters/mannequin_b.glb", vec3(0.75f, 0.0f, 0.0f)};
  auto limb = [](int character, std::vector<PoseEffectorTarget> targets) {
    Stage s;
    s.character = character;
    for (const PoseEffectorTarget& t : targets) {
      s.points.push_back(t.type);
      s.measured.push_back(t.type);
    }
    s.targets = std::move(targets);
    return s;
  };
  auto head = [](int character, vec3 offset) {
    Stage s;
    s.kind = Stage::Kind::Head;
    s.character = character;
    s.headOffset = offset;
    s.measured = {T::LeftShoulder, T::RightShoulder};
    return s;
  };
  std::vector<LevelPlan> out;
  // Love poses: one pose each, for one or two.
  out.push_back({"LovePose1.json",
                 "Arms up for love",
                 {a},
                 {limb(0, {{T::RightHand, vec3(-0.05f, 0.8f, 0.0f), std::nullopt},
                           {T::LeftHand, vec3(0.05f, 0.8f, 0.0f), std::nullopt}})}});
  out.push_back({"LovePose2.json",
                 "Blow a kiss",
                 {a},
                 {limb(0, {{T::RightHand, vec3(0.2f, 0.55f, 0.0f), std::nullopt}}),
                  head(0, vec3(-0.1f, -0.02f, 0.0f))}});
  out.push_back({"LovePose3.json",
                 "Reach for each other",
                 {left, right},
                 {limb(0, {{T::LeftHand, vec3(-0.25f, 0.45f, 0.0f), std::nullopt}}),
                  limb(1, {{T::RightHand, vec3(0.25f, 0.45f, 0.0f), std::nullopt}})}});
  // Pole dancing: the dancer works around the pole at her right hand.
  {
    LevelPlan l{"PoleDance1.json",
                "Grab the pole",
                {a},
                {limb(0, {{T::RightHand, vec3(0.2f, 0.6f, 0.0f), std::nullopt}})}};
    l.pole = true;
    out.push_back(l);
  }
  {
    LevelPlan l{"PoleDance2.json",
                "Hold on high",
                {a},
                {limb(0, {{T::RightHand, vec3(0.18f, 0.85f, 0.0f), std::nullopt}}),
                 limb(0, {{T::LeftHand, vec3(-0.2f, 0.5f, 0.0f), std::nullopt}})}};
    l.pole = true;
    out.push_back(l);
  }
  {
    LevelPlan l{"PoleDance3.json",
                "Lean away",
                {a},
                {limb(0, {{T::RightHand, vec3(0.2f, 0.6f, 0.0f), std::nullopt}}),
                 limb(0, {{T::LeftShoulder, vec3(-0.18f, -0.1f, 0.0f), std::nullopt}})}};
    l.pole = true;
    out.push_back(l);
  }
  // Couple dancing: two dancers, one move each.
  out.push_back({"CoupleDance1.json",
                 "Take her hand",
                 {left, right},
                 {limb(0, {{T::LeftHand, vec3(-0.25f, 0.3f, 0.0f), std::nullopt}}),
                  limb(1, {{T::RightHand, vec3(0.25f, 0.3f, 0.0f), std::nullopt}})}});
  out.push_back({"CoupleDance2.json",
                 "Ready to twirl",
                 {left, right},
                 {limb(0, {{T::RightHand, vec3(0.1f, 0.8f, 0.0f), std::nullopt}}),
                  limb(1, {{T::LeftHand, vec3(-0.1f, 0.8f, 0.0f), std::nullopt}})}});
  out.push_back({"CoupleDance3.json",
                 "The big finish",
                 {left, right},
                 {limb(0, {{T::LeftHand, vec3(-0.2f, 0.7f, 0.0f), std::nullopt}}),
                  limb(1, {{T::RightHand, vec3(0.2f, 0.7f, 0.0f), std::nullopt}}),
                  head(1, vec3(-0.1f, -0.02f, 0.0f))}});
  // The love story: each chapter opens on the shop of its items, then the couple poses.
  out.push_back({"LoveStory1.json",
                 "The first hello",
                 {left, right},
                 {limb(0, {{T::RightHand, vec3(0.25f, 0.82f, 0.0f), std::nullopt}}),
                  limb(1, {{T::LeftHand, vec3(-0.25f, 0.82f, 0.0f), std::nullopt}})}});
  out.push_back({"LoveStory2.json",
                 "A walk together",
                 {left, right},
                 {limb(0, {{T::LeftHand, vec3(-0.25f, 0.3f, 0.0f), std::nullopt}}),
                  limb(1, {{T::RightHand, vec3(0.25f, 0.3f, 0.0f), std::nullopt}})}});
  out.push_back({"LoveStory3.json",
                 "Happily ever after",
                 {left, right},
                 {limb(0, {{T::LeftHand, vec3(-0.2f, 0.7f, 0.0f), std::nullopt}}),
                  limb(1, {{T::RightHand, vec3(0.2f, 0.7f, 0.0f), std::nullopt}}),
                  head(0, vec3(0.1f, -0.02f, 0.0f))}});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Engine engine{EngineConfig{.consoleLog = true}};
  AssetDatabase db(engine, argc > 1 ? argv[1] : MARIONETTE_SOURCE_DIR "/assets");
  engine.setService<AssetDatabase>(&db);
  Builder builder(engine, db);
  int failures = 0;
  // Further arguments name the level files to write (default: all of them).
  const std::vector<std::string> only(argv + std::min(argc, 2), argv + argc);
  std::vector<LevelPlan> plans = levels();
  for (LevelPlan& p : packLevels()) plans.push_back(std::move(p));
  for (const LevelPlan& plan : plans) {
    if (!only.empty() && std::find(only.begin(), only.end(), plan.file) == only.end()) continue;
    if (!builder.build(plan)) {
      std::fprintf(stderr, "failed: %s\n", plan.file.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
