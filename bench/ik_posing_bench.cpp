// A frame of a posing level: two bundled mannequins, four IK guide points (one dragged) and
// their goal providers, with the IK solves.
#include <benchmark/benchmark.h>

#include "IKPosingFixture.h"
#include "progress/AndProgressProvider.h"

namespace {

using namespace iktest;

class PosingLevel : public IKPosingFixture {
 public:
  void TestBody() override {}
  void build() {
    SetUp();
    useMannequin();
    second = loadMannequin(levelObject, "Second", vec3(1.5f, 0, 0));
    FullBodyBipedIK* ik2 = second->getComponent<FullBodyBipedIK>();
    providers.push_back(
        addClipStage("wave", 1.0f, {IKEffectorType::RightHand, IKEffectorType::LeftHand}));
    providers.push_back(addClipStage(
        "wave", 0.6f, {IKEffectorType::RightHand, IKEffectorType::LeftHand}, true, ik2));
    // One stage poses both characters: its goal combines one pose provider per character.
    SceneObject* stage = &providers[0]->transform().parent()->sceneObject();
    SceneObject* otherStage = &providers[1]->transform().parent()->sceneObject();
    SceneObject* goals = engine.createObject("Goals", stage);
    composite = goals->addComponent<AndProgressProvider>();
    for (IKProgressProvider* p : providers) {
      p->sceneObject().setParent(goals);
      composite->addProvider(p);
    }
    stage->getComponent<GuideCutScene>()->progressProvider.reset(composite);
    engine.destroyImmediately(otherStage);
    const IKEffectorType kinds[] = {IKEffectorType::RightHand, IKEffectorType::LeftHand};
    for (int c = 0; c < 2; ++c) {
      for (IKEffectorType k : kinds) {
        IKGuidePoint* p = addGuidePoint(k, "Guide " + std::to_string(points.size()));
        if (c == 1) p->ik.reset(ik2);
        points.push_back(p);
      }
    }
    step(8);
    dragged = points[0];
    dragged->handleTouchToggled(dragged->controlPoint->position(), true);
  }
  // Drags the first point back and forth, asks every point and provider for its progress, as
  // the markers and the stage monitor do, and runs the frame.
  void frame(int i) {
    const vec3 delta(0.0f, (i / 30) % 2 == 0 ? 0.005f : -0.005f, 0.0f);
    dragged->handleTouchMoved(dragged->controlPoint->position() + delta, delta);
    for (IKGuidePoint* p : points) benchmark::DoNotOptimize(p->getProgress());
    for (IKProgressProvider* p : providers) benchmark::DoNotOptimize(p->getProgress());
    benchmark::DoNotOptimize(composite->getProgress());
    engine.step();
  }
  SceneObject* second = nullptr;
  std::vector<IKGuidePoint*> points;
  std::vector<IKProgressProvider*> providers;
  IKGuidePoint* dragged = nullptr;
  AndProgressProvider* composite = nullptr;
  FullBodyBipedIK* firstSolver() const { return ik; }
};

void BM_PosingLevelFrame(benchmark::State& state) {
  PosingLevel level;
  level.build();
  for (IKGuidePoint* p : level.points) {
    if (p->orientationProgresses.empty()) state.SkipWithError("a guide point found no goal");
  }
  int i = 0;
  const vec3 start = level.dragged->bone()->position();
  for (auto _ : state) level.frame(i++);
  // A frame that skipped the solve would be cheap and wrong: the dragged hand must have moved
  // with its control point.
  const float travelled = glm::distance(level.dragged->bone()->position(), start);
  const float apart =
      glm::distance(level.dragged->bone()->position(), level.dragged->controlPoint->position());
  if (i > 60 && (travelled < 1e-3f || apart > 0.05f))
    state.SkipWithError("the limb did not follow");
  state.counters["handToControl"] = apart;
}
BENCHMARK(BM_PosingLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The solver share of that frame: the two characters' solves alone.
void BM_PosingLevelSolvesOnly(benchmark::State& state) {
  PosingLevel level;
  level.build();
  FullBodyBipedIK* solvers[] = {level.firstSolver(), level.second->getComponent<FullBodyBipedIK>()};
  for (auto _ : state) {
    for (FullBodyBipedIK* s : solvers) s->solve();
    benchmark::DoNotOptimize(level.dragged->bone()->position());
  }
}
BENCHMARK(BM_PosingLevelSolvesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One mannequin through the component path: the IK system runs FullBodyBipedIK on the bundled
// character. Every iteration puts the bones back in the animated pose (as the animator does each
// frame) and moves the hand and foot targets, so no work can be carried over. Arg 1: the right
// hand's target lies beyond reach, so the pull, the reach and the planted feet all run.
class MannequinIK : public IKPosingFixture {
 public:
  void TestBody() override {}
  void build() {
    SetUp();
    useMannequin();
    // The bones the solver writes: restoring them restores the whole animated pose.
    const BipedReferences& r = ik->references;
    std::vector<Transform*> bones = {
        r.pelvis.get(),        r.neck.get(),         r.head.get(),       r.leftClavicle.get(),
        r.leftUpperArm.get(),  r.leftForearm.get(),  r.leftHand.get(),   r.rightClavicle.get(),
        r.rightUpperArm.get(), r.rightForearm.get(), r.rightHand.get(),  r.leftThigh.get(),
        r.leftCalf.get(),      r.leftFoot.get(),     r.rightThigh.get(), r.rightCalf.get(),
        r.rightFoot.get()};
    for (const auto& b : r.spine) bones.push_back(b.get());
    for (Transform* b : bones) {
      if (b) pose.push_back({b, b->localPosition(), b->localRotation()});
    }
    for (IKEffectorType t : {IKEffectorType::RightHand, IKEffectorType::LeftFoot}) {
      ik->solver.getEffector(t).positionWeight = 1.0f;
    }
    system = engine.service<IKSystem>();
  }
  void reset() {
    for (const Bone& b : pose) {
      b.bone->setLocalPositionAndRotation(b.position, b.rotation);
    }
  }
  struct Bone {
    Transform* bone;
    vec3 position;
    quat rotation;
  };
  FullBodyBipedIK* solver() const { return ik; }
  std::vector<Bone> pose;
  IKSystem* system = nullptr;
};

void BM_MannequinIKComponent(benchmark::State& state) {
  MannequinIK m;
  m.build();
  if (!m.system) state.SkipWithError("no IK system");
  const bool unreachable = state.range(0) != 0;
  IKEffector& hand = m.solver()->solver.getEffector(IKEffectorType::RightHand);
  IKEffector& foot = m.solver()->solver.getEffector(IKEffectorType::LeftFoot);
  const vec3 hand0 = hand.bone->position();
  const vec3 foot0 = foot.bone->position();
  const vec3 handOffset = unreachable ? vec3(0.6f, 0.9f, 0.3f) : vec3(-0.1f, 0.3f, 0.15f);
  int i = 0;
  for (auto _ : state) {
    m.reset();
    const float wobble = 0.01f * static_cast<float>(i++ % 16);
    hand.position = hand0 + handOffset + vec3(0.0f, wobble, 0.0f);
    foot.position = foot0 + vec3(0.0f, 0.05f + wobble, 0.05f);
    m.system->onSolveIK();
    benchmark::DoNotOptimize(hand.bone->position());
  }
  // A solve that did nothing would be cheap and wrong.
  if (glm::distance(hand.bone->position(), hand0) < 0.05f)
    state.SkipWithError("the hand did not move");
}
BENCHMARK(BM_MannequinIKComponent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the figures above spend outside the solve: putting the animated pose back.
void BM_MannequinPoseReset(benchmark::State& state) {
  MannequinIK m;
  m.build();
  IKEffector& hand = m.solver()->solver.getEffector(IKEffectorType::RightHand);
  for (auto _ : state) {
    m.reset();
    benchmark::DoNotOptimize(hand.bone->position());
  }
}
BENCHMARK(BM_MannequinPoseReset)->Unit(benchmark::kMicrosecond);

}  // namespace
