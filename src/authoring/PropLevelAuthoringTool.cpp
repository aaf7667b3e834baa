// Writes the prop levels (crates, hula hoop, veil, pimples) and the six crate challenge
// arrangements, with the materials and the step effect they use. Run once after changing a level
// below; the generated files are committed.
//
//   author_prop_levels [ASSET_DIR]

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LevelTemplateWriting.h"
#include "authoring/PoseAuthoring.h"
#include "camera/CameraComponents.h"
#include "camera/CameraMultiTarget.h"
#include "components/EventTriggers.h"
#include "components/props/Props.h"
#include "guides/crate/CrateFootKGuidePoint.h"
#include "guides/ik/IKGuidePoint.h"
#include "input/InputManager.h"
#include "input/TouchPlane.h"
#include "platform/anim/AnimAssets.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ContactShadow.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/ShapeRenderer.h"
#include "progress/ActiveObjectConditionProgressProvider.h"
#include "progress/CrossLineProgressProvider.h"
#include "progress/ProgressListener.h"
#include "progress/ik/IKBoneOrientationCache.h"
#include "progress/ik/IKProgressProvider.h"
#include "story/crate/CrateChallenge.h"
#include "story/stages/IKCutScene.h"
#include "story/stages/LevelCompletionCutScene.h"

using namespace platform;
using namespace game;

namespace {

using T = IKEffectorType;

// One crate of an arrangement: where its near face starts along the walk, from the character's
// toes, and its size, in units of the character's height.
struct CrateSpec {
  float at, height, length;
};

// The challenge arrangements, in the order the challenge plays them.
const std::vector<std::vector<CrateSpec>>& arrangements() {
  static const std::vector<std::vector<CrateSpec>> all = {
      {{0.02f, 0.05f, 0.08f}},
      {{0.01f, 0.04f, 0.05f}, {0.06f, 0.08f, 0.05f}},
      {{0.02f, 0.10f, 0.09f}},
      {{0.0f, 0.04f, 0.04f}, {0.045f, 0.08f, 0.04f}, {0.09f, 0.05f, 0.03f}},
      {{0.02f, 0.07f, 0.05f}, {0.075f, 0.12f, 0.04f}},
      {{0.0f, 0.03f, 0.03f}, {0.035f, 0.06f, 0.03f}, {0.07f, 0.09f, 0.03f}, {0.105f, 0.05f, 0.02f}},
  };
  return all;
}

const Color CRATE_COLORS[] = {
    {0.70f, 0.48f, 0.26f, 1.0f}, {0.58f, 0.38f, 0.20f, 1.0f}, {0.80f, 0.60f, 0.36f, 1.0f}};

using leveltool::findNamed;

SceneObject* shape(Engine& engine, const std::string& name, SceneObject* parent, MeshShape s,
                   vec3 at, vec3 scale, Color color) {
  SceneObject* o = engine.createObject(name, parent);
  o->transform().setPosition(at);
  o->transform().setLocalScale(scale);
  auto* r = o->addComponent<ShapeRenderer>();
  r->shape = s;
  r->color = color;
  return o;
}

class Builder {
 public:
  Builder(Engine& engine, AssetDatabase& db) : engine_(engine), db_(db) {}

  bool writeSharedAssets() {
    int i = 0;
    for (const Color& c : CRATE_COLORS) {
      const std::string path = "materials/Crate" + std::to_string(++i) + ".json";
      nlohmann::ordered_json j;
      j["format"] = "marionette-material";
      j["shader"] = "Standard";
      j["color"] = {c.x, c.y, c.z, c.w};
      std::ofstream(db_.fullPath(path)) << j.dump(1) << "\n";
      auto m = std::make_shared<Material>("Standard");
      m->setColor(c);
      m->assetPath = path;
      crateMaterials_.push_back(m);
    }
    // A puff of wood dust where a foot comes down on a crate.
    SceneObject* dust = engine_.createObject("CrateDust");
    auto* puff = dust->addComponent<ParticleEmitter>();
    puff->burstCount = 14;
    puff->lifetime = 0.6f;
    puff->startSpeedMin = 0.6f;
    puff->startSpeedMax = 1.4f;
    puff->spreadAngle = 80.0f;
    puff->startSize = 0.06f;
    puff->gravity = 2.0f;
    puff->colors = {Color(0.85f, 0.75f, 0.58f, 1.0f), Color(0.70f, 0.58f, 0.42f, 1.0f)};
    puff->setSharedMaterials({});  // the one it made when it played here: it makes its own
    if (!db_.saveTemplate(*dust, "templates/props/CrateDust.json")) return false;
    engine_.destroyImmediately(dust);
    crateDust_ = db_.loadTemplate("templates/props/CrateDust.json");
    // One piece of cereal: a little ring that falls and rolls on whatever it lands on.
    SceneObject* piece = engine_.createObject("CerealPiece");
    piece->setActive(false);
    piece->transform().setLocalScale(vec3(0.055f, 0.08f, 0.055f));
    auto* ring = piece->addComponent<ShapeRenderer>();
    ring->shape = MeshShape::Torus;
    ring->color = Color(0.93f, 0.72f, 0.30f, 1.0f);
    piece->addComponent<SphereCollider>()->radius = 0.5f;
    piece->addComponent<RigidBody>()->setMass(0.01f);
    piece->setActive(true);
    if (!db_.saveTemplate(*piece, "templates/props/CerealPiece.json")) return false;
    engine_.destroyImmediately(piece);
    cerealPiece_ = db_.loadTemplate("templates/props/CerealPiece.json");
    return crateDust_ != nullptr && cerealPiece_ != nullptr;
  }

