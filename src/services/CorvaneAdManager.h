/*
 * Splits adverts between one manager, reached through its singleton slot, and small components
 * that each do a single job. The manager keeps the pacing values, placement names and screen
 * templates, and holds the interstitial and rewarded components by Ref. Those two carry their own
 * delay and retry count, and the rewarded one also stores the listeners of its caller.
 * ShowInterstitialAd and TriggerEventOnRv act from onEnable, so switching their object on is the
 * request. The visitFields and registerOperations tables give fields and methods text names, which
 * must stay in step with whatever refers to them by name.
 */
#pragma once
// The publisher-side advert layer: pacing parameters from the publisher SDK's remote
// configuration, the internet watch that opens the internet-required screen, mock adverts for
// test builds and advert locks (cool-downs after a rewarded advert). The adverts the player sees
// come through the regional bridge; this layer only paces and locks.

#include <functional>
#include <string>

#include "game/Singleton.h"
#include "game/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EventList.h"

namespace platform {
class Text;
}

namespace game {

// Forward declarations are enough here because the manager holds these types only through Ref;
// code that uses their members needs the full definitions further down.
class CorvaneInterstitialAd;
class CorvaneRewardAd;
class MockAdUI;
class TimeScaleRescueCanvas;

// While one exists on the ad manager's object (or below it), adverts are locked.
class AdLock : public platform::Component {
  MARIONETTE_COMPONENT(AdLock, platform::Component)
 public:
  float life = 0.0f;
  float startTimestamp = 0.0f;

  // The base class visits its own fields first, then this class adds its two. Each string is a key
  // in its own right, so renaming a member does not rename the key.
  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("life", life);
    v("startTimestamp", startTimestamp);
  }

 protected:
  void start() override;

 private:
  platform::Sequence doExpire();
};

class CorvaneAdManager : public platform::Component, public Singleton<CorvaneAdManager> {
  MARIONETTE_COMPONENT(CorvaneAdManager, platform::Component)
 public:
  // The values are written out because a placement can also be given as a plain number, through
  // getPlacementName(int). Inserting an entry in the middle would shift the meaning of numbers
  // already in use.
  enum class RewardAdPlacement {
    VIPLevel = 0,
    VIPProgression = 1,
    LoveLevel = 2,
    PoleDancingLevel = 3,
    SkipLevel = 4,
    GemMiniGame = 5,
    GemStory = 6,
    LoveStory = 7,
    Challenge = 8,
    CoupleDancing = 9,
  };

  static constexpr float PRELOAD_DELAY = 7.0f;
  static constexpr float PRELOAD_RETRY = 3.0f;
  static constexpr float WIFI_CHECK_INTERVAL = 5.0f;
  static constexpr float NAVIGATION_AD_INTERVAL = 40.0f;
  static constexpr float MOCK_AD_DURATION = 2.0f;

  float startTimestamp = 0.0f;
  platform::Ref<CorvaneInterstitialAd> interstitialAd;
  platform::Ref<CorvaneRewardAd> rewardAd;
  float ABlevel = 4.0f;
  float ABcooldown = 20.0f;
  float delayBeforeAllowingFirstInterstitial = 20.0f;
  // The placement names are separate identifiers and cannot be built from the enumerator names:
  // the love level, for instance, uses "Love_Poses_RV". Look them up through getPlacementName
  // rather than composing them.
  std::string endLevelPlacementName = "End_Level_Winnings";
  std::string specialLevelPlacementName_VIPLevel = "VIP_Level_RV";
  std::string specialLevelPlacementName_VIPProgression = "VIP_Progression_RV";
  std::string specialLevelPlacementName_LoveLevel = "Love_Poses_RV";
  std::string specialLevelPlacementName_PoleLevel = "Pool_Dancing_RV";
  std::string skipLevelPlacementName = "Skip_Level";
  std::string gemMiniGamePlacementName = "Gem_Mini_Game";
  std::string gemStoryPlacementName = "Gem_Story";
  std::string specialLevelPlacementName_LoveStory = "Story_RV";
  std::string specialLevelPlacementName_Challenge = "Challenge_RV";
  std::string specialLevelPlacementName_Dancing = "Couple_Dancing_RV";
  std::string fallbackPlacementName = "Special_level";
  float lastAdTimestamp = 0.0f;
  bool requireAdWhenNavigatingToNextLevel = false;
  platform::Ref<MockAdUI> uiMockAdTemplate;
  platform::Ref<TimeScaleRescueCanvas> timeScaleRescueCanvasTemplate;
  // Starts true, so before the first check the remembered state is "reachable".
  bool wasInternetReachableLastTick = true;

  void PreloadAds();
  bool showInterstitialAd();
  // The enum and string overloads take the same two listeners, by value, so a caller may pass
  // temporaries.
  void showRewardAd(RewardAdPlacement placement, std::function<void()> grantedListener,
                    std::function<void()> closedListener);
  void showRewardAd(const std::string& placementName, std::function<void()> grantedListener,
                    std::function<void()> closedListener);
  std::string getPlacementName(RewardAdPlacement placement) const;
  // A scoped enum does not convert to int by itself, so an enumerator picks the overload above and
  // a bare number picks this one.
  std::string getPlacementName(int placement) const;
  bool isGameJustStarted() const;
  bool isLocked() const;
  bool isOffline() const;
  bool shouldShowAdOnNavigationExitClick() const;
  void showMockAd(const std::string& title, std::function<void()> callback, bool interstitial);
  void createTimeScaleRescueCanvas();
  // Loading a level is treated as a request for an interstitial; the result is that of
  // showInterstitialAd, unchanged.
  bool handleLevelLoaded() { return showInterstitialAd(); }
  // This call and hideAds have empty bodies, so they change nothing on screen. The banner is
  // opened and closed by TarnManager's ShowAdBanner and HideAdBanner.
  void showBannerAd() {}
  void hideAds() {}
  float getABcooldown() const { return ABcooldown; }
  float getABlevel() const { return ABlevel; }
  // False when the remote configuration switched pacing off (a timer of 0 or less).
  bool isPacingOn() const { return pacingOn_; }

