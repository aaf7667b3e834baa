// Writes the bundled ragdoll levels: a mannequin with a puppet built from its bones, a guide point
// jointed to one limb and a zone the limb must reach. Run once after changing a level below; the
// generated files are committed.
//
//   author_ragdoll_levels [ASSET_DIR]

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "LevelTemplateWriting.h"
#include "authoring/PoseAuthoring.h"
#include "camera/CameraMultiTarget.h"
#include "guides/crate/Crate.h"
#include "guides/crate/CrateFootKGuidePoint.h"
#include "guides/ik/IKMultiGuidePoint.h"
#include "guides/puppet/PuppetLevelComponents.h"
#include "guides/ragdoll/RagdollGuidePoint.h"
#include "input/InputManager.h"
#include "input/TouchPlane.h"
#include "platform/anim/AnimAssets.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/path/BezierPath.h"
#include "platform/path/PathComponent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/ragdoll/PuppetSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/ContactShadow.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ShapeRenderer.h"
#include "progress/PathProgressProvider.h"
#include "progress/ik/IKBoneOrientationCache.h"
#include "progress/ik/IKProgressProvider.h"
#include "progress/physics/CollisionTriggerProgressProvider.h"
#include "story/BlendShapeLevel.h"
#include "story/ragdoll/RagdollCutScene.h"
#include "story/stages/IKCutScene.h"
#include "story/stages/LevelCompletionCutScene.h"

using namespace platform;
using namespace game;

namespace {

struct RagdollPlan {
  std::string file;
  std::string title;
  std::string limb;                // the bone whose limb the guide point holds
  std::vector<std::string> loose;  // limbs that hang free; empty: every limb
  // From the limb's rest position, world units; x is toward the body's middle.
  vec3 zoneOffset{0.0f};
  vec3 zoneSize{0.3f};
  bool floor = false;  // a floor to lie on; the zone is then placed from where she lies
  float mass = 1.0f;   // of the control point
  // With points, the goal is the end of a path through them instead of a zone: offsets from
  // where the limb lies, x toward the body's middle like the zone's.
  std::vector<vec3> path;
  Color background{0.86f, 0.90f, 0.93f, 1.0f};
};

class Builder {
 public:
  Builder(Engine& engine, AssetDatabase& db) : engine_(engine), db_(db) {}

  // What every level of the game stands on: the idle clip under the character (the pinned
  // parts of a puppet follow it, a posed body starts each solve from it), a floor a shade darker
  // than the backdrop and a soft shadow under the hips.
  bool dress(SceneObject* root, SceneObject* mia, Color background) {
    auto controller = db_.loadAsset<AnimatorControllerAsset>("animators/mannequin.json");
    if (!controller) return false;
    if (!mia->getComponent<Animator>()) mia->addComponent<Animator>()->setController(controller);
    SceneObject* floor = engine_.createObject("Floor Look", root);
    floor->transform().setLocalScale(vec3(40.0f, 1.0f, 40.0f));
    auto* shape = floor->addComponent<ShapeRenderer>();
    shape->shape = MeshShape::Plane;
    shape->color = Color(background.x * 0.88f, background.y * 0.84f, background.z * 0.82f, 1.0f);
    Transform* hips = mia->transform().findDescendant("mixamorig:Hips");
    if (!hips) return false;
    SceneObject* shadow = engine_.createObject("Shadow Mia", root);
    shadow->addComponent<ContactShadow>()->target.reset(hips);
    return true;
  }

