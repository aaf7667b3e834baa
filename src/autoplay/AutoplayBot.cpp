#include "autoplay/AutoplayBot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "components/props/Props.h"
#include "game/ChallengesLevelPackManager.h"
#include "game/CoupleDancingLevelPackManager.h"
#include "game/GameManager.h"
#include "game/LevelDefinition.h"
#include "game/LevelDefinitionList.h"
#include "game/LovePosesLevelPackManager.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/PoleDancingLevelPackManager.h"
#include "game/TestAdvert.h"
#include "game/TransformUtils.h"
#include "game/UIComplete.h"
#include "game/VIPRewardUI.h"
#include "guides/blendshape/BlendShapeGuidePoint.h"
#include "guides/ik/IKGuidePoint.h"
#include "guides/ik/IKMultiGuidePoint.h"
#include "guides/ragdoll/RagdollGuidePoint.h"
#include "meta/ItemUI.h"
#include "meta/MetaCanvas.h"
#include "meta/SpecialLevelPackStorePanel.h"
#include "meta/StorePanels.h"
#include "meta/UIStore.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/path/VertexPath.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "progress/CrossLineProgressProvider.h"
#include "progress/PathProgressProvider.h"
#include "progress/ProgressProvider.h"
#include "progress/ik/IKProgressProvider.h"
#include "progress/physics/CollisionTriggerProgressProvider.h"
#include "story/BlendShapeLevel.h"
#include "story/GuideCutScene.h"
#include "story/crate/CrateChallenge.h"
#include "story/speech/SpeechCutScene.h"
#include "story/stages/LevelCompletionCutScene.h"
#include "ui/BlendShapeGameOverUI.h"
#include "ui/BlendShapeGameplayUI.h"
#include "ui/UIStart.h"

using namespace platform;

