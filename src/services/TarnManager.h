#pragma once
// The one component through which the game reaches the regional publisher's platform library.
// This first cut carries the server switches and the creation event; adverts, panels, channels
// and the level events join it later.

#include <functional>
#include <string>

#include "game/RegionalBridge.h"
#include "platform/core/Engine.h"

namespace platform {
class RegionalLibrary;
}

namespace game {

class TarnManager : public platform::Component, public RegionalBridge {
  MARIONETTE_COMPONENT(TarnManager, platform::Component)
 public:
  static TarnManager* instance;

  // Last answers of the server configuration for "lawd" and "mggq".
  bool isShowStoryAndLoveModel = false;
  bool isShowLevel = false;

  // Each read returns the last answer and asks for a fresh one.
  bool IsShowLevel() override;
  void setIsShowLevel(bool value) { isShowLevel = value; }
  bool IsShowStoryAndLoveModel();
  void setIsShowStoryAndLoveModel(bool value) { isShowStoryAndLoveModel = value; }

  // Asks the library for the server configuration; callBack receives the value of `key`. The
  // library has one answer slot, so a later request replaces an earlier one's handler.
  void GetServerConfig(const std::string& key, std::function<void(const std::string&)> callBack);

  void OnTjCustom(const std::string& eventId);
  void OnTjCustom(const std::string& eventId, const std::string& key, const std::string& value);

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("isShowStoryAndLoveModel", isShowStoryAndLoveModel);
    v("isShowLevel", isShowLevel);
  }
  static void registerOperations(platform::OperationBuilder<TarnManager>& b);

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  platform::RegionalLibrary* library() const;
};

}  // namespace game