  // ---- pieces every level shares ----

  // A mannequin breathing its idle clip under a full-body solver, facing the camera (-z), or
  // walking along +z when `sideways`.
  FullBodyBipedIK* character(SceneObject* parent, const std::string& name, const std::string& file,
                             vec3 at, float scale = 1.0f, bool sideways = false) {
    SceneObject* proto = db_.loadTemplate(file);
    if (!proto) return nullptr;
    SceneObject* o = engine_.instantiate(*proto, parent);
    o->setSourceTemplate(file);
    o->setName(name);
    o->transform().setPosition(at);
    o->transform().setLocalScale(vec3(scale));
    auto controller = db_.loadAsset<AnimatorControllerAsset>("animators/mannequin.json");
    if (!controller) return nullptr;
    o->addComponent<Animator>()->setController(controller);
    auto* ik = o->addComponent<FullBodyBipedIK>();
    if (!ik->isInitiated()) return nullptr;
    const bool towardPlusZ = ik->references.rightFoot->forward().z > 0.0f;
    if (towardPlusZ == sideways) {
      // Already as wanted.
    } else {
      o->transform().setLocalEulerAngles(vec3(0.0f, 180.0f, 0.0f));
    }
    return ik;
  }

  void frameBody(CameraMultiTarget& framing, FullBodyBipedIK& ik) {
    for (Transform* t :
         {ik.references.head.get(), ik.references.leftFoot.get(), ik.references.rightFoot.get(),
          ik.references.leftHand.get(), ik.references.rightHand.get()})
      framing._targets.emplace_back(&t->sceneObject());
  }

  void floorAndShadow(SceneObject* root, FullBodyBipedIK& ik, const std::string& who, Color color,
                      bool solid) {
    SceneObject* floor = shape(engine_, "Floor", root, MeshShape::Plane, vec3(0.0f),
                               vec3(40.0f, 1.0f, 40.0f), color);
    if (solid) {
      // The feet come down on it: a slab just below the drawn floor.
      SceneObject* ground = engine_.createObject("Ground", root);
      ground->setLayer(engine_.layerFromName("Obstacle"));
      ground->transform().setLocalPosition(vec3(0.0f, -0.5f, 0.0f));
      ground->addComponent<BoxCollider>()->size = vec3(40.0f, 1.0f, 40.0f);
    }
    (void)floor;
    SceneObject* shadow = engine_.createObject("Shadow " + who, root);
    auto* contact = shadow->addComponent<ContactShadow>();
    contact->target.reset(ik.references.pelvis.get());
    const float s = ik.transform().localScale().x;
    contact->radii = vec2(0.34f, 0.22f) * s;
  }

  TouchPlane* touchPlane(SceneObject* parent, vec3 at, float yaw = 0.0f) {
    SceneObject* o = engine_.createObject("Touch Plane", parent);
    o->transform().setPosition(at);
    o->transform().setLocalEulerAngles(vec3(0.0f, yaw, 0.0f));
    return o->addComponent<TouchPlane>();
  }

