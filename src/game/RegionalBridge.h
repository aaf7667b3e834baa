#pragma once
// What the game asks of the regional publisher bridge. The bridge component (TarnManager, in
// services/) implements it and sets `instance` when it is created; the game flow and the screens
// cannot link against services/, which builds on them, so they reach it through this interface
// (mostly by way of RegionalAds, which also covers a scene without a bridge).

#include <functional>
#include <string>

namespace game {

class RegionalBridge {
 public:
  static RegionalBridge* instance;

  virtual ~RegionalBridge();
  // The last answer of the server switch for the regular levels; each read asks for a new one.
  virtual bool IsShowLevel() = 0;
  // The same for the love and dancing content.
  virtual bool IsShowStoryAndLoveModel() = 0;

  // A channel in which the publisher shows no adverts (every rewarded video counts as watched).
  virtual bool GetChannel() = 0;
  virtual bool GetOppoChannel() = 0;

  virtual bool CheckAdReady(const std::string& title) = 0;
  // `callback` runs once the video has been watched; never when it was skipped or not ready.
  virtual void OnShowAd(const std::string& title, std::function<void()> callback) = 0;
  virtual void OnShowAdPlaque(const std::string& title, int level, bool isOppoAdPlaque,
                              std::function<void()> callback) = 0;
  // The confirmation panel shown before a restart; `callBack` runs when the player confirms.
  virtual void ShowAdPanel(std::function<void()> callBack) = 0;
  virtual void ShowAdBanner() = 0;
  virtual void HideAdBanner() = 0;
  virtual void OnShowMSG(const std::string& title) = 0;
  virtual void OnHideMSG(const std::string& title) = 0;
  virtual void OnShowFen() = 0;
  virtual void OnHideFen() = 0;
  virtual void ShowSettingPanel() = 0;
  virtual void ShowOrHideInputManager(bool isShow) = 0;

  virtual void OnTjCustom(const std::string& eventId) = 0;
  virtual void OnTjCustom(const std::string& eventId, const std::string& key,
                          const std::string& value) = 0;
  virtual void OnTjStartLevel() = 0;
  virtual void OnTjLevelFail() = 0;
  virtual void OnTjStartWin() = 0;

  // Set by the gameplay screen's main panel while it is shown.
  bool isMainPanel = false;
};

}  // namespace game
