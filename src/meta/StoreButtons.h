#pragma once
// The small pieces of the store and of the screens that lead to it: a pack level's button with
// its four looks, the widening tab buttons, the notification dot, and the store and story
// buttons other screens carry.

#include "platform/core/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace game {

// Marks the notification dot inside a button.
class ExclamationMarkSprite : public platform::Component {
  MARIONETTE_COMPONENT(ExclamationMarkSprite, platform::Component)
 public:
  // Shows or hides the first dot up to `depth` levels below `root`, inactive ones included.
  static ExclamationMarkSprite* findUnder(platform::SceneObject& root, int depth);
  static void show(platform::SceneObject& root, bool shown, int depth = 3);
};

class UIStoreButton : public platform::Component {
  MARIONETTE_COMPONENT(UIStoreButton, platform::Component)
 public:
  enum class StoreButtonState {
    AvailableAndSelected = 0,
    AvailableAndUnselected = 1,
    AvailableAndGrayedOut = 2,
    Unavailable = 3
  };

  platform::Ref<platform::Button> button;
  platform::Ref<platform::RectTransform> availableImage;
  platform::Ref<platform::RectTransform> unlockedAndUnclaimedImage;
  platform::Ref<platform::Image> lockedImage;
  platform::Ref<platform::Image> lockImage;
  platform::Ref<platform::Image> levelImage;
  platform::Ref<platform::Image> checkmarkImage;
  StoreButtonState state = StoreButtonState::Unavailable;

  void setButtonState(StoreButtonState s);
  void setShowVideoAdIcon(bool shown);
  void setShowCheckmarkIcon(bool shown);
  void setSprite(const std::shared_ptr<platform::Sprite>& sprite);

  void visitFields(platform::FieldVisitor& v) override;
};

class ExpandableTabButton : public platform::Component {
  MARIONETTE_COMPONENT(ExpandableTabButton, platform::Component)
 public:
  static constexpr float EXPANDED_WIDTH = 300.0f;
  static constexpr float COLLAPSED_WIDTH = 115.0f;
  static constexpr float DURATION = 0.5f;

  platform::Ref<platform::Button> button;
  platform::Ref<platform::RectTransform> rectTransform;
  bool expanded = false;
  platform::Ease closeEase = platform::Ease::InSine;
  platform::Ease openEase = platform::Ease::OutSine;
  platform::Tween tween;

  void setExpanded(bool value);

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void awake() override;
};

// On the gameplay screens: opens the store on the tab that has news.
class StoreButton : public platform::Component {
  MARIONETTE_COMPONENT(StoreButton, platform::Component)
 public:
  platform::Ref<platform::Button> button;
  platform::Ref<platform::SceneObject> exclamationMark;

  void handleStoreButtonClick();
  // Any pack or the VIP tab has news (never while a love-story level is loaded).
  static bool anyMarkSet();

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;

 private:
  int listener_ = -1;
};

// Opens the love story at its latest level.
class StoryButton : public platform::Component {
  MARIONETTE_COMPONENT(StoryButton, platform::Component)
 public:
  static constexpr int ALWAYS_SHOWN_AFTER_LEVEL = 10;

  platform::Ref<platform::Button> button;
  platform::Ref<platform::SceneObject> exclamationMark;
  bool showOnlyIfExclamationMarkActive = false;

  bool canShowStory() const;
  void handleStoryButtonClick();

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;

 private:
  int listener_ = -1;
};

}  // namespace game

MARIONETTE_ENUM(game::UIStoreButton::StoreButtonState, "AvailableAndSelected",
                "AvailableAndUnselected", "AvailableAndGrayedOut", "Unavailable");