  bool build(const RagdollPlan& plan) {
    const int character = engine_.layerFromName("Character");
    const int guideLayer = engine_.layerFromName("GuidePoint");
    SceneObject* root = engine_.createObject(plan.file.substr(0, plan.file.find('.')));
    SceneObject* proto = db_.loadTemplate("characters/mannequin_a.glb");
    if (!proto) return false;
    SceneObject* mia = engine_.instantiate(*proto, root);
    mia->setSourceTemplate("characters/mannequin_a.glb");
    mia->setName("Mia");
    Transform* toes = mia->transform().findDescendant("mixamorig:RightFoot");
    if (toes && toes->forward().z > 0.0f)
      mia->transform().setLocalEulerAngles(vec3(0.0f, 180.0f, 0.0f));

    SceneObject* puppetObject = engine_.createObject("Puppet", root);
    puppetObject->setLayer(character);
    puppetObject->setActive(false);
    auto* puppet = puppetObject->addComponent<Puppet>();
    puppet->targetRoot = &mia->transform();
    if (puppet->buildMuscles() < 15) {
      std::fprintf(stderr, "%s: the mannequin's rig is incomplete\n", plan.file.c_str());
      return false;
    }
    for (Muscle& m : puppet->muscles) {
      bool loose = plan.loose.empty();
      for (const std::string& n : plan.loose)
        loose = loose || puppet->muscleIndex(n) == puppet->muscleIndex(m.name);
      if (loose) {
        m.pinWeight = 0.0f;
        m.muscleWeight = plan.loose.empty() ? 0.05f : 0.0f;
      }
    }
    if (plan.loose.empty()) puppet->pinWeight = 0.0f;
    Muscle* limb = puppet->muscle(plan.limb);
    if (!limb) return false;
    const vec3 limbAt = limb->rigidBody->transform().position();
    // The guide point settles where the limb hangs after the first half second, and the goal zone
    // below it moves along: let the puppet hang for a second to see where that is, then put every
    // bone and limb back.
    if (plan.floor) {
      SceneObject* floor = engine_.createObject("Floor", root);
      floor->transform().setLocalPosition(vec3(0.0f, -0.5f, 0.0f));
      floor->addComponent<BoxCollider>()->size = vec3(20.0f, 1.0f, 20.0f);
    }

    leveltool::Poses saved;
    leveltool::collectPoses(*root, saved);
    puppetObject->setActive(true);
    for (int i = 0; i < 60; ++i) engine_.step(1.0f / 60.0f);
    const vec3 settled = limb->rigidBody->transform().position();
    puppetObject->setActive(false);
    leveltool::restorePoses(saved);

    CameraMultiTarget* framing = leveltool::addCameraAndLight(engine_, root, plan.background);
    if (!dress(root, mia, plan.background)) return false;

    SceneObject* planeObject = engine_.createObject("Touch Plane", root);
    planeObject->transform().setLocalPosition(vec3(0.0f, 1.0f, 0.0f));
    auto* plane = planeObject->addComponent<TouchPlane>();

    SceneObject* guideObject = engine_.createObject("Mia " + plan.limb, planeObject);
    guideObject->transform().setPosition(settled);
    SceneObject* control = engine_.createObject("Control", guideObject);
    control->setLayer(guideLayer);
    control->setActive(false);
    control->addComponent<SphereCollider>()->radius = 0.04f;
    control->addComponent<RigidBody>()->setMass(plan.mass);
    auto* joint = control->addComponent<ConfigurableJoint>();
    joint->connectedBody = limb->rigidBody;
    joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
    auto* guide = guideObject->addComponent<RagdollGuidePoint>();
    guide->controlPoint = &control->transform();
    guide->touchPlane = plane;
    // The limb has moved by the time the point settles: it settles where the limb is.
    guide->snapToOriginal = {true, true, true};

    for (const char* bone : {"Head", "LeftFoot", "RightFoot", "LeftHand", "RightHand"}) {
      if (Muscle* m = puppet->muscle(bone))
        framing->_targets.emplace_back(&m->target->sceneObject());
    }
    const float inward = limbAt.x > mia->transform().position().x ? -1.0f : 1.0f;
    ProgressProvider* provider = nullptr;
    if (!plan.path.empty()) {
      provider = addPathGoal(plan, *guideObject, *limb->rigidBody, settled, inward, *framing);
    } else {
      provider = addZoneGoal(plan, *guideObject, limbAt, settled, inward, *framing);
    }

    SceneObject* stage = engine_.createObject("Stage 1", root);
    auto* cut = stage->addComponent<RagdollCutScene>();
    cut->progressProvider = provider;
    cut->guidePointsToActivate.emplace_back(guide);
    guideObject->setActive(false);
    SceneObject* done = engine_.createObject("Completion", root);
    cut->next = done->addComponent<LevelCompletionCutScene>();
    done->setActive(false);
    puppetObject->setActive(true);

    return leveltool::saveLevel(engine_, db_, root, plan.title, plan.file);
  }

