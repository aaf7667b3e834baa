#include "meta/StoryScreens.h"

#include "game/TransformUtils.h"
#include "platform/tween/TweenManager.h"

MARIONETTE_REGISTER_COMPONENT(game::StoryBookUI)
MARIONETTE_REGISTER_COMPONENT(game::FortuneWheelUI)
MARIONETTE_REGISTER_COMPONENT(game::BookDefinition)
MARIONETTE_REGISTER_COMPONENT(game::BookPage)
MARIONETTE_REGISTER_COMPONENT(game::BookPageHolder)

namespace game {

void StoryBookUI::registerOperations(platform::OperationBuilder<StoryBookUI>& b) {
  b.add("OnAutoFlipEnded", &StoryBookUI::OnAutoFlipEnded);
}

platform::Sequence StoryBookUI::doWaitOneFrame() { co_await platform::nextFrame(); }

void FortuneWheelUI::start() {
  startScreen();
  startSequence(doSpin());
}

platform::Sequence FortuneWheelUI::doSpin() {
  platform::Ref<FortuneWheelUI> self(this);
  co_await platform::seconds(PAUSE);
  if (!self) co_return;
  if (platform::RectTransform* wheel = wheelCircle.get()) {
    if (auto* tw = engine().service<platform::TweenManager>()) {
      platform::Transform* t = &wheel->transform();
      const float startZ = t->localEulerAngles().z;
      auto angle = std::make_shared<float>(0.0f);
      tw->to<float>([angle] { return *angle; },
                    [angle, t, startZ](const float& a) {
                      *angle = a;
                      glm::vec3 e = t->localEulerAngles();
                      e.z = startZ + a;
                      t->setLocalEulerAngles(e);
                    },
                    SPIN_DEGREES, SPIN_DURATION)
          .setEase(platform::Ease::OutCubic)
          .setTarget(wheel);
    }
  }
  co_await platform::seconds(SPIN_DURATION + PAUSE);
  if (self) handleAdvanceLevelClick();
}

void FortuneWheelUI::handleAdvanceLevelClick() {
  UIManager::handleAdvanceLevelClick();
  hideAndDestroy();
}

void FortuneWheelUI::visitFields(platform::FieldVisitor& v) {
  UIManager::visitFields(v);
  v("wheelCircle", wheelCircle);
}

void BookDefinition::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("bookPages", bookPages);
  v("bookPageTitles", bookPageTitles);
}

void BookPage::setSprite(const std::shared_ptr<platform::Sprite>& sprite,
                         platform::Color backgroundColor) {
  if (image) image->sprite = sprite;
  if (backgroundImage) backgroundImage->color = backgroundColor;
  if (shadow) shadow->sceneObject().setActive(backgroundColor.w > 0.0f);
}

void BookPage::setTitle(const std::string& text) {
  if (title) title->setText(text);
}

void BookPage::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("image", image);
  v("backgroundImage", backgroundImage);
  v("shadow", shadow);
  v("title", title);
}

void BookPageHolder::awake() {
  rectTransform = sceneObject().getComponent<platform::RectTransform>();
  bookPage = TransformUtils::find<BookPage>(&transform(), 5, false);
}

void BookPageHolder::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("rectTransform", rectTransform);
  v("bookPage", bookPage);
}

}  // namespace game