  // A posing stage: guide points of `points`, goal = the rest pose moved by `offsets` (world).
  // `reached`, when given, receives where each effector's bone ends up in the goal pose.
  template <class Point = IKGuidePoint>
  IKCutScene* poseStage(SceneObject* root, const std::string& name, FullBodyBipedIK& ik,
                        TouchPlane& plane, const std::string& who,
                        const std::vector<std::pair<T, vec3>>& offsets,
                        std::map<T, vec3>* reached = nullptr) {
    SceneObject* stageObject = engine_.createObject(name, root);
    auto* cut = stageObject->addComponent<IKCutScene>();
    SceneObject* goal = engine_.createObject("Goal", stageObject);
    auto* provider = goal->addComponent<IKProgressProvider>();
    SceneObject* poseObject = engine_.createObject("Pose", goal);
    auto* cache = poseObject->addComponent<IKBoneOrientationCache>();
    cache->ik.reset(&ik);
    cut->progressProvider.reset(provider);
    std::vector<PoseEffectorTarget> targets;
    for (const auto& [type, offset] : offsets) {
      SceneObject* o = engine_.createObject(who + " " + std::string(ikEffectorTypeName(type)),
                                            &plane.sceneObject());
      SceneObject* control = engine_.createObject("Control", o);
      auto* p = o->addComponent<Point>();
      p->ik.reset(&ik);
      p->effectorType = type;
      p->controlPoint.reset(&control->transform());
      p->touchPlane.reset(&plane);
      cut->guidePointsToActivate.emplace_back(p);
      o->setActive(false);
      provider->types.push_back(type);
    }
    leveltool::Poses saved;
    leveltool::collectPoses(ik.sceneObject(), saved);
    if (auto clip = findCharacterClip(ik.sceneObject(), "idle"))
      applyClipPose(ik.transform(), *clip, 0.0f);
    for (const auto& [type, offset] : offsets) {
      const vec3 bone = ik.solver.getEffector(type).bone->position();
      targets.push_back({type, ik.transform().inverseTransformPoint(bone + offset), std::nullopt});
    }
    solveToTargets(ik, targets, true);
    if (reached)
      for (const auto& [type, offset] : offsets)
        (*reached)[type] = ik.solver.getEffector(type).bone->position();
    cache->generate();
    leveltool::restorePoses(saved);
    return cut;
  }

  // Chains the stages to a completion stage; later ones wait inactive.
  void chain(SceneObject* root, const std::vector<GuideCutScene*>& cuts) {
    SceneObject* done = engine_.createObject("Completion", root);
    auto* completion = done->addComponent<LevelCompletionCutScene>();
    for (size_t i = 0; i < cuts.size(); ++i) {
      cuts[i]->next.reset(i + 1 < cuts.size() ? static_cast<CutScene*>(cuts[i + 1]) : completion);
      if (i > 0) cuts[i]->sceneObject().setActive(false);
      if (auto* ik = dynamic_cast<IKCutScene*>(cuts[i]))
        ik->disableIKOnCompletion = i + 1 == cuts.size();
    }
    done->setActive(false);
  }

  // Saved with the level component `addLevel` puts on the root, then given the goal picture and
  // the drag feedback every level carries.
  bool save(SceneObject* root, const std::string& title, const std::string& file,
            const std::function<BlendShapeLevel*(SceneObject*)>& addLevel) {
    const std::string name = file.substr(0, file.find('.'));
    // The view opens framed as the level asks, not from where the camera was put down.
    if (auto* framing = root->getComponentInChildren<CameraMultiTarget>()) {
      framing->_camera->setAspect(9.0f / 16.0f);  // a phone held upright
      framing->alignCameraImmediately();
      framing->_camera->resetAspect();
    }
    if (!leveltool::saveLevel(engine_, db_, root, title, file, addLevel)) return false;
    const std::string path = db_.fullPath("templates/levels/" + file);
    std::ifstream in(path);
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(in);
    in.close();
    auto& children = j["root"]["children"];
    nlohmann::ordered_json thumb = {
        {"components",
         {{{"fields", {{"sprite", "sprites/thumbnails/" + name + ".png"}}},
           {"type", "LevelThumbnail"}}}},
        {"name", "Thumbnail"}};
    nlohmann::ordered_json feedback = {
        {"components",
         {{{"fields", {{"onlyWhenTouchMoving", true}, {"soundName", "Drag"}}},
           {"type", "PlaySoundWhileEnabled"}},
          {{"type", "HapticBasedOnMovementVelocity"}}}},
        {"name", "Drag Feedback"}};
    children.insert(children.begin(), thumb);
    children.push_back(feedback);
    std::ofstream(path) << j.dump(1) << "\n";
    return true;
  }

  // ---- the crate challenge ----