  // The zone and what marks it on the screen: a square outline in the touch plane.
  ProgressProvider* addZoneGoal(const RagdollPlan& plan, SceneObject& guideObject, vec3 limbAt,
                                vec3 settled, float inward, CameraMultiTarget& framing) {
    SceneObject* zone = engine_.createObject("Goal Zone", &guideObject);
    // Only the limbs count in the zone, not the control point dragging them.
    zone->setLayer(engine_.layerFromName("Zone"));
    zone->transform().setPosition((plan.floor ? settled : limbAt) + vec3(plan.zoneOffset.x * inward,
                                                                         plan.zoneOffset.y,
                                                                         plan.zoneOffset.z));
    auto* box = zone->addComponent<BoxCollider>();
    box->size = plan.zoneSize;
    box->isTrigger = true;
    auto* provider = zone->addComponent<CollisionTriggerProgressProvider>();
    zone->addComponent<RagdollCollisionProgressProviderBehavior>()
        ->increaseMassAndImmobilizeWhenAutocompleted = false;
    auto* outline = zone->addComponent<LineRenderer>();
    outline->useWorldSpace = false;
    const vec3 h = plan.zoneSize * 0.5f;
    outline->positions = {
        {-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}, {-h.x, -h.y, 0}};
    outline->startWidth = outline->endWidth = 0.02f;
    outline->startColor = outline->endColor = Color(0.95f, 0.55f, 0.15f, 1.0f);
    framing._targets.emplace_back(zone);
    return provider;
  }

  // The path and what marks it on the screen: a line just in front of the body through the
  // path's points and a ring at its end, where the body must be brought.
  ProgressProvider* addPathGoal(const RagdollPlan& plan, SceneObject& guideObject, RigidBody& limb,
                                vec3 settled, float inward, CameraMultiTarget& framing) {
    // The path lies in its object's space, and that object sits on the guide point, where the
    // limb lies.
    SceneObject* road = engine_.createObject("Drag Path", &guideObject);
    road->transform().setPosition(settled);
    std::vector<vec3> anchors;
    for (const vec3& p : plan.path) anchors.push_back(vec3(p.x * inward, p.y, p.z));
    auto* creator = road->addComponent<PathComponent>();
    creator->setBezierPath(BezierPath(anchors, false, PathSpace::XYZ));
    auto* provider = road->addComponent<PathProgressProvider>();
    provider->pathCreator = creator;
    provider->movedObject = &limb.transform();
    provider->progressionPathDistance = 0.35f;
    road->addComponent<RagdollPathProgressProviderBehavior>();
    const vec3 towardCamera(0.0f, 0.0f, -0.1f);
    auto* line = road->addComponent<LineRenderer>();
    line->useWorldSpace = true;
    const VertexPath& way = creator->path();
    for (float d = 0.0f; d < way.length(); d += 0.05f)
      line->positions.push_back(way.pointAtDistance(d, EndOfPathInstruction::Stop) + towardCamera);
    line->positions.push_back(way.pointAtDistance(way.length(), EndOfPathInstruction::Stop) +
                              towardCamera);
    line->startWidth = line->endWidth = 0.03f;
    line->startColor = Color(0.95f, 0.55f, 0.15f, 0.35f);
    line->endColor = Color(0.95f, 0.55f, 0.15f, 1.0f);
    SceneObject* end = engine_.createObject("Path End", road);
    end->transform().setLocalPosition(anchors.back() + towardCamera);
    auto* ring = end->addComponent<LineRenderer>();
    ring->useWorldSpace = false;
    for (int i = 0; i <= 24; ++i) {
      const float a = static_cast<float>(i) / 24.0f * 6.2831853f;
      ring->positions.push_back(vec3(std::cos(a), std::sin(a), 0.0f) * 0.14f);
    }
    ring->startWidth = ring->endWidth = 0.025f;
    ring->startColor = ring->endColor = Color(0.95f, 0.55f, 0.15f, 1.0f);
    // The whole path stays in view while she is dragged along it.
    SceneObject* start = engine_.createObject("Path Start", road);
    start->transform().setLocalPosition(anchors.front() + towardCamera);
    framing._targets.emplace_back(start);
    framing._targets.emplace_back(end);
    return provider;
  }

