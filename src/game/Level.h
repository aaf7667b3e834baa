#pragma once
// Base of the component on a level template's root: finish, skip, restart and cancel hooks and
// the interceptors that extra level packs install.

#include <functional>
#include <memory>
#include <string>

#include "game/SpecialLevelPackManager.h"
#include "game/UnlockableItemModel.h"
#include "platform/core/Engine.h"

namespace game {

class Level : public platform::Component {
  MARIONETTE_COMPONENT(Level, platform::Component)
 public:
  static constexpr const char* FAILURE_REASON = "Level failed";

  bool finished = false;
  platform::Ref<SpecialLevelPackManager> specialLevelPackManager;
  bool isSpecialLevel = false;
  std::string specialLevelPackName;
  // 1-based position of the template in the list that owns it.
  int levelIndex = 0;
  std::shared_ptr<UnlockableItemModel> unlockableItem;
  // Set at run time (on templates by pack managers); instances get them from the game manager.
  std::function<void()> willInterceptRestart;
  std::function<void()> willInterceptCompletion;

  virtual bool shouldLevelBeSkipped() { return false; }
  virtual void startLevel() {}
  virtual void handleSkip() {}
  virtual bool isFinished() { return finished; }
  // Marks the level finished; the completion cut scene tells the game manager afterwards.
  virtual bool finishLevelWithSuccess();
  // Marks the level finished and reports the failure to the game manager.
  virtual bool finishLevelWithFailure();
  virtual void handleFinished() {}
  virtual bool canRestartLevel() { return true; }
  virtual void cancel() {}

  void forceFinishWithFailure() { finishLevelWithFailure(); }

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<Level>& b);

 protected:
  // Creation hook; subclasses extend it and call it first.
  void awake() override {}
};

}  // namespace game