  // One character of the challenge, seen from the side, both feet draggable, with the finish
  // line its right foot must cross; the level moves the line beyond the crates.
  IKCutScene* walker(SceneObject* root, const std::string& holderName, const std::string& who,
                     const std::string& file, float scale, SceneObject*& holderOut) {
    SceneObject* holder = engine_.createObject(holderName, root);
    holderOut = holder;
    FullBodyBipedIK* ik = character(holder, who, file, vec3(0.0f, 0.0f, START_Z), scale, true);
    if (!ik) return nullptr;
    TouchPlane* plane = touchPlane(holder, vec3(0.0f, scale * 0.5f, 0.0f), 90.0f);
    SceneObject* stageObject = engine_.createObject("Stage 1", holder);
    auto* cut = stageObject->addComponent<IKCutScene>();
    for (T type : {T::RightFoot, T::LeftFoot}) {
      SceneObject* o = engine_.createObject(who + " " + std::string(ikEffectorTypeName(type)),
                                            &plane->sceneObject());
      SceneObject* control = engine_.createObject("Control", o);
      auto* p = o->addComponent<CrateFootKGuidePoint>();
      p->ik.reset(ik);
      p->effectorType = type;
      p->controlPoint.reset(&control->transform());
      p->touchPlane.reset(plane);
      p->gravitySpeedMultiplier = scale;
      p->gravityRaycastLength = 0.12f * scale;
      cut->guidePointsToActivate.emplace_back(p);
      o->setActive(false);
    }
    SceneObject* finish = engine_.createObject("Finish", holder);
    finish->transform().setPosition(vec3(0.0f, 0.0f, 0.5f));
    auto* line = finish->addComponent<CrossLineProgressProvider>();
    line->targetPoint.reset(&finish->transform());
    line->movedObject.reset(ik->references.rightFoot.get());
    line->axis = CrossLineProgressProvider::Axis::Z;
    line->mustBeGreaterThan = true;
    cut->progressProvider.reset(line);
    // The line on the floor and a flag beside it, so the goal reads at a glance.
    const float s = scale;
    shape(engine_, "Line", finish, MeshShape::Box, vec3(0.0f, 0.005f, 0.5f),
          vec3(1.2f * s, 0.01f, 0.05f * s), Color(0.95f, 0.95f, 0.95f, 1.0f));
    shape(engine_, "Pole", finish, MeshShape::Cylinder, vec3(0.5f * s, 0.6f * s, 0.5f),
          vec3(0.03f * s, 1.2f * s, 0.03f * s), Color(0.3f, 0.3f, 0.32f, 1.0f));
    shape(engine_, "Flag", finish, MeshShape::Box, vec3(0.5f * s, 1.05f * s, 0.5f + 0.18f * s),
          vec3(0.01f * s, 0.24f * s, 0.34f * s), Color(0.90f, 0.22f, 0.20f, 1.0f));
    return cut;
  }

  // Crates along the walk, in units of the character's height from the toes.
  SceneObject* layout(SceneObject* parent, const std::string& name,
                      const std::vector<CrateSpec>& crates, float toes, float height) {
    SceneObject* o = engine_.createObject(name, parent);
    int n = 0;
    for (const CrateSpec& c : crates) {
      SceneObject* crate = engine_.createObject("Crate " + std::to_string(++n), o);
      crate->setLayer(engine_.layerFromName("Obstacle"));
      const vec3 size(0.5f, c.height, c.length);
      crate->transform().setPosition(
          vec3(0.0f, size.y * 0.5f * height, toes + (c.at + c.length * 0.5f) * height));
      crate->addComponent<BoxCollider>()->size = size * height;
      crate->addComponent<Crate>()->crateStepEffectTemplate.reset(crateDust_);
      shape(engine_, "Box", crate, MeshShape::Box, crate->transform().position(), size * height,
            CRATE_COLORS[0]);
    }
    o->setActive(false);
    return o;
  }