  // The bundled mannequin facing the camera, with a full-body solver, framed by the level's camera.
  FullBodyBipedIK* addPosedMannequin(SceneObject* root, Color background) {
    SceneObject* proto = db_.loadTemplate("characters/mannequin_a.glb");
    if (!proto) return nullptr;
    SceneObject* mia = engine_.instantiate(*proto, root);
    mia->setSourceTemplate("characters/mannequin_a.glb");
    mia->setName("Mia");
    // The idle clip plays under the solver, so every frame's solve starts from the same pose.
    auto controller = db_.loadAsset<AnimatorControllerAsset>("animators/mannequin.json");
    if (!controller) return nullptr;
    mia->addComponent<Animator>()->setController(controller);
    auto* ik = mia->addComponent<FullBodyBipedIK>();
    if (!ik->isInitiated()) return nullptr;
    if (ik->references.rightFoot->forward().z > 0.0f)
      mia->transform().setLocalEulerAngles(vec3(0.0f, 180.0f, 0.0f));
    CameraMultiTarget* framing = leveltool::addCameraAndLight(engine_, root, background);
    if (!dress(root, mia, background)) return nullptr;
    for (Transform* t :
         {ik->references.head.get(), ik->references.leftFoot.get(), ik->references.rightFoot.get(),
          ik->references.leftHand.get(), ik->references.rightHand.get()}) {
      framing->_targets.emplace_back(&t->sceneObject());
    }
    return ik;
  }

  // Goals are reached from the pose the level opens with: the first frame of the idle clip.
  bool startFromIdle(FullBodyBipedIK& ik) {
    auto clip = findCharacterClip(ik.sceneObject(), "idle");
    if (!clip) {
      std::fprintf(stderr, "%s: no idle clip\n", ik.sceneObject().name().c_str());
      return false;
    }
    applyClipPose(ik.transform(), *clip, 0.0f);
    return true;
  }

  // A posing level that ends in physics: both hands go up to a bar, and once the pose is reached
  // the character lets go of her pose and hangs from the bar as a ragdoll.
  bool buildHangingLevel(const std::string& file, const std::string& title, vec3 lift) {
    SceneObject* root = engine_.createObject(file.substr(0, file.find('.')));
    FullBodyBipedIK* ik = addPosedMannequin(root, Color(0.88f, 0.86f, 0.94f, 1.0f));
    if (!ik) return false;
    SceneObject* mia = &ik->sceneObject();
    // The puppet follows the posed body exactly until it lets go.
    SceneObject* puppetObject = engine_.createObject("Puppet", root);
    puppetObject->setLayer(engine_.layerFromName("Character"));
    puppetObject->setActive(false);
    auto* puppet = puppetObject->addComponent<Puppet>();
    puppet->targetRoot = &mia->transform();
    if (puppet->buildMuscles() < 15) return false;
    puppet->setMode(PuppetMode::Kinematic);
    puppet->mappingWeight = 0.0f;

    SceneObject* planeObject = engine_.createObject("Touch Plane", root);
    planeObject->transform().setLocalPosition(vec3(0.0f, 1.0f, 0.0f));
    auto* plane = planeObject->addComponent<TouchPlane>();
    SceneObject* stage = engine_.createObject("Stage 1", root);
    auto* cut = stage->addComponent<IKCutScene>();
    // The stage must not switch the puppet off: it is about to take over.
    cut->disableIKOnCompletion = false;
    SceneObject* guideObject = engine_.createObject("Mia Both Hands", planeObject);
    SceneObject* control = engine_.createObject("Control", guideObject);
    auto* hands = guideObject->addComponent<IKMultiGuidePoint>();
    hands->ik.reset(ik);
    hands->effectorTypes = {IKEffectorType::LeftHand, IKEffectorType::RightHand};
    hands->controlPoint.reset(&control->transform());
    hands->touchPlane.reset(plane);
    cut->guidePointsToActivate.emplace_back(hands);

    SceneObject* goal = engine_.createObject("Goal", stage);
    auto* provider = goal->addComponent<IKProgressProvider>();
    provider->types = {IKEffectorType::LeftHand, IKEffectorType::RightHand};
    SceneObject* poseObject = engine_.createObject("Pose", goal);
    auto* cache = poseObject->addComponent<IKBoneOrientationCache>();
    cache->ik.reset(ik);
    cut->progressProvider.reset(provider);
    leveltool::Poses saved;
    leveltool::collectPoses(*mia, saved);
    if (!startFromIdle(*ik)) return false;
    std::vector<PoseEffectorTarget> targets;
    for (IKEffectorType t : {IKEffectorType::LeftHand, IKEffectorType::RightHand}) {
      const vec3 at =
          ik->transform().inverseTransformPoint(ik->solver.getEffector(t).bone->position());
      targets.push_back({t, at + lift, std::nullopt});
    }
    solveToTargets(*ik, targets, true);
    cache->generate();
    const vec3 left = ik->references.leftHand->position();
    const vec3 right = ik->references.rightHand->position();
    leveltool::restorePoses(saved);

    // The bar between the goal hands: a fixed body whose joints take hold of the hands once the
    // pose is reached.
    SceneObject* bar = engine_.createObject("Bar", root);
    bar->setLayer(engine_.layerFromName("Obstacle"));
    bar->transform().setPosition((left + right) * 0.5f);
    bar->addComponent<RigidBody>()->setKinematic(true);
    for (const auto& [hand, at] : {std::pair{"LeftHand", left}, std::pair{"RightHand", right}}) {
      auto* grip = bar->addComponent<ConfigurableJoint>();
      grip->connectedBody = puppet->muscle(hand)->rigidBody;
      grip->anchor = bar->transform().inverseTransformPoint(at);  // where the posed hand will be
      grip->xMotion = grip->yMotion = grip->zMotion = JointMotion::Locked;
    }
    SceneObject* look = engine_.createObject("Bar Look", root);
    auto* line = look->addComponent<LineRenderer>();
    line->positions = {left + (left - right) * 0.3f, right + (right - left) * 0.3f};
    line->startWidth = line->endWidth = 0.04f;
    line->startColor = line->endColor = Color(0.35f, 0.35f, 0.40f, 1.0f);

    // Reaching the pose hands over to the celebration, and she lets go into the ragdoll.
    SceneObject* done = engine_.createObject("Completion", root);
    cut->next.reset(done->addComponent<LevelCompletionCutScene>());
    auto* drop = done->addComponent<TransitionFromIKToHangingRagdoll>();
    drop->ik.reset(ik);
    drop->configuredJoint.reset(&bar->transform());
    drop->ragdollRig.reset(puppet);
    auto* active = done->addComponent<SetRagdollRigMode>();
    active->puppet.reset(puppet);
    active->mode = PuppetMode::Active;
    bar->setActive(false);
    guideObject->setActive(false);
    done->setActive(false);
    puppetObject->setActive(true);
    return leveltool::saveLevel(engine_, db_, root, title, file);
  }