  platform::Sequence monitorWifi();
  platform::Sequence doShowBannerAdWithDelay(float delay);
  // The callback is taken by value and the screen as a Ref because the sequence outlives the call:
  // a reference to the caller's function could dangle during the delay, and the screen may be
  // destroyed meanwhile.
  platform::Sequence doCallbackWithDelay(float delay, std::function<void()> callback,
                                         platform::Ref<MockAdUI> ui);

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  // The singleton slot is taken here and given back in onDestroy; the two calls must stay paired,
  // or the slot would outlive the object.
  void awake() override { claim(this); }
  void start() override;
  void onDestroy() override { release(this); }

 private:
  platform::Sequence doPreloadAfter(float delay);
  float now() const;
  // Pacing counts as on until something clears this flag; outside code can read it only through
  // isPacingOn.
  bool pacingOn_ = true;
};

class CorvaneInterstitialAd : public platform::Component {
  MARIONETTE_COMPONENT(CorvaneInterstitialAd, platform::Component)
 public:
  float delayBetweenAds = 20.0f;
  int retryAttempt = 0;
  std::string placementName;

  void OnInterstitialLoadedEvent();

  // Only the settings are visited. The retry count belongs to the running session and is left out.
  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("delayBetweenAds", delayBetweenAds);
    v("placementName", placementName);
  }
};

class CorvaneRewardAd : public platform::Component {
  MARIONETTE_COMPONENT(CorvaneRewardAd, platform::Component)
 public:
  std::string adUnitId;
  float delayBetweenAds = 20.0f;
  int retryAttempt = 0;
  // There is one slot for each listener, so the component can remember the listeners of one advert
  // at a time.
  std::function<void()> rewardGrantedListener;
  std::function<void()> adClosedListener;

  bool Show(const std::string& placementName, std::function<void()> grantedListener,
            std::function<void()> closedListener);
  // A lock of `delayBetweenAds` seconds; none when pacing is off (a delay of 0 or less).
  void addLock();
  void LoadRewardedAd();
  void OnRewardedVideoAdOpenedEvent();
  void OnRewardedVideoAdClosedEvent();
  void OnRewardedVideoAvailabilityChangedEvent(bool available);
  int loadRequests() const { return loadRequests_; }

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("adUnitId", adUnitId);
    v("delayBetweenAds", delayBetweenAds);
  }

 protected:
  // The first load is requested at start, not at the first Show, so that loading can begin before
  // a player asks for the advert.
  void start() override { LoadRewardedAd(); }

 private:
  int loadRequests_ = 0;
};

class MockAdUI : public UIManager {
  MARIONETTE_COMPONENT(MockAdUI, UIManager)
 public:
  // Static, so the count is shared by every mock advert screen and outlives each of them.
  static int counter;
  float delayBetweenAds = 20.0f;
  platform::Ref<platform::Text> text;
  std::string title;

  void handleClose();

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<MockAdUI>& b) {
    b.add("handleClose", &MockAdUI::handleClose);
  }

 protected:
  void start() override;
};

// Shown while a rewarded advert has frozen the game; its button brings time back.
class TimeScaleRescueCanvas : public platform::Component {
  MARIONETTE_COMPONENT(TimeScaleRescueCanvas, platform::Component)
 public:
  void restoreTimeScale();
  // Registering the method by name lets scene data, such as a button's action, call it without a
  // compiled reference.
  static void registerOperations(platform::OperationBuilder<TimeScaleRescueCanvas>& b) {
    b.add("restoreTimeScale", &TimeScaleRescueCanvas::restoreTimeScale);
  }

 protected:
  void update() override;
};

// Requests an interstitial each time it is enabled.
class ShowInterstitialAd : public platform::Component {
  MARIONETTE_COMPONENT(ShowInterstitialAd, platform::Component)
 protected:
  void onEnable() override;
};

// Each time it is enabled: when every story item of the level is owned and the story-level
// video is ready, fires its success events.
class TriggerEventOnRv : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventOnRv, platform::Component)
 public:
  platform::EventList<> successHandler;
  platform::EventList<> closedHandler;

  // Runs on each enable and can also be called as an operation. The outcome leaves through the two
  // event lists, so the reactions are set up outside this class.
  void showRv();
  // The spelling with three c's is also the registered operation name; renaming it means changing
  // the string below and everything that refers to it.
  void handleSucccess() { successHandler.invoke(); }
  void handleClosed() { closedHandler.invoke(); }

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("successHandler", successHandler);
    v("closedHandler", closedHandler);
  }
  static void registerOperations(platform::OperationBuilder<TriggerEventOnRv>& b) {
    b.add("showRv", &TriggerEventOnRv::showRv);
    b.add("handleSucccess", &TriggerEventOnRv::handleSucccess);
    b.add("handleClosed", &TriggerEventOnRv::handleClosed);
  }

 protected:
  void onEnable() override { showRv(); }
};

}  // namespace game

// The names follow the enumerators in order, from 0 to 9: SkipLevel is 4 and stands fifth. A new
// placement must be added to both lists at the same position.
MARIONETTE_ENUM(game::CorvaneAdManager::RewardAdPlacement, "VIPLevel", "VIPProgression",
                "LoveLevel", "PoleDancingLevel", "SkipLevel", "GemMiniGame", "GemStory",
                "LoveStory", "Challenge", "CoupleDancing");