  // `layouts`: which arrangements the level holds; `levelIndex`: the challenge number it is
  // played as when nothing else sets it.
  bool crateLevel(const std::string& file, const std::string& title,
                  const std::vector<int>& layouts, int levelIndex) {
    SceneObject* root = engine_.createObject(file.substr(0, file.find('.')));
    SceneObject* man = nullptr;
    SceneObject* girl = nullptr;
    IKCutScene* manStage = walker(root, "Man", "Leo", "characters/mannequin_b.glb", SCALE, man);
    IKCutScene* girlStage = walker(root, "Girl", "Mia", "characters/mannequin_a.glb", SCALE, girl);
    if (!manStage || !girlStage) return false;
    auto* framing = leveltool::addCameraAndLight(engine_, root, Color(0.84f, 0.90f, 0.95f, 1.0f));
    framing->Yaw = -90.0f;
    framing->Pitch = 8.0f;
    // Paddings are world units: the tall walkers need theirs in proportion.
    framing->PaddingUp = framing->PaddingDown = 0.6f * SCALE;
    framing->PaddingLeft = framing->PaddingRight = 0.5f * SCALE;
    // Both characters' bodies and both finish flags: only one of each is active in play.
    for (SceneObject* holder : {man, girl}) {
      auto* ik = holder->getComponentInChildren<FullBodyBipedIK>();
      frameBody(*framing, *ik);
      framing->_targets.emplace_back(findNamed(*holder, "Flag"));
    }
    auto* leo = man->getComponentInChildren<FullBodyBipedIK>();
    floorAndShadow(root, *leo, "Leo", Color(0.62f, 0.70f, 0.56f, 1.0f), true);
    SceneObject* shadow = engine_.createObject("Shadow Mia", root);
    auto* contact = shadow->addComponent<ContactShadow>();
    contact->target.reset(girl->getComponentInChildren<FullBodyBipedIK>()->references.pelvis.get());
    contact->radii = vec2(0.34f, 0.22f) * SCALE;

    const float height = leo->references.head->position().y * 1.1f;
    const float toes = leo->references.rightToes->position().z + 0.03f * height;
    std::vector<SceneObject*> made;
    for (int index : layouts)
      made.push_back(layout(root, "Crates " + std::to_string(index + 1),
                            arrangements()[size_t(index)], toes, height));

    // The stride that wins must be within reach: solve the right foot to just beyond the line and
    // see where it gets.
    for (size_t k = 0; k < made.size(); ++k) {
      float z = -1.0f;
      for (const CrateSpec& c : arrangements()[size_t(layouts[k])])
        z = std::max(z, toes + (c.at + c.length * 0.5f) * height);
      const float line = z + CrateChallengeLevel::FINISH_BEYOND_CRATES;
      for (SceneObject* holder : {man, girl}) {
        auto* ik = holder->getComponentInChildren<FullBodyBipedIK>();
        leveltool::Poses saved;
        leveltool::collectPoses(ik->sceneObject(), saved);
        const vec3 goal(0.0f, 0.06f * height, line + 0.25f);
        solveToTargets(
            *ik, {{T::RightFoot, ik->transform().inverseTransformPoint(goal), std::nullopt}}, true);
        std::printf("  %s %s: finish at z %.2f, the right foot reaches %.2f\n", file.c_str(),
                    holder->name().c_str(), line, ik->references.rightFoot->position().z);
        leveltool::restorePoses(saved);
      }
    }

    // One chain for whichever character plays; the other's stage never starts.
    SceneObject* done = engine_.createObject("Completion", root);
    auto* completion = done->addComponent<LevelCompletionCutScene>();
    manStage->next.reset(completion);
    girlStage->next.reset(completion);
    done->setActive(false);

    return save(root, title, file, [&](SceneObject* r) -> BlendShapeLevel* {
      auto* level = r->addComponent<CrateChallengeLevel>();
      level->levelIndex = levelIndex;
      level->man.reset(man);
      level->girl.reset(girl);
      for (SceneObject* m : made) level->cratesForLevelIndexes.emplace_back(m);
      level->crateMaterials = crateMaterials_;
      return level;
    });
  }

  // ---- the hula hoop ----

  bool hoopLevel() {
    SceneObject* root = engine_.createObject("Level26");
    FullBodyBipedIK* ik = character(root, "Mia", "characters/mannequin_a.glb", vec3(0.0f));
    if (!ik) return false;
    auto* framing = leveltool::addCameraAndLight(engine_, root, Color(0.95f, 0.88f, 0.78f, 1.0f));
    frameBody(*framing, *ik);
    floorAndShadow(root, *ik, "Mia", Color(0.84f, 0.74f, 0.62f, 1.0f), false);
    Transform* hips = ik->references.pelvis.get();
    SceneObject* pivot = engine_.createObject("Hoop Pivot", root);
    pivot->transform().setPosition(hips->position() + vec3(0.0f, 0.45f, 0.0f));
    SceneObject* hoop = engine_.createObject("Hoop", root);
    hoop->transform().setPosition(hips->position() + vec3(0.0f, 0.02f, 0.0f));
    SceneObject* ring = shape(engine_, "Ring", hoop, MeshShape::Torus, hoop->transform().position(),
                              vec3(0.62f, 0.9f, 0.62f), Color(0.95f, 0.30f, 0.55f, 1.0f));
    (void)ring;
    auto* swing = hoop->addComponent<HoolaHoop>();
    swing->pivot.reset(&pivot->transform());
    swing->movedObject.reset(hips);
    swing->lerpMovementMultiplier = 4.0f;  // the hips move a few millimetres a frame
    framing->_targets.emplace_back(ring);
    TouchPlane* plane = touchPlane(root, vec3(0.0f, 1.0f, 0.0f));
    auto* swingHips =
        poseStage(root, "Stage 1", *ik, *plane, "Mia", {{T::Body, {0.16f, -0.03f, 0}}});
    auto* armsUp =
        poseStage(root, "Stage 2", *ik, *plane, "Mia", {{T::RightHand, {0.05f, 0.80f, 0.0f}}});
    // Her snack rides in her right hand; raised, it pours cereal on the floor.
    Transform* hand = ik->references.rightHand.get();
    SceneObject* box = shape(engine_, "Cereal Box", root, MeshShape::Box, hand->position(),
                             vec3(0.12f, 0.2f, 0.05f), Color(0.25f, 0.55f, 0.90f, 1.0f));
    auto* carried = box->addComponent<SmoothFollowTransform>();
    carried->target.reset(hand);
    carried->smooth = false;
    SceneObject* spout = engine_.createObject("Spout", box);
    spout->transform().setLocalPosition(vec3(0.0f, 0.6f, 0.0f));
    spout->transform().setLocalScale(vec3(0.6f, 0.1f, 0.6f));
    spout->addComponent<ShapeRenderer>()->setEnabled(false);  // marks where pieces appear
    auto* cereal = box->addComponent<CerealBox>();
    cereal->spawnBounds.reset(&spout->transform());
    cereal->cerealPieceTemplate.reset(cerealPiece_);
    cereal->maxCerealPieceCount = 40;
    auto* pour = armsUp->sceneObject().addComponent<TriggerEvent>();
    pour->listener.targets.push_back({Ref<Object>(cereal), "setShouldPourCereal", true, true});
    SceneObject* ground = engine_.createObject("Ground", root);
    ground->transform().setLocalPosition(vec3(0.0f, -0.5f, 0.0f));
    ground->addComponent<BoxCollider>()->size = vec3(40.0f, 1.0f, 40.0f);
    chain(root, {swingHips, armsUp});
    return save(root, "Swing the hoop", "Level26.json", {});
  }