  // A posing level: the right foot is lifted onto a crate, and falls onto it when let go.
  bool buildCrateLevel(const std::string& file, const std::string& title, vec3 step) {
    SceneObject* root = engine_.createObject(file.substr(0, file.find('.')));
    FullBodyBipedIK* ik = addPosedMannequin(root, Color(0.92f, 0.88f, 0.80f, 1.0f));
    if (!ik) return false;
    SceneObject* mia = &ik->sceneObject();
    SceneObject* floor = engine_.createObject("Floor", root);
    floor->setLayer(engine_.layerFromName("Obstacle"));
    floor->transform().setLocalPosition(vec3(0.0f, -0.5f, 0.0f));
    floor->addComponent<BoxCollider>()->size = vec3(20.0f, 1.0f, 20.0f);

    SceneObject* planeObject = engine_.createObject("Touch Plane", root);
    planeObject->transform().setLocalPosition(vec3(0.0f, 1.0f, 0.0f));
    auto* plane = planeObject->addComponent<TouchPlane>();
    SceneObject* stage = engine_.createObject("Stage 1", root);
    auto* cut = stage->addComponent<IKCutScene>();
    SceneObject* guideObject = engine_.createObject("Mia RightFoot", planeObject);
    SceneObject* control = engine_.createObject("Control", guideObject);
    auto* foot = guideObject->addComponent<CrateFootKGuidePoint>();
    foot->ik.reset(ik);
    foot->effectorType = IKEffectorType::RightFoot;
    foot->controlPoint.reset(&control->transform());
    foot->touchPlane.reset(plane);
    cut->guidePointsToActivate.emplace_back(foot);

    SceneObject* goal = engine_.createObject("Goal", stage);
    auto* provider = goal->addComponent<IKProgressProvider>();
    provider->types = {IKEffectorType::RightFoot};
    SceneObject* poseObject = engine_.createObject("Pose", goal);
    auto* cache = poseObject->addComponent<IKBoneOrientationCache>();
    cache->ik.reset(ik);
    cut->progressProvider.reset(provider);
    leveltool::Poses saved;
    leveltool::collectPoses(*mia, saved);
    if (!startFromIdle(*ik)) return false;
    // Outward is away from the body's middle, whichever way she faces.
    const float outward =
        ik->references.rightFoot->position().x > mia->transform().position().x ? 1.0f : -1.0f;
    const vec3 worldStep(step.x * outward, step.y, step.z);
    const vec3 target =
        ik->transform().inverseTransformPoint(ik->references.rightFoot->position() + worldStep);
    solveToTargets(*ik, {{IKEffectorType::RightFoot, target, std::nullopt}}, true);
    cache->generate();
    const vec3 goalFoot = ik->references.rightFoot->position();
    leveltool::restorePoses(saved);

    // The crate stands under the goal, its top a little below the foot bone: a foot let go above
    // it comes to rest on it.
    SceneObject* crate = engine_.createObject("Crate", root);
    crate->setLayer(engine_.layerFromName("Obstacle"));
    const float top = goalFoot.y - 0.12f;
    crate->transform().setPosition(vec3(goalFoot.x, top * 0.5f, goalFoot.z));
    crate->addComponent<BoxCollider>()->size = vec3(0.4f, top, 0.4f);
    // A free body: the landing foot shoves it outward and down where it comes down, so it slides
    // and rocks a little under her.
    crate->addComponent<RigidBody>()->setMass(3.0f);
    crate->addComponent<Crate>()->stepImpulse = vec3(2.0f * outward, -2.0f, 0.0f);
    auto* outline = crate->addComponent<LineRenderer>();
    outline->useWorldSpace = false;
    const vec3 h(0.2f, top * 0.5f, 0.0f);
    outline->positions = {{-h.x, -h.y, 0}, {h.x, -h.y, 0},  {h.x, h.y, 0},
                          {-h.x, h.y, 0},  {-h.x, -h.y, 0}, {h.x, h.y, 0}};
    outline->startWidth = outline->endWidth = 0.02f;
    outline->startColor = outline->endColor = Color(0.55f, 0.35f, 0.15f, 1.0f);

    SceneObject* done = engine_.createObject("Completion", root);
    cut->next.reset(done->addComponent<LevelCompletionCutScene>());
    guideObject->setActive(false);
    done->setActive(false);
    return leveltool::saveLevel(engine_, db_, root, title, file);
  }

