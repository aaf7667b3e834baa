#pragma once
// The spine of the game: owns the player's level counter, chooses the active level list, loads
// and unloads level instances, owns the current screen, and turns level outcomes into screen
// changes, counter updates and analytics events.

#include <string>
#include <vector>

#include "game/AnalyticsHelper.h"
#include "game/InternetRequiredUI.h"
#include "game/Level.h"
#include "game/LevelDefinitionList.h"
#include "game/Singleton.h"
#include "game/UIComplete.h"
#include "game/UIManager.h"
#include "game/UIModalTextDialog.h"
#include "game/UITransition.h"
#include "game/VIPRewardUI.h"

namespace game {

class GameManager : public platform::Component, public Singleton<GameManager> {
  MARIONETTE_COMPONENT(GameManager, platform::Component)
 public:
  static constexpr const char* LEVEL_INDEX_KEY = "LevelIndex";
  // Level counters stored before the first-launch flag existed are capped here.
  static constexpr int MIGRATION_LEVEL_CAP = 68;

  platform::Ref<InternetRequiredUI> internetRequiredUI;
  platform::Ref<UIManager> productionDebugConsole;
  platform::Ref<VIPRewardUI> rewardUiTemplate;
  platform::Ref<UIManager> specialLevelAdUI;
  platform::Ref<UIManager> gameStartUiTemplate;
  platform::Ref<UIComplete> gameCompleteUiTemplate;
  platform::Ref<UIManager> gameOverUiTemplate;
  platform::Ref<UIManager> gameplayUiTemplate;
  platform::Ref<UITransition> gameTransition;
  platform::Ref<UIManager> storeUiTemplate;
  platform::Ref<UIModalTextDialog> modalTextDialogTemplate;
  platform::Ref<UIManager> settingsDialogTemplate;
  platform::Ref<UIModalTextDialog> modal;
  platform::Ref<UIManager> settingsDialog;
  platform::Ref<UIManager> ui;
  platform::Ref<Level> level;
  int levelIndex = 1;
  int previouslyLoadedLevelIndex = 0;
  bool loadLevelOnStart = true;
  int numberOfLevelFailsInARow = 0;
  int numberOfLevelSuccessesInARow = 0;
  std::string gameName;
  bool showStartUIWhenLevelLoads = true;
  bool multiTouchEnabled = false;
  std::vector<platform::Ref<AnalyticsHelper>> analyticsHelpers;
  bool supportMultiTouch = false;
  platform::Ref<LevelDefinitionList> levelsAcompatibilityV0;
  platform::Ref<LevelDefinitionList> levelsBcompatibilityV0;
  platform::Ref<LevelDefinitionList> levelsAcompatibilityV1;
  platform::Ref<LevelDefinitionList> levelsBcompatibilityV1;
  platform::Ref<LevelDefinitionList> levelsA;
  platform::Ref<LevelDefinitionList> levelsB;
  platform::Ref<LevelDefinitionList> levels;
  platform::Ref<LevelDefinitionList> blackLevels;
  platform::Color gameOpenTransitionColor{0.0f, 0.0f, 0.0f, 1.0f};
  platform::Ref<platform::SceneObject> crossPromo;
  bool isLoadingFished = false;
  int indexToStartShowingStoreButton = 5;
  bool requireAdWhenNavigatingToNextLevel = false;
  bool wasLevelIndexDecrementedSinceLastIncrement = false;

  // ---- accessors ----
  int getLevelIndex() const { return levelIndex; }
  void setLevelIndex(int index) { levelIndex = index; }
  int getMaxLevelIndex() const { return maxLevelIndex_; }
  Level* getLoadedLevel() const { return level.get(); }
  UIManager* getUi() const { return ui.get(); }
  bool isSpecialLevelLoaded() const;
  std::string getSpecialLevelPackName() const;
  bool isReviewLevel() const;

  // ---- level life cycle ----
  void refreshLevels();
  // optionalLevelIndex below 0 means none. Throws when a level is already loaded, and when
  // neither the index nor level 1 has a template.
  void loadLevel(Level* optionalLevelTemplate, int optionalLevelIndex);
  void unloadLevel();
  void loadGameplay();
  UIManager* showGameplayUi();
  platform::Sequence reloadLevel(platform::Ref<Level> optionalLevelTemplate = {});
  platform::Sequence reloadLevel(int optionalLevelIndex);
  platform::Sequence debugLoadLevel(int index);
  platform::Sequence doShowLevelComplete();

  // ---- outcome handlers ----
  void handleLevelStarted();
  void handleLevelComplete();
  void handleLevelFailed(const std::string& reason);
  void handleLevelSkipped();
  void handleRestartGame(bool issueRestartAnalyticsEvent, bool allowShowingAd);
  void handleResetGame();
  void handleAdvanceStore();
  void transitionToNextLevel(bool shouldTransition, bool showAd, Level* optionalLevelTemplate);
  void handleAdvanceLevel(bool shouldTransition, bool shouldIncrementLevelIndex,
                          bool allowShowingRewadUi, bool showAd);
  bool incrementLevelIndex();
  bool decrementLevelIndex();
  void loadNextLevel();
  void loadPrevLevel();

  // ---- screens ----
  UIManager* showStoreUi();
  VIPRewardUI* showRewardUi();
  UIManager* showSpecialLevelPackAdUi();
  InternetRequiredUI* showInternetRequiredUI();
  void showProductionDebugConsole();
  // One modal at a time: opening one hides the one open before.
  UIModalTextDialog* showModalTextDialogUi(const std::string& title, const std::string& message,
                                           bool success);
  void hideModal();
  void hideModalById(const std::string& id);
  // The settings dialog over the current screen; a second request while it is open does nothing.
  UIManager* showSettingsDialog();

  // ---- analytics ----
  void issueLevelStartedAnalyticsEvent();
  void issueLevelCompletedAnalyticsEvent();
  void issueLevelSkippedAnalyticsEvent();
  // A restart that reloads reports the level as already gone (special flag, pack and index
  // cleared), though the reload now waits behind the transition's overlay.
  void issueLevelRestartdAnalyticsEvent(bool levelBeingReloaded = false);
  void issueLevelFailedAnalyticsEvent(const std::string& reason);
  void issueExcessiveFailuresInARowAnalyticsEvent();

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<GameManager>& b);

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void hideCurrentScreen();
  void destroyCurrentScreenAtOnce();
  // Instantiates a screen template under the scene root; none (and an error) when it is missing.
  template <class T>
  T* instantiateScreen(const platform::Ref<T>& tmpl, const char* fieldName);
  void runTransition(const std::function<platform::Sequence()>& action,
                     const platform::Color* color = nullptr, const float* inDuration = nullptr);
  struct EventContext {
    bool isSpecial = false;
    std::string packName;
    int specialIndex = 0;
  };
  EventContext eventContext() const;
  void logEvent(const char* what, const EventContext& c);
  void savePreferences(bool flush);

  int maxLevelIndex_ = 0;
};

}  // namespace game
