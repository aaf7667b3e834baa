#pragma once
// The story book's start screen and page views, and the fortune wheel.

#include <memory>
#include <string>
#include <vector>

#include "game/UIManager.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

// Starts the level once the book has flipped through its pages.
class StoryBookUI : public UIManager {
  MARIONETTE_COMPONENT(StoryBookUI, UIManager)
 public:
  void OnAutoFlipEnded() { handleStartLevel(); }
  static void registerOperations(platform::OperationBuilder<StoryBookUI>& b);

 protected:
  void start() override { startSequence(doWaitOneFrame()); }

 private:
  platform::Sequence doWaitOneFrame();
};

// Spins once, then moves on to the next level.
class FortuneWheelUI : public UIManager {
  MARIONETTE_COMPONENT(FortuneWheelUI, UIManager)
 public:
  static constexpr float SPIN_DEGREES = 1000.0f;
  static constexpr float SPIN_DURATION = 2.0f;
  static constexpr float PAUSE = 0.25f;

  platform::Ref<platform::RectTransform> wheelCircle;
  void handleAdvanceLevelClick() override;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;

 private:
  platform::Sequence doSpin();
};

class BookDefinition : public platform::Component {
  MARIONETTE_COMPONENT(BookDefinition, platform::Component)
 public:
  std::vector<std::shared_ptr<platform::Sprite>> bookPages;
  std::vector<std::string> bookPageTitles;
  void visitFields(platform::FieldVisitor& v) override;
};

class BookPage : public platform::Component {
  MARIONETTE_COMPONENT(BookPage, platform::Component)
 public:
  platform::Ref<platform::Image> image;
  platform::Ref<platform::Image> backgroundImage;
  platform::Ref<platform::Image> shadow;
  platform::Ref<platform::Text> title;
  void setSprite(const std::shared_ptr<platform::Sprite>& sprite, platform::Color backgroundColor);
  void setTitle(const std::string& text);
  void visitFields(platform::FieldVisitor& v) override;
};

class BookPageHolder : public platform::Component {
  MARIONETTE_COMPONENT(BookPageHolder, platform::Component)
 public:
  platform::Ref<platform::RectTransform> rectTransform;
  platform::Ref<BookPage> bookPage;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void awake() override;
};

}  // namespace game
