#pragma once
// The story book's start screen and page views, and the fortune wheel.

#include <memory>
#include <string>
#include <vector>

#include "game/UIManager.h"
#include "platform/core/EventList.h"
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

// Turns the story book's pages by itself: from the cover, one page after another, to the page of
// the chapter being started, then invokes onAutoFlipEnded. The turning page lies over the open
// one with its pivot on the spine and folds onto it (its width scaled to 0). Missing pages or
// holders are reported and the flip ends at once, so the level starts all the same.
class BookAutoFlip : public platform::Component {
  MARIONETTE_COMPONENT(BookAutoFlip, platform::Component)
 public:
  platform::Ref<BookDefinition> book;
  platform::Ref<BookPageHolder> openPage;
  platform::Ref<BookPageHolder> turningPage;
  std::shared_ptr<platform::Sprite> coverSprite;
  std::string coverTitle;
  platform::Color coverColor{0.55f, 0.12f, 0.22f, 1.0f};
  platform::Color pageColor{0.98f, 0.95f, 0.9f, 1.0f};
  // Below 0: the page of the loaded story chapter (its position in its pack).
  int targetPage = -1;
  float holdBeforeFlip = 0.3f;
  float flipDuration = 0.45f;
  float holdAfterFlip = 0.6f;
  platform::EventList<> onAutoFlipEnded;

  // The page the book opens at, kept inside the book; -1 when there is no page at all.
  int resolveTargetPage() const;
  bool isFlipping() const { return flipping_; }
  int pagesTurned() const { return pagesTurned_; }
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;

 private:
  platform::Sequence doFlip();
  void showPage(BookPageHolder& holder, int page) const;
  bool flipping_ = false;
  int pagesTurned_ = 0;
};

}  // namespace game
