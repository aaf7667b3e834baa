#pragma once
// The loader scene's start-up: zooms the logo, initialises the publisher SDK and, 0.1 s later,
// loads the "Game" scene. Its own object survives the scene change.

#include "ui/UILoadingBar.h"

namespace game {

class CorvaneLoader : public platform::Component {
  MARIONETTE_COMPONENT(CorvaneLoader, platform::Component)
 public:
  static constexpr const char* GAME_SCENE = "Game";

  platform::Ref<UILoadingBar> loadingBar;

  void InitializeCorvane();
  void StartGame();

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("loadingBar", loadingBar);
  }
  static void registerOperations(platform::OperationBuilder<CorvaneLoader>& b) {
    b.add("InitializeCorvane", &CorvaneLoader::InitializeCorvane);
    b.add("StartGame", &CorvaneLoader::StartGame);
  }

 protected:
  void awake() override;
  void start() override;

 private:
  platform::Sequence doStartGameLater();
};

}  // namespace game
