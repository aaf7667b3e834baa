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
    providers.push_back(addClipStage("wave", 1.0f, {IKEffectorType::RightHand, IKEffectorType::LeftHand}));
    providers.push_back(addClipStage("wave", 0.6f, {IKEffectorType::RightHand, IKEffectorType::LeftHand},
                                     true, ik2));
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
  const float apart = glm::distance(level.dragged->bone()->position(),
                                    level.dragged->controlPoint->position());
  if (i > 60 && (travelled < 1e-3f || apart > 0.05f)) state.SkipWithError("the limb did not follow");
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