namespace game {

namespace {
// A guide point counts as placed below this remaining share of its way; the stages finish
// below 0.2.
constexpr float PLACED = 0.06f;
// World units the control point is asked to travel per frame: slow enough that the leash to
// the bone never holds the finger back.
constexpr float DRAG_SPEED = 0.035f;
constexpr int MAX_DRAG_FRAMES = 240;
constexpr int MAX_ATTEMPTS = 6;
// Frames left for the game after a tap or a release before the bot acts again.
constexpr int SETTLE_FRAMES = 12;
// A head pull moves the shoulders by about two thirds of its own way.
constexpr float INDIRECT_GAIN = 1.5f;
// A point is placed when its bones are this close to the goal (world units).
constexpr float CLOSE = 0.04f;
// How far beyond a finish line a limb is taken, and how far above what stands before it.
constexpr float LINE_MARGIN = 0.25f;
constexpr float LINE_CLEARANCE = 0.15f;
constexpr int READING_FRAMES = 30;

SceneObject* activeChild(UIManager& screen, const char* name) {
  SceneObject* o = screen.sceneObject().findChild(name);
  return o && o->activeInHierarchy() ? o : nullptr;
}

bool pressable(const Button* b) {
  return b && b->sceneObject().activeInHierarchy() && b->interactable();
}

// The packs the store offers, in the order the bot plays them; the love story comes after.
struct StorePack {
  LevelPackSelection tab;
  SpecialLevelPackManager* (*manager)();
};
const StorePack STORE_PACKS[] = {
    {LevelPackSelection::LovePoses,
     [] { return static_cast<SpecialLevelPackManager*>(LovePosesLevelPackManager::Instance); }},
    {LevelPackSelection::PoleDancing,
     [] { return static_cast<SpecialLevelPackManager*>(PoleDancingLevelPackManager::Instance); }},
    {LevelPackSelection::CoupleDancing,
     [] { return static_cast<SpecialLevelPackManager*>(CoupleDancingLevelPackManager::Instance); }},
};
constexpr size_t STORE_PACK_COUNT = sizeof(STORE_PACKS) / sizeof(STORE_PACKS[0]);
// After the packs: the love story, then the crate challenge from the store's challenges tab.
constexpr size_t LOVE_STORY_STEP = STORE_PACK_COUNT;
constexpr size_t CHALLENGE_STEP = STORE_PACK_COUNT + 1;

bool packFinished(const SpecialLevelPackManager* m) {
  return !m || m->definitionCount() == 0 || m->currentLevelIndex >= m->definitionCount();
}

bool crateChallengeLeft() {
  const ChallengesLevelPackManager* m = ChallengesLevelPackManager::Instance;
  return m && !m->isCrateChallengeFinished();
}
}  // namespace

AutoplayBot::AutoplayBot(Engine& engine, long maxFramesPerLevel)
    : engine_(engine), maxFramesPerLevel_(maxFramesPerLevel) {
  if (auto* system = engine.service<InputSystem>()) {
    input_ = dynamic_cast<ScriptedInputBackend*>(&system->backend());
    if (!input_) {
      auto scripted = std::make_unique<ScriptedInputBackend>(system->screenSize());
      input_ = scripted.get();
      system->setBackend(std::move(scripted));
    }
  }
}

bool AutoplayBot::screenOf(vec3 world, vec2& out) const {
  Camera* camera = Camera::main(engine_);
  if (!camera) return false;
  const vec3 s = camera->worldToScreenPoint(world);
  if (s.z <= 0.0f) return false;
  out = vec2(s.x, s.y);
  return true;
}

std::string AutoplayBot::describe(const Result& r) {
  const std::string n = std::to_string(r.levelIndex);
  if (r.pack.empty()) return "level " + n;
  if (r.pack == ChallengesLevelPackManager::CrateChallengePackName ||
      r.pack == ChallengesLevelPackManager::SquidChallengePackName)
    return "challenge " + r.pack + " round " + n;
  return "pack " + r.pack + " level " + n;
}

int AutoplayBot::mainLevelResults() const {
  int n = 0;
  for (const Result& r : results_) n += r.pack.empty() ? 1 : 0;
  return n;
}

bool AutoplayBot::click(SceneObject& button) {
  auto* rect = button.getComponent<RectTransform>();
  if (!rect || !input_) return false;
  const vec4 r = rect->screenRect();
  if (r.z <= 0.0f || r.w <= 0.0f) return false;
  clickAt_ = vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
  input_->press(clickAt_);
  releaseClick_ = true;
  return true;
}

void AutoplayBot::report(bool solved, const std::string& reason) {
  Result r;
  r.pack = levelPack_;
  r.levelIndex = levelIndex_;
  if (levelPack_.empty()) ++mainResults_;
  r.solved = solved;
  r.frames = frame_ - levelStart_;
  r.reason = reason;
  reported_ = true;
  results_.push_back(r);
  if (onResult) onResult(r);
}

float AutoplayBot::stageProgress() const {
  auto* story = dynamic_cast<BlendShapeLevel*>(level_.get());
  auto* stage = story ? dynamic_cast<GuideCutScene*>(story->currentCutScene.get()) : nullptr;
  ProgressProvider* provider = stage ? stage->progressProvider.get() : nullptr;
  return provider ? provider->getProgress() : 0.0f;  // nothing left to pose
}

// Where the goal wants the dragged bones, relative to where they are: read from the progress
// records the guide point shares with its stage.
bool AutoplayBot::goalDelta(GuidePoint& point, vec3& delta) const {
  // A blend-shape point knows where its lines reach their targets.
  if (auto* shape = dynamic_cast<BlendShapeGuidePoint*>(&point)) {
    if (!shape->controlPoint) return false;
    delta = shape->solutionWorldPosition() - shape->controlPoint->position();
    return true;
  }
  // A body dragged along a path: a little way ahead along it, toward the path's last point and
  // on past it.
  auto* ragdollPoint = dynamic_cast<RagdollGuidePoint*>(&point);
  if (auto* along = ragdollPoint ? dynamic_cast<RagdollPathProgressProviderBehavior*>(
                                       ragdollPoint->progressBehavior.get())
                                 : nullptr) {
    PathProgressProvider* provider = along->progressProvider.get();
    if (provider && !provider->path()) provider->takePath();
    Transform* moved = provider ? provider->movedObject.get() : nullptr;
    if (!moved || !provider->path() || !ragdollPoint->controlPoint) return false;
    const VertexPath& way = *provider->path();
    const float at = way.closestDistanceAlongPath(moved->position()) + 0.3f;
    const float end = way.length();
    const vec3 goal =
        way.pointAtDistance(std::min(at, end), EndOfPathInstruction::Stop) +
        way.directionAtDistance(end, EndOfPathInstruction::Stop) * std::max(at - end, 0.0f);
    delta = goal - moved->position();
    return true;
  }
  // A limb dragged into a zone: toward the middle of the zone.
  if (auto* ragdoll = dynamic_cast<RagdollGuidePoint*>(&point)) {
    auto* behaviour =
        dynamic_cast<RagdollCollisionProgressProviderBehavior*>(ragdoll->progressBehavior.get());
    auto* provider = behaviour ? behaviour->collisionTriggerProgressProvider.get() : nullptr;
    auto* zone = provider ? provider->sceneObject().getComponent<Collider>() : nullptr;
    if (!zone || !ragdoll->controlPoint) return false;
    delta = zone->bounds().center - ragdoll->controlPoint->position();
    return true;
  }
  auto* story = dynamic_cast<BlendShapeLevel*>(level_.get());
  auto* stage = story ? dynamic_cast<GuideCutScene*>(story->currentCutScene.get()) : nullptr;
  // A finish line: the limb the line watches goes beyond it, over whatever stands in between;
  // every other point is where it should be.
  if (auto* line = stage ? dynamic_cast<CrossLineProgressProvider*>(stage->progressProvider.get())
                         : nullptr) {
    auto* limb = dynamic_cast<IKGuidePoint*>(&point);
    if (!limb || !limb->bone() || !line->movedObject) return false;
    delta = vec3(0.0f);
    if (limb->bone() != line->movedObject.get()) return true;
    delta = crossLineDelta(*line, *limb->bone());
    return true;
  }
  if (auto* limb = dynamic_cast<IKGuidePoint*>(&point)) {
    if (limb->orientationProgresses.empty() || !limb->bone()) return false;
    delta = limb->getTargetPosition() - limb->bone()->position();
    return true;
  }
  if (auto* both = dynamic_cast<IKMultiGuidePoint*>(&point)) {
    const auto effectors = both->effectors();
    vec3 sum(0.0f);
    int n = 0;
    for (size_t k = 0; k < both->orientationProgresses.size() && k < effectors.size(); ++k) {
      if (both->orientationProgresses[k].empty() || !effectors[k] || !effectors[k]->bone) continue;
      const auto& record = both->orientationProgresses[k].front();
      sum += record->getTargetPosition() - effectors[k]->bone->position();
      ++n;
    }
    if (n == 0) return false;
    delta = sum / static_cast<float>(n);
    return true;
  }
  // A point without records of its own (a head point) moves what its stage measures only part
  // of the way it moves itself: follow the stage's records with a gain.
  auto* provider =
      stage ? dynamic_cast<IKProgressProvider*>(stage->progressProvider.get()) : nullptr;
  if (!provider || provider->orientationProgreses.empty()) return false;
  vec3 sum(0.0f);
  int n = 0;
  for (const auto& record : provider->orientationProgreses) {
    if (!record || !record->boneTransform) continue;
    sum += record->getTargetPosition() - record->boneTransform->position();
    ++n;
  }
  if (n == 0) return false;
  delta = sum * (INDIRECT_GAIN / static_cast<float>(n));
  return true;
}

vec3 AutoplayBot::crossLineDelta(const CrossLineProgressProvider& line,
                                 const Transform& limb) const {
  const int axis = static_cast<int>(line.axis);
  const float sign = line.mustBeGreaterThan ? 1.0f : -1.0f;
  const vec3 at = limb.position();
  // Whatever stands between the limb and the line (the crates of a challenge) is stepped over:
  // first up above its top, then across.
  float top = -1e9f, far = -1e9f;
  if (auto* crates = dynamic_cast<CrateChallengeLevel*>(level_.get())) {
    for (const auto& crate : crates->allCrates) {
      auto* box = crate ? crate->sceneObject().getComponent<Collider>() : nullptr;
      if (!box) continue;
      const Bounds b = box->bounds();
      top = std::max(top, b.max().y);
      far = std::max(far, sign > 0.0f ? b.max()[axis] : -b.min()[axis]);
    }
  }
  vec3 delta(0.0f);
  const float clearance = top + LINE_CLEARANCE * std::max(1.0f, top);
  if (top > -1e9f && sign * at[axis] < far && at.y < clearance) {
    delta.y = clearance + LINE_CLEARANCE - at.y;
    return delta;
  }
  delta[axis] = line.threshold + sign * LINE_MARGIN - at[axis];
  if (sign * delta[axis] < 0.0f) delta[axis] = 0.0f;  // already beyond: stay
  return delta;
}

std::vector<Pimple*> AutoplayBot::pimplesToPop() const {
  std::vector<Pimple*> out;
  if (!level_) return out;
  for (Pimple* p : level_->sceneObject().getComponentsInChildren<Pimple>(false)) {
    if (!p->activated && p->isActiveAndEnabled()) out.push_back(p);
  }
  return out;
}

void AutoplayBot::startDrag(GuidePoint& point) {
  vec2 at;
  if (!point.controlPoint || !screenOf(point.controlPoint->position(), at)) {
    if (std::getenv("MARIONETTE_AUTOPLAY_TRACE")) {
      std::fprintf(stderr, "autoplay: %s is not on the screen\n",
                   point.sceneObject().name().c_str());
    }
    ++attempts_[&point];
    return;
  }
  ++attempts_[&point];
  dragged_ = &point;
  drag_ = Drag::Holding;
  dragFrames_ = 0;
  finger_ = at;
  bestFinger_ = at;
  bestProgress_ = stageProgress();
  direction_ = 0;
  failedDirections_ = 0;
  stepPixels_ = 14.0f;
  input_->press(finger_);
}

void AutoplayBot::endDrag() {
  if (std::getenv("MARIONETTE_AUTOPLAY_TRACE") && dragged_) {
    vec3 d(0.0f);
    goalDelta(*dragged_, d);
    std::fprintf(
        stderr,
        "autoplay: release %s after %d frames: point %.3f stage %.3f goal off %.3f %.3f %.3f\n",
        dragged_->sceneObject().name().c_str(), dragFrames_,
        static_cast<double>(dragged_->getProgress()), static_cast<double>(stageProgress()),
        static_cast<double>(d.x), static_cast<double>(d.y), static_cast<double>(d.z));
  }
  if (input_) input_->release(finger_);
  drag_ = Drag::None;
  dragged_ = nullptr;
  cooldown_ = SETTLE_FRAMES;
}

void AutoplayBot::continueDrag() {
  GuidePoint* point = dragged_.get();
  ++dragFrames_;
  if (!point || !point->sceneObject().activeInHierarchy() || dragFrames_ > MAX_DRAG_FRAMES) {
    endDrag();
    return;
  }
  vec3 delta;
  if (goalDelta(*point, delta)) {
    const bool shape = dynamic_cast<BlendShapeGuidePoint*>(point) != nullptr;
    if ((shape && point->getProgress() < PLACED * 0.5f) ||
        (!shape && glm::length(delta) < CLOSE &&
         (point->getProgress() < PLACED || stageProgress() < PLACED))) {
      endDrag();
      return;
    }
    const float len = glm::length(delta);
    const vec3 move = len > DRAG_SPEED ? delta * (DRAG_SPEED / len) : delta;
    vec2 to;
    if (screenOf(point->controlPoint->position() + move, to)) {
      // The finger moves by the screen image of the step, from where it is now.
      vec2 from;
      if (screenOf(point->controlPoint->position(), from)) finger_ += to - from;
      input_->move(finger_);
    }
    return;
  }
  // No goal record (a head point): climb the stage's own measure, one trial move a frame.
  const float now = stageProgress();
  if (now < PLACED * 2.0f) {
    endDrag();
    return;
  }
  if (dragFrames_ > 1) {
    if (now < bestProgress_ - 1e-4f) {
      bestProgress_ = now;
      bestFinger_ = finger_;
      failedDirections_ = 0;
    } else {
      direction_ = (direction_ + 1) % 8;
      if (++failedDirections_ >= 8) {
        failedDirections_ = 0;
        stepPixels_ *= 0.5f;
        if (stepPixels_ < 1.0f) {
          endDrag();
          return;
        }
      }
    }
  }
  static const vec2 directions[8] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                     {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
  finger_ = bestFinger_ + directions[direction_] * stepPixels_;
  input_->move(finger_);
}

// Her answer is read off the level's own chat: the button whose answer is not marked wrong.
void AutoplayBot::answerChat(SpeechCutScene& chat) {
  if (!chat.isWaitingForAnswer()) {
    readingFrames_ = 0;
    return;
  }
  // A player reads the answers before tapping one.
  if (++readingFrames_ < READING_FRAMES) return;
  readingFrames_ = 0;
  SpeechBubble* top = chat.answerFor(0);
  const bool topIsRight = top && !top->failWhenSelected;
  Button* button = topIsRight ? chat.topSelectionButton.get() : chat.bottomSelectionButton.get();
  if (button) click(button->sceneObject());
}

void AutoplayBot::beforeFrame() {
  ++frame_;
  if (done_ || !input_) return;
  if (releaseClick_) {
    input_->release(clickAt_);
    releaseClick_ = false;
    cooldown_ = SETTLE_FRAMES;
    done_ = doneAfterRelease_;
    return;
  }
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  if (levelsToPlay <= 0) levelsToPlay = gm->getMaxLevelIndex();

  Level* loaded = gm->level.get();
  if (loaded && loaded != level_.get()) {
    // The game steps over a level whose file is broken without loading anything: such a level
    // is reported here, or a run over it would look clean.
    for (int skipped = levelIndex_ + 1; levelPack_.empty() && !loaded->isSpecialLevel &&
                                        levelIndex_ > 0 && skipped < gm->levelIndex;
         ++skipped) {
      LevelDefinition* d = gm->levels ? gm->levels->getLevelDefinition(skipped) : nullptr;
      if (!d || !d->isBroken()) continue;
      levelIndex_ = skipped;
      report(false, "broken level");
    }
    level_ = loaded;
    levelPack_ = loaded->isSpecialLevel ? loaded->specialLevelPackName : std::string();
    levelIndex_ = loaded->isSpecialLevel ? loaded->levelIndex : gm->levelIndex;
    levelStart_ = frame_;
    reported_ = false;
    attempts_.clear();
    if (drag_ != Drag::None) endDrag();
  }
  // The last crate round leads back to the main list: the run ends there.
  if (packIndex_ == CHALLENGE_STEP && !crateChallengeLeft() && loaded && !loaded->isSpecialLevel &&
      !dynamic_cast<UIStore*>(gm->ui.get())) {
    if (drag_ != Drag::None) endDrag();
    done_ = true;
    return;
  }
  if (drag_ == Drag::Holding) {
    continueDrag();
    return;
  }
  if (cooldown_ > 0) {
    --cooldown_;
    return;
  }

  // An advert plays to its end before anything else is pressed.
  if (TestAdvert::current(engine_)) return;
  if (!playMainLevels && !packPhase_ && gm->level) startPackPhase();
  if (packPhase_ && playPackStep()) return;
  // Playing the main list, the bot leaves extra content it is shown for the next main level.
  if (!packPhase_) {
    if (auto* store = dynamic_cast<UIStore*>(gm->ui.get())) {
      if (pressable(store->closeButton.get())) click(store->closeButton->sceneObject());
      return;
    }
    auto* shop =
        gm->level ? TransformUtils::find<MetaCanvas>(&gm->level->transform(), 2, false) : nullptr;
    if (shop && !shop->storyStarted && !dynamic_cast<UIStart*>(gm->ui.get()) &&
        shop->exitButtonPanel && shop->exitButtonPanel->activeInHierarchy()) {
      if (auto* exit = TransformUtils::find<Button>(&shop->exitButtonPanel->transform(), 2, false))
        if (pressable(exit)) click(exit->sceneObject());
      return;
    }
  }

  UIManager* ui = gm->ui.get();
  if (ui && dynamic_cast<UIStart*>(ui)) {
    if (SceneObject* b = activeChild(*ui, "StartButton")) click(*b);
    return;
  }
  if (auto* reward = dynamic_cast<VIPRewardUI*>(ui)) {
    // A rewarded advert pays only when watched to the end.
    if (TestAdvert::current(engine_)) return;
    // A full gauge is claimed through the advert; otherwise the bot moves on.
    if (SceneObject* b = activeChild(*ui, "ClaimButton")) {
      if (!reward->advanced && float(engine_.time().time) - reward->startTimestamp > 1.0f &&
          click(*b))
        ++rewardsClaimed_;
      return;
    }
    if (SceneObject* b = activeChild(*ui, "NoThanksButton")) click(*b);
    return;
  }
  if (ui && dynamic_cast<UIComplete*>(ui)) {
    if (!reported_ && level_) report(true, "");
    const bool last = !packPhase_ && mainResults_ >= levelsToPlay;
    if (last && playPacks) {
      startPackPhase();
      return;
    }
    if (last && !continueAfterLast) {
      done_ = true;
      return;
    }
    SceneObject* b = activeChild(*ui, "ContinueButton");
    if (b && click(*b) && last) doneAfterRelease_ = true;
    return;
  }
  if (ui && dynamic_cast<BlendShapeGameOverUI*>(ui)) {
    if (!reported_ && level_) report(false, "the level failed");
    if (SceneObject* b = activeChild(*ui, "SkipButton")) click(*b);
    return;
  }
  if (!level_ || reported_) return;
  if (frame_ - levelStart_ > maxFramesPerLevel_) {
    char why[96];
    std::snprintf(why, sizeof why, "gave up after %ld frames (stage progress %.2f)",
                  maxFramesPerLevel_, static_cast<double>(stageProgress()));
    report(false, why);
    if (packPhase_) {
      // A pack level given up: on to the next pack.
      ++packIndex_;
      startPackPhase();
      return;
    }
    if (mainResults_ >= levelsToPlay) {
      done_ = true;
      return;
    }
    gm->loadNextLevel();
    return;
  }
  if (auto* hud = dynamic_cast<BlendShapeGameplayUI*>(ui)) {
    Button* next = hud->continueButton.get();
    if (next && next->sceneObject().activeInHierarchy()) {
      click(next->sceneObject());
      return;
    }
  }
  auto* story = dynamic_cast<BlendShapeLevel*>(level_.get());
  if (!story) return;
  if (playShop()) return;
  // Solved once the last stage runs: the pose is on the screen, the celebration about to start.
  if (dynamic_cast<LevelCompletionCutScene*>(story->currentCutScene.get())) {
    report(true, "");
    return;
  }
  if (auto* chat = dynamic_cast<SpeechCutScene*>(story->currentCutScene.get())) {
    answerChat(*chat);
    return;
  }
  // Spots that pop when touched are tapped one by one where they show on the screen.
  for (Pimple* p : pimplesToPop()) {
    vec2 at;
    if (!screenOf(p->transform().position(), at)) continue;
    clickAt_ = at;
    input_->press(clickAt_);
    releaseClick_ = true;
    return;
  }
  for (const auto& ref : std::vector(story->guidePoints)) {
    GuidePoint* p = ref.get();
    if (!p || !p->isActiveAndEnabled() || !p->initialized || p->isTouchDown) continue;
    if (attempts_[p] >= MAX_ATTEMPTS) continue;
    vec3 delta;
    // A face line is judged by its own measure: close on the screen can still be a weak smile.
    const bool placed = dynamic_cast<BlendShapeGuidePoint*>(p) ? p->getProgress() < PLACED
                        : goalDelta(*p, delta)                 ? glm::length(delta) < CLOSE
                                                               : stageProgress() < PLACED;
    if (placed) continue;
    startDrag(*p);
    return;
  }
}

void AutoplayBot::startPackPhase() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  packPhase_ = true;
  if (packIndex_ < STORE_PACK_COUNT) {
    // The store button of the gameplay screen, pressed on the pack's tab.
    if (auto* store = dynamic_cast<StoreScreen*>(gm->showStoreUi()))
      store->setLevelPackSelection(STORE_PACKS[packIndex_].tab);
  } else if (packIndex_ == LOVE_STORY_STEP && LoveStoryLevelPackManager::Instance &&
             !packFinished(LoveStoryLevelPackManager::Instance)) {
    // The story button.
    LoveStoryLevelPackManager::Instance->loadLatestLevel();
  } else if (packIndex_ <= CHALLENGE_STEP && crateChallengeLeft()) {
    packIndex_ = CHALLENGE_STEP;
    if (auto* store = dynamic_cast<StoreScreen*>(gm->showStoreUi()))
      store->setLevelPackSelection(LevelPackSelection::Challenges);
  } else {
    done_ = true;
  }
  cooldown_ = SETTLE_FRAMES;
}

bool AutoplayBot::playPackStep() {
  GameManager* gm = GameManager::Instance;
  auto* store = dynamic_cast<UIStore*>(gm->ui.get());
  if (!store) return false;
  // The store opens after a pack's last reached level: claim more, play on, or go to the next.
  if (packIndex_ == CHALLENGE_STEP) return playChallengeStep(*store);
  if (packIndex_ >= STORE_PACK_COUNT) {
    packIndex_ = LOVE_STORY_STEP;
    if (packFinished(LoveStoryLevelPackManager::Instance)) {
      // The store is open already: on to its challenges tab.
      packIndex_ = CHALLENGE_STEP;
      return playChallengeStep(*store);
    }
    startPackPhase();
    return true;
  }
  const StorePack& pack = STORE_PACKS[packIndex_];
  SpecialLevelPackManager* manager = pack.manager();
  if (std::getenv("MARIONETTE_AUTOPLAY_TRACE")) {
    std::fprintf(stderr, "autoplay: store on tab %d, pack %zu reached %d of %d unlocked %d\n",
                 int(store->openedTab()), packIndex_, manager ? manager->currentLevelIndex : -1,
                 manager ? manager->definitionCount() : -1,
                 manager ? manager->claimedLevelIndex : -1);
  }
  if (packFinished(manager)) {
    ++packIndex_;
    if (packIndex_ >= STORE_PACK_COUNT) {
      startPackPhase();
      return true;
    }
    if (ExpandableTabButton* tab = store->tabButtonFor(STORE_PACKS[packIndex_].tab)) {
      if (tab->button && click(tab->button->sceneObject())) return true;
    }
    startPackPhase();
    return true;
  }
  if (store->openedTab() != pack.tab) {
    ExpandableTabButton* tab = store->tabButtonFor(pack.tab);
    if (tab && tab->button && tab->sceneObject().activeInHierarchy()) {
      click(tab->button->sceneObject());
    } else {
      ++packIndex_;  // the store does not show this pack
    }
    return true;
  }
  auto* panel = dynamic_cast<SpecialLevelPackStorePanel*>(store->panelFor(pack.tab));
  if (!panel) {
    ++packIndex_;
    return true;
  }
  if (pressable(panel->claimButton.get())) {
    click(panel->claimButton->sceneObject());
  } else if (pressable(panel->playButton.get())) {
    click(panel->playButton->sceneObject());
  } else {
    // Nothing to claim or play (no advert ready): leave the pack.
    ++packIndex_;
  }
  return true;
}

// The challenges tab: unlock the crate challenge through its advert when locked, then play the
// next round. Each win leads straight to the next round, the last back to the main list.
bool AutoplayBot::playChallengeStep(UIStore& store) {
  ChallengesLevelPackManager* m = ChallengesLevelPackManager::Instance;
  if (!m || m->isCrateChallengeFinished()) {
    if (pressable(store.closeButton.get())) {
      click(store.closeButton->sceneObject());
    } else {
      done_ = true;
    }
    return true;
  }
  if (store.openedTab() != LevelPackSelection::Challenges) {
    ExpandableTabButton* tab = store.tabButtonFor(LevelPackSelection::Challenges);
    if (tab && tab->button && tab->sceneObject().activeInHierarchy()) {
      click(tab->button->sceneObject());
    } else {
      done_ = true;  // the store does not show the challenges
    }
    return true;
  }
  auto* panel = dynamic_cast<ChallengesPanel*>(store.panelFor(LevelPackSelection::Challenges));
  if (panel && pressable(panel->claimButton.get())) {
    click(panel->claimButton->sceneObject());
  } else if (panel && pressable(panel->playButton.get())) {
    click(panel->playButton->sceneObject());
  } else {
    // Said, or a run that never reached the challenge would look clean.
    levelPack_ = ChallengesLevelPackManager::CrateChallengePackName;
    levelIndex_ = m->numberOfCompletedCrateLevels + 1;
    report(false, "the challenges tab offers neither unlock nor play");
    done_ = true;
  }
  return true;
}

// A story chapter opens on its shop: buy every item, by coins or by advert, earning coins by
// advert when short, then start the story.
bool AutoplayBot::playShop() {
  auto* canvas = TransformUtils::find<MetaCanvas>(&level_->transform(), 2, false);
  if (!canvas || canvas->storyStarted) return false;
  for (const auto& ref : canvas->itemuis) {
    ItemUI* card = ref.get();
    const ItemModel* item = card ? card->getItemModel() : nullptr;
    if (!item || item->DidPurchaseItem || card->isSkip) continue;
    const bool buyable =
        (card->itemAvailableWithCoin && card->itemAvailableWithCoin->activeInHierarchy()) ||
        (card->itemAvailableWithRV && card->itemAvailableWithRV->activeInHierarchy());
    if (buyable && card->purchaseButton) {
      click(card->purchaseButton->sceneObject());
    } else if (pressable(canvas->gemButton.get())) {
      click(canvas->gemButton->sceneObject());
    } else if (canvas->gemButton && canvas->gemButton->sceneObject().activeInHierarchy()) {
      // Coins granted: the chapter is loading again with the new balance.
    } else {
      report(false, "cannot pay for the story's items");
      done_ = true;
    }
    return true;
  }
  if (pressable(canvas->playButton.get())) click(canvas->playButton->sceneObject());
  return true;
}

}  // namespace game
