/*
 * Fades the screen's images in and fills the level number at start, and shows short messages on a
 * single reused label. Each message resets the label's scale and alpha before animating it.
 */
#include "ui/UIGameplay.h"

#include <algorithm>
#include <cctype>

#include "game/GameManager.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::UIGameplay)

void UIGameplay::start() {
  fadeAllImages(transform(), -1.0f, FADE_IN_DURATION);
  if (levelIndexText && GameManager::Instance)
    levelIndexText->setText(std::to_string(GameManager::Instance->levelIndex));
}

void UIGameplay::showTextMessage(const std::string& text) {
  platform::Text* label = textMessage.get();
  if (!label) return;
  std::string upper = text;
  // Passing unsigned char matters: std::toupper is undefined for negative char values.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  label->setText(upper);
  label->sceneObject().setActive(true);
  label->transform().setLocalScale(glm::vec3(0.0f));
  // The previous message's fade left alpha at 0.
  label->setAlpha(1.0f);
  platform::TweenManager* tw = tweens();
  // Without tweens the message appears at full size and stays.
  if (!tw) {
    label->transform().setLocalScale(glm::vec3(1.0f));
    return;
  }
  // Grows for 0.75 s, holds for 1 s and fades for 0.25 s, 2 s in all. The label stays active
  // afterwards, only transparent.
  tw->sequence()
      .append(platform::scaleTo(*tw, label->transform(), 1.0f, 0.75f)
                  .setEase(platform::Ease::OutElastic))
      .appendInterval(1.0f)
      .append(tw->to<float>([label] { return label->alpha(); },
                            [label](const float& a) { label->setAlpha(a); }, 0.0f, 0.25f))
      .setTarget(label);
}

}  // namespace game
