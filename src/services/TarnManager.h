#pragma once
// The one component through which the game reaches the regional publisher's platform library:
// rewarded videos by placement key, interstitials by spot title, banner, message advert and
// mini-video panel, custom and level analytics events, channel queries, the two server switches,
// the back key with the exit panel, and the bridge's own panels (settings, advert confirmation,
// exit, debug) which sit on its canvas above the game's screens.

#include <functional>
#include <string>
#include <vector>

#include "game/RegionalBridge.h"
#include "platform/core/Engine.h"

namespace platform {
class Button;
class RectTransform;
class RegionalLibrary;
class Text;
}  // namespace platform

namespace game {

class AdPanel;
class GmPanel;
class InputManager;
class SettingView;

// Compared by the text of a member's name with the channel name the library reports.
enum class ChanelType { sucai = 0, common = 1, vivo = 2, oppo = 3, xiaomi = 4, none = 5 };
const char* chanelName(ChanelType type);

class TarnManager : public platform::Component, public RegionalBridge {
  MARIONETTE_COMPONENT(TarnManager, platform::Component)
 public:
  static TarnManager* instance;
  // The publisher's test project; its builds behave as a channel without adverts.
  static constexpr const char* TEST_PROJECT_ID = "900001";

  // Regional placement keys of the rewarded videos, by purpose.
  static constexpr const char* SKIP_LEVEL_KEY = "rv_skip_level";
  static constexpr const char* CONTINUE_KEY = "rv_continue";
  static constexpr const char* STORY_LEVEL_KEY = "rv_story";
  static constexpr const char* META_CURRENCY_KEY = "rv_meta_currency";
  static constexpr const char* POLE_DANCING_KEY = "rv_pole_dancing";
  static constexpr const char* LOVE_POSES_KEY = "rv_love_poses";
  static constexpr const char* CHALLENGE_KEY = "rv_challenge";
  static constexpr const char* COUPLE_DANCING_KEY = "rv_couple_dancing";
  static constexpr const char* VIP_CLAIM_KEY = "rv_vip_claim";
  static constexpr const char* VIP_BOOST_KEY = "rv_vip_boost";

  platform::Ref<platform::RectTransform> m_mainHT;
  platform::Ref<platform::RectTransform> m_bottomHT;
  platform::Ref<platform::Text> Tip;
  platform::Ref<platform::SceneObject> exitPanel;
  platform::Ref<SettingView> settingPanel;
  platform::Ref<InputManager> im;
  platform::Ref<AdPanel> adPanel;
  platform::Ref<GmPanel> gmPanel;
  platform::Ref<platform::Button> Gmbtn;
  // Last answers of the server configuration for "lawd" and "mggq".
  bool isShowStoryAndLoveModel = false;
  bool isShowLevel = false;

  // ---- channels ----
  bool GetChannel() override;
  bool GetChannel(const std::string& channel);
  bool GetOppoChannel() override;
  bool GetVivoChannel();
  bool GetXiaomiChannel();
  bool GetTestChannel();

  // ---- server switches: each read returns the last answer and asks for a fresh one ----
  bool IsShowLevel() override;
  void setIsShowLevel(bool value) { isShowLevel = value; }
  bool IsShowStoryAndLoveModel() override;
  void setIsShowStoryAndLoveModel(bool value) { isShowStoryAndLoveModel = value; }
  // Asks the library for the server configuration; callBack receives the value of `key`. The
  // library has one answer slot, so the bridge keeps every waiting request and answers them all
  // when the configuration arrives.
  void GetServerConfig(const std::string& key, std::function<void(const std::string&)> callBack);
  size_t pendingServerRequests() const { return pendingConfig_.size(); }

  // ---- adverts ----
  bool CheckAdReady(const std::string& title) override;
  void CheckAdReady(const std::string& title, platform::SceneObject* btn);
  void OnShowAd(const std::string& title, std::function<void()> callback) override;
  void OnShowAdPlaque(const std::string& title, int level, bool isOppoAdPlaque,
                      std::function<void()> callback) override;
  void ShowAdBanner() override;
  void HideAdBanner() override;
  void OnShowMSG(const std::string& title) override;
  void OnHideMSG(const std::string& title) override;
  void OnShowFen() override;
  void OnHideFen() override;

  // ---- analytics ----
  void OnTjCustom(const std::string& eventId) override;
  void OnTjCustom(const std::string& eventId, const std::string& key,
                  const std::string& value) override;
  void OnTjStartLevel() override;
  void OnTjLevelFail() override;
  void OnTjStartWin() override;

  // ---- panels, input, pages ----
  void ShowSettingPanel() override;
  void HideSettingPanel();
  bool IsSettingPanelShow() const;
  void ShowAdPanel(std::function<void()> callBack) override;
  void ShowGmPanel();
  void ShowOrHideInputManager(bool isShow) override;
  void ShowTip(const std::string& tip);
  void OpenUser();
  void OpenPrivacy();
  void OnMoreGame();
  // What the back key does (also called by tests and the desktop's Escape).
  void handleBackKey();

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<TarnManager>& b);

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  platform::RegionalLibrary* library() const;
  void installAdPresenter();
  void answerServerRequests(bool success);
  platform::Sequence doLater(float seconds, std::function<void()> action);

  struct ConfigRequest {
    std::string key;
    std::function<void(const std::string&)> callBack;
  };
  std::vector<ConfigRequest> pendingConfig_;
};

}  // namespace game

MARIONETTE_ENUM(game::ChanelType, "sucai", "common", "vivo", "oppo", "xiaomi", "none");
