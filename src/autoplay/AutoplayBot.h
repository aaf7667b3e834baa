#pragma once
// A player made of code: once a frame it looks at what is on the screen and decides what the
// finger does next. Buttons are clicked at their screen rectangles; guide points are dragged
// from their markers toward the goals their progress records hold, all through the scripted
// input backend, so the game sees the same touches a player would make.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Engine;
class Transform;
class ScriptedInputBackend;
class SceneObject;
}  // namespace platform

namespace game {

class CrossLineProgressProvider;
class GuidePoint;
class Pimple;
class Level;
class SpeechCutScene;
class UIStore;

class AutoplayBot {
 public:
  struct Result {
    // The pack of a pack level (its levelIndex is then its position in the pack), empty for the
    // main list.
    std::string pack;
    int levelIndex = 0;
    bool solved = false;
    long frames = 0;
    std::string reason;
  };
  // How a result is named in the log: "level 3", "pack LovePoses level 2" or
  // "challenge Crate round 4".
  static std::string describe(const Result& r);

  // Uses the engine's InputSystem; a backend that is not scripted is replaced by a scripted one.
  explicit AutoplayBot(platform::Engine& engine, long maxFramesPerLevel = 3600);

  // Decides this frame's input; call once before each frame.
  void beforeFrame();
  // Every level of the list has been played once.
  bool done() const { return done_; }
  const std::vector<Result>& results() const { return results_; }
  // The results of main-list levels, which levelsToPlay counts.
  int mainLevelResults() const;
  // VIP rewards the bot claimed through the test advert.
  int rewardsClaimed() const { return rewardsClaimed_; }
  // Called as each level is decided, the completion screen of a solved level being up.
  std::function<void(const Result&)> onResult;
  // Stops after this many levels (default: the length of the active list).
  int levelsToPlay = 0;
  // Whether to press continue on the completion screen of the last level played.
  bool continueAfterLast = false;
  // Play the main list (else start with the packs at once).
  bool playMainLevels = true;
  // After the main list: open the store and play every pack's levels, then buy the love
  // story's items and play its chapters.
  bool playPacks = false;

  // The frame's input: a tap on a scene object's screen rectangle (a button), pressed now and
  // released on the next frame. False when it has no rectangle on the screen.
  bool click(platform::SceneObject& button);

 private:
  enum class Drag { None, Holding };
  void report(bool solved, const std::string& reason);
  // The pack phase: what to press on the store, the story shop and between pack levels. True
  // when it acted (or is waiting for something) this frame.
  bool playPackStep();
  bool playChallengeStep(UIStore& store);
  void startPackPhase();
  bool playShop();
  void answerChat(SpeechCutScene& chat);
  void startDrag(GuidePoint& point);
  void continueDrag();
  void endDrag();
  bool goalDelta(GuidePoint& point, platform::vec3& delta) const;
  float stageProgress() const;
  platform::vec3 crossLineDelta(const CrossLineProgressProvider& line,
                                const platform::Transform& limb) const;
  std::vector<Pimple*> pimplesToPop() const;
  bool screenOf(platform::vec3 world, platform::vec2& out) const;

  platform::Engine& engine_;
  platform::ScriptedInputBackend* input_ = nullptr;
  long maxFramesPerLevel_;
  long frame_ = 0;
  int cooldown_ = 0;
  int rewardsClaimed_ = 0;
  int readingFrames_ = 0;
  bool releaseClick_ = false;
  platform::vec2 clickAt_{0.0f};
  bool done_ = false;
  bool doneAfterRelease_ = false;
  std::vector<Result> results_;
  int mainResults_ = 0;
  bool packPhase_ = false;
  size_t packIndex_ = 0;
  std::string levelPack_;

  platform::Ref<Level> level_;
  int levelIndex_ = 0;
  long levelStart_ = 0;
  bool reported_ = false;
  std::map<const GuidePoint*, int> attempts_;

  Drag drag_ = Drag::None;
  platform::Ref<GuidePoint> dragged_;
  platform::vec2 finger_{0.0f};
  int dragFrames_ = 0;
  // Search for points without a goal record: the best finger position found so far.
  platform::vec2 bestFinger_{0.0f};
  float bestProgress_ = 0.0f;
  int direction_ = 0;
  int failedDirections_ = 0;
  float stepPixels_ = 0.0f;
};

}  // namespace game