  // ---- the veil ----

  bool veilLevel() {
    SceneObject* root = engine_.createObject("Level27");
    FullBodyBipedIK* ik = character(root, "Mia", "characters/mannequin_a.glb", vec3(0.0f));
    if (!ik) return false;
    auto* framing = leveltool::addCameraAndLight(engine_, root, Color(0.90f, 0.90f, 0.96f, 1.0f));
    frameBody(*framing, *ik);
    floorAndShadow(root, *ik, "Mia", Color(0.76f, 0.76f, 0.84f, 1.0f), false);
    Transform* head = ik->references.head.get();
    // A crown of small pearls over the head, and the veil flowing from behind it.
    // The mount follows the head bone itself; the crown keeps its height above it.
    SceneObject* mount = engine_.createObject("Crown Mount", root);
    mount->transform().setPosition(head->position());
    SceneObject* crown = shape(engine_, "Crown", mount, MeshShape::Torus,
                               head->position() + vec3(0.0f, 0.12f, 0.02f), vec3(0.2f, 0.3f, 0.2f),
                               Color(0.98f, 0.96f, 0.90f, 1.0f));
    auto* follow = mount->addComponent<SmoothFollowTransform>();
    follow->target.reset(head);
    follow->smooth = false;
    SceneObject* veil = engine_.createObject("Veil", crown);
    veil->transform().setLocalPosition(vec3(0.0f, -0.1f, 0.12f));
    auto* cloth = veil->addComponent<LineRenderer>();
    cloth->startWidth = 0.32f;
    cloth->endWidth = 0.7f;
    cloth->startColor = Color(1.0f, 1.0f, 1.0f, 0.95f);
    cloth->endColor = Color(1.0f, 1.0f, 1.0f, 0.35f);
    auto* trail = veil->addComponent<TrailRendererWithVelocity>();
    trail->line.reset(cloth);
    trail->lifetime = 1.6f;
    trail->minimumVertexDistance = 0.04f;
    auto* grow = veil->addComponent<WeddingVeil>();
    // Seen from the side a little, the veil streams away behind her and rises as it grows.
    framing->Yaw = 35.0f;
    grow->maxCount = 2;
    grow->paddingStart = 0.5f;
    grow->paddingEnd = 1.0f;
    grow->pitchStart = 6.0f;
    grow->pitchEnd = 16.0f;
    grow->trailSpeedStartY = 0.02f;
    grow->trailSpeedEndY = -0.25f;
    grow->trailSpeedStartZ = -0.5f;
    grow->trailSpeedEndZ = -1.3f;
    grow->oscilationStart = 0.1f;
    grow->oscilationEnd = 0.45f;
    framing->_targets.emplace_back(crown);
    TouchPlane* plane = touchPlane(root, vec3(0.0f, 1.0f, 0.0f));
    auto* wave = poseStage(root, "Stage 1", *ik, *plane, "Mia", {{T::RightHand, {0.2f, 0.78f, 0}}});
    auto* bouquet =
        poseStage(root, "Stage 2", *ik, *plane, "Mia", {{T::LeftHand, {-0.1f, 0.55f, 0.0f}}});
    // Every pose she strikes lengthens the veil.
    for (IKCutScene* stage : {wave, bouquet})
      stage->advanceListeners.targets.push_back({Ref<Object>(grow), "increment", false, {}});
    chain(root, {wave, bouquet});
    return save(root, "Show off the veil", "Level27.json", {});
  }

