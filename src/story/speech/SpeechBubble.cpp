/*
 * Handles the choice of an answer in one of three ways: a wrong answer starts the failure
 * sequence, an answer without event targets continues the chat at once, and one with targets parks
 * the continuation until forceAdvanceSpeechBubble is called. The bubble is also refitted to its
 * text whenever it is enabled.
 */
#include "story/speech/SpeechBubble.h"

#include "game/GameManager.h"
#include "game/Level.h"
#include "game/TransformUtils.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "story/speech/BubbleFit.h"
#include "story/stages/LevelCompletionCutScene.h"
#include "ui/TitleCompletionUICustomization.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::SpeechBubble)
MARIONETTE_REGISTER_COMPONENT(game::SelfieSpeechBubble)

void SpeechBubble::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("rectTransform", rectTransform);
  v("text", text);
  v("failWhenSelected", failWhenSelected);
  v("advanceEvent", advanceEvent);
}

void SpeechBubble::registerOperations(OperationBuilder<SpeechBubble>& b) {
  b.add("forceAdvanceSpeechBubble", &SpeechBubble::forceAdvanceSpeechBubble);
}

void SpeechBubble::awake() {
  rectTransform.reset(&ensureRectTransform(sceneObject()));
  text.reset(TransformUtils::find<Text>(&transform(), 5, true));
}

void SpeechBubble::onEnable() { fitToText(); }

void SpeechBubble::fitToText() {
  if (Text* label = text.get()) fitBubbleToText(*label, rectTransform.get());
}

void SpeechBubble::advanceSpeechBubble(std::function<void()> callback) {
  if (failWhenSelected) {
    // On this path the callback is dropped, so the chat does not go on after a wrong answer.
    sceneObject().setActive(true);
    startSequence(doFailure());
    return;
  }
  if (!advanceEvent.hasTargets()) {
    if (callback) callback();
    return;
  }
  // Stored before the event runs, because a listener may call forceAdvanceSpeechBubble straight
  // away.
  lastActionCallbackToAdvanceSpeech = std::move(callback);
  advanceEvent.invoke();
}

void SpeechBubble::forceAdvanceSpeechBubble() {
  // Taken out first: the continuation may choose again and store a new one.
  auto callback = std::move(lastActionCallbackToAdvanceSpeech);
  // A moved-from std::function may still hold something, so it is emptied explicitly; a second
  // call then does nothing.
  lastActionCallbackToAdvanceSpeech = nullptr;
  if (callback) callback();
}

Sequence SpeechBubble::doFailure() {
  co_await seconds(FAILURE_DELAY);
  Level* level = TransformUtils::findLevelParent(&transform());
  GameManager* gm = GameManager::Instance;
  // A fail count of 0 or 1 goes to the normal failure below; from 2 on the level is completed
  // instead. If no completion scene is found, the failure still runs.
  if (level && gm && gm->numberOfLevelFailsInARow > 1) {
    // A player stuck on the chat is let through, but the completion says she refused.
    level->sceneObject().addComponent<TitleCompletionUICustomization>()->title = REFUSED_TITLE;
    auto* completion = TransformUtils::find<LevelCompletionCutScene>(&level->transform(), 5, true);
    if (completion) {
      completion->delayBeforeShowingConfetti = 0.0f;
      completion->delayBeforeCompletion = 0.0f;
      completion->sceneObject().setActive(true);
      co_return;
    }
  }
  if (level) level->finishLevelWithFailure();
}

void SelfieSpeechBubble::advanceSpeechBubble(std::function<void()>) {}

}  // namespace game
