#include "services/TarnManager.h"

#include "platform/sdk/RegionalLibrary.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::TarnManager)

TarnManager* TarnManager::instance = nullptr;

void TarnManager::awake() {
  instance = this;
  RegionalBridge::instance = this;
  OnTjCustom("app_loading_show");
}

void TarnManager::onDestroy() {
  if (instance == this) instance = nullptr;
  if (RegionalBridge::instance == this) RegionalBridge::instance = nullptr;
}

platform::RegionalLibrary* TarnManager::library() const {
  return engine().service<platform::RegionalLibrary>();
}

bool TarnManager::IsShowLevel() {
  platform::Ref<TarnManager> self(this);
  GetServerConfig("mggq", [self](const std::string& value) {
    if (self) self.get()->isShowLevel = value == "1";
  });
  return isShowLevel;
}

bool TarnManager::IsShowStoryAndLoveModel() {
  platform::Ref<TarnManager> self(this);
  GetServerConfig("lawd", [self](const std::string& value) {
    if (self) self.get()->isShowStoryAndLoveModel = value == "1";
  });
  return isShowStoryAndLoveModel;
}

void TarnManager::GetServerConfig(const std::string& key,
                                  std::function<void(const std::string&)> callBack) {
  platform::RegionalLibrary* lib = library();
  if (!lib) return;  // no library: the switches keep their values
  platform::Ref<TarnManager> self(this);
  lib->setConfigCallback([self, lib, key, callBack](bool success) {
    TarnManager* t = self.get();
    if (!t) return;
    auto& log = t->engine().logger();
    if (!success) {
      log.trace(std::string("服务器配置失败") + platform::boolText(false));
      return;
    }
    const std::string value = lib->getConfigValue(key);
    if (callBack) {
      callBack(value);
      log.trace("回调成功，key:" + key + "对应值为:" + value);
    }
    log.trace("服务器配置Key:" + key + "对应值为:" + value);
  });
  lib->loadConfig();
}

void TarnManager::OnTjCustom(const std::string& eventId) {
  if (auto* lib = library()) lib->customEvent(eventId);
}

void TarnManager::OnTjCustom(const std::string& eventId, const std::string& key,
                             const std::string& value) {
  if (auto* lib = library()) lib->customEvent(eventId, {{key, value}});
}

void TarnManager::registerOperations(platform::OperationBuilder<TarnManager>& b) {
  b.addRaw("OnTjCustom", platform::ArgKind::String, [](TarnManager& t, const platform::OpArg& a) {
    t.OnTjCustom(std::get<std::string>(a));
  });
}

}  // namespace game