  // ---- the pimples ----

  bool pimpleLevel() {
    SceneObject* root = engine_.createObject("Level28");
    FullBodyBipedIK* ik = character(root, "Mia", "characters/mannequin_a.glb", vec3(0.0f));
    if (!ik) return false;
    auto* framing = leveltool::addCameraAndLight(engine_, root, Color(0.88f, 0.94f, 0.90f, 1.0f));
    framing->PaddingUp = framing->PaddingDown = framing->PaddingLeft = framing->PaddingRight =
        0.15f;
    framing->Pitch = 0.0f;
    floorAndShadow(root, *ik, "Mia", Color(0.72f, 0.80f, 0.74f, 1.0f), false);
    const vec3 head = ik->references.head->position() + vec3(0.0f, 0.09f, 0.0f);
    framing->_targets.emplace_back(&ik->references.head->sceneObject());
    // The pimples sit on her face, in the plane the touches land in.
    TouchPlane* plane = touchPlane(root, head + vec3(0.0f, 0.0f, -0.13f));
    SceneObject* stageObject = engine_.createObject("Stage 1", root);
    auto* cut = stageObject->addComponent<IKCutScene>();
    cut->disableIKOnCompletion = false;
    SceneObject* goal = engine_.createObject("Goal", stageObject);
    auto* clear = goal->addComponent<ActiveObjectConditionProgressProvider>();
    clear->reverse = true;
    cut->progressProvider.reset(clear);
    const vec3 spots[] = {{0.055f, 0.01f, 0.0f}, {-0.06f, -0.03f, 0.0f}, {0.0f, 0.075f, 0.0f}};
    int n = 0;
    for (vec3 spot : spots) {
      const vec3 at = plane->transform().position() + spot;
      SceneObject* o =
          shape(engine_, "Pimple " + std::to_string(++n), &plane->sceneObject(), MeshShape::Sphere,
                at, vec3(0.028f, 0.028f, 0.012f), Color(0.92f, 0.45f, 0.42f, 1.0f));
      auto* pimple = o->addComponent<Pimple>();
      pimple->touchDistance = 0.035f;
      pimple->color = Color(0.98f, 0.92f, 0.70f, 1.0f);
      SceneObject* pop = engine_.createObject("Pop " + std::to_string(n), o);
      pop->transform().setPosition(at);
      pop->transform().setLocalEulerAngles(vec3(-90.0f, 0.0f, 0.0f));  // bursts toward the camera
      auto* burst = pop->addComponent<ParticleEmitter>();
      burst->burstCount = 16;
      burst->lifetime = 0.7f;
      burst->startSpeedMin = 0.3f;
      burst->startSpeedMax = 0.8f;
      burst->spreadAngle = 70.0f;
      burst->startSize = 0.012f;
      burst->gravity = 1.5f;
      burst->colors = {Color(0.98f, 0.95f, 0.78f, 1.0f), Color(0.95f, 0.70f, 0.62f, 1.0f)};
      burst->setSharedMaterials({});
      pop->setActive(false);
      pimple->explosionEffect.reset(pop);
      if (n == 1)
        clear->obj.reset(o);
      else
        clear->additionalObjects.emplace_back(o);
      framing->_targets.emplace_back(o);
    }
    chain(root, {cut});
    return save(root, "Clear her skin", "Level28.json", {});
  }

  // ---- the glasses ----