 private:
  Engine& engine_;
  AssetDatabase& db_;
};

std::vector<RagdollPlan> levels() {
  std::vector<RagdollPlan> out;
  {  // The left arm hangs loose: lift it onto the hook up beside her.
    RagdollPlan l{
        "Level19.json", "Hang it on the hook", "LeftHand", {"LeftArm", "LeftForeArm", "LeftHand"}};
    l.zoneOffset = vec3(0.2f, 0.4f, 0.0f);  // up beside her, an arm's length from the shoulder
    out.push_back(l);
  }
  {  // She lies loose on the floor: pull her by the hips into the light.
    RagdollPlan l{"Level20.json", "Into the light", "Hips", {}};
    l.zoneOffset = vec3(-1.1f, 0.1f, 0.0f);  // along the floor
    l.zoneSize = vec3(0.5f, 0.5f, 0.6f);
    l.floor = true;
    l.mass = 2.0f;
    out.push_back(l);
  }
  {  // She lies loose on the floor: drag her by the hips along the drawn path, over the hump.
    RagdollPlan l{"Level24.json", "Along the line", "Hips", {}};
    l.path = {{0.6f, 0, 0},     {0, 0, 0},         {-0.5f, 0.05f, 0},
              {-0.9f, 0.4f, 0}, {-1.3f, 0.05f, 0}, {-1.8f, 0, 0}};
    l.floor = true;
    l.mass = 2.0f;
    l.background = Color(0.90f, 0.92f, 0.86f, 1.0f);
    out.push_back(l);
  }
  {  // The right leg swings loose: kick it up into the target.
    RagdollPlan l{
        "Level21.json", "Kick it up", "RightFoot", {"RightUpLeg", "RightLeg", "RightFoot"}};
    l.zoneOffset = vec3(-0.45f, 0.15f, 0.0f);  // out to the side, a leg's length from the hip
    out.push_back(l);
  }
  return out;
}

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
  PuppetSystem puppets(engine);
  Builder builder(engine, db);
  int failures = 0;
  for (const RagdollPlan& plan : levels()) {
    if (!builder.build(plan)) {
      std::fprintf(stderr, "failed: %s\n", plan.file.c_str());
      ++failures;
    }
  }
  if (!builder.buildHangingLevel("Level23.json", "Hang from the bar", vec3(0.0f, 0.55f, 0.0f))) {
    std::fprintf(stderr, "failed: Level23.json\n");
    ++failures;
  }
  if (!builder.buildCrateLevel("Level22.json", "Step up on the crate", vec3(0.25f, 0.35f, 0.0f))) {
    std::fprintf(stderr, "failed: Level22.json\n");
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