  // She cannot see without her glasses: the view is blurred until the hand holding them reaches
  // her eyes, and sharpens as it gets there.
  bool glassesLevel() {
    SceneObject* root = engine_.createObject("Level30");
    FullBodyBipedIK* ik = character(root, "Mia", "characters/mannequin_a.glb", vec3(0.0f));
    if (!ik) return false;
    auto* framing = leveltool::addCameraAndLight(engine_, root, Color(0.86f, 0.92f, 0.98f, 1.0f));
    frameBody(*framing, *ik);
    floorAndShadow(root, *ik, "Mia", Color(0.70f, 0.78f, 0.88f, 1.0f), false);
    Transform* hand = ik->references.rightHand.get();
    const vec3 head = ik->references.head->position();
    // Drawn a little larger than life so they read on a phone. She holds them by the right arm and
    // brings the hand beside her temple, in the plane the finger drags in; the rims then sit just
    // in front of her eyes.
    const float side = hand->position().x > head.x ? 1.0f : -1.0f;
    const vec3 temple(head.x + side * 0.13f, head.y + 0.07f, hand->position().z);
    std::map<T, vec3> reached;
    TouchPlane* plane = touchPlane(root, vec3(0.0f, 1.0f, 0.0f));
    auto* putOn = poseStage(root, "Stage 1", *ik, *plane, "Mia",
                            {{T::RightHand, temple - hand->position()}}, &reached);
    const vec3 held = reached[T::RightHand];
    const vec3 eyes = head + vec3(0.0f, 0.07f, -0.15f);
    SceneObject* glasses = engine_.createObject("Glasses", root);
    glasses->transform().setPosition(held);
    const Color frame(0.12f, 0.12f, 0.14f, 1.0f);
    for (float lensSide : {-1.0f, 1.0f}) {
      SceneObject* lens =
          shape(engine_, lensSide == side ? "Near Lens" : "Far Lens", glasses, MeshShape::Torus,
                eyes + vec3(lensSide * 0.05f, 0.0f, 0.0f), vec3(0.08f, 0.1f, 0.08f), frame);
      lens->transform().setLocalEulerAngles(vec3(90.0f, 0.0f, 0.0f));  // rims face the camera
    }
    shape(engine_, "Bridge", glasses, MeshShape::Box, eyes + vec3(0.0f, 0.005f, 0.0f),
          vec3(0.03f, 0.008f, 0.008f), frame);
    // The arm she holds runs from her hand to the outer rim.
    const vec3 rim = eyes + vec3(side * 0.09f, 0.0f, 0.0f);
    const vec3 along = rim - held;
    SceneObject* arm = shape(engine_, "Arm", glasses, MeshShape::Box, (rim + held) * 0.5f,
                             vec3(0.008f, 0.008f, glm::length(along)), frame);
    arm->transform().setRotation(lookRotation(glm::normalize(along)));
    // Placed around the hand of the goal pose, then carried from the hand wherever it is.
    glasses->transform().setPosition(hand->position());
    auto* carried = glasses->addComponent<SmoothFollowTransform>();
    carried->target.reset(hand);
    carried->smooth = false;
    auto* blur = glasses->addComponent<BlurGlasses>();
    blur->highBlurAmount = 1.0f;  // on a phone's screen the lighter blur reads as a soft focus
    // The nearer the pose, the sharper the view: progress 0 is the full blur, 1 none.
    auto* sight = putOn->sceneObject().addComponent<ProgressListener>();
    sight->progressProvder.reset(putOn->progressProvider.get());
    sight->offset = 1.0f;
    sight->multiplier = -1.0f;
    sight->listeners.targets.push_back({Ref<Object>(blur), "setBlurRatio", false, {}});
    framing->_targets.emplace_back(glasses);
    chain(root, {putOn});
    return save(root, "Find her glasses", "Level30.json", {});
  }

  static constexpr float START_Z = -0.6f;
  // The challenge's walkers are tall: the finish lies a fixed distance beyond the crates, and a
  // stride must reach it.
  static constexpr float SCALE = 5.0f;

 private:
  Engine& engine_;
  AssetDatabase& db_;
  std::vector<std::shared_ptr<Material>> crateMaterials_;
  SceneObject* crateDust_ = nullptr;
  SceneObject* cerealPiece_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  Engine engine{EngineConfig{.consoleLog = true}};
  AssetDatabase db(engine, argc > 1 ? argv[1] : MARIONETTE_SOURCE_DIR "/assets");
  engine.setService<AssetDatabase>(&db);
  PhysicsSettings settings;
  std::string error;
  auto text = db.readText("physics/PhysicsSettings.json");
  if (!text || !parsePhysicsSettings(*text, engine, settings, &error)) {
    std::fprintf(stderr, "physics settings: %s\n", error.c_str());
    return 1;
  }
  PhysicsWorld physics(engine, settings);
  Builder builder(engine, db);
  int failures = 0;
  auto check = [&failures](bool ok, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "failed: %s\n", what);
      ++failures;
    }
  };
  check(builder.writeSharedAssets(), "crate materials and dust");
  if (failures) return 1;
  // The main list's crate level holds every arrangement and opens with the first.
  check(builder.crateLevel("Level25.json", "Walk over the crates", {0, 1, 2, 3, 4, 5}, 0),
        "Level25.json");
  for (int i = 0; i < 6; ++i) {
    const std::string file = "CrateChallenge" + std::to_string(i + 1) + ".json";
    check(builder.crateLevel(file, "Crate challenge " + std::to_string(i + 1), {i}, i + 1),
          file.c_str());
  }
  check(builder.hoopLevel(), "Level26.json");
  check(builder.veilLevel(), "Level27.json");
  check(builder.pimpleLevel(), "Level28.json");
  check(builder.glassesLevel(), "Level30.json");
  return failures == 0 ? 0 : 1;
}
