/*
 * Runs a chat step by step: typing indicator, his message, two answer buttons, her answer, next
 * step. doHisSpeech ends by setting awaitingChoice_, which lets choose accept one answer. choose
 * hands the answer bubble a continuation, and when the bubble calls it, doHerAnswer raises
 * currentSpeechIndex and starts the next message. conversationOver_ stops this loop, either after
 * his last message or when a list has no bubble for the step.
 */
#include "story/speech/SpeechCutScene.h"

#include <fmt/format.h>

#include "camera/CameraMultiTarget.h"
#include "game/TransformUtils.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "story/BlendShapeLevel.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::SpeechCutScene)

void SpeechCutScene::visitFields(FieldVisitor& v) {
  CutScene::visitFields(v);
  v("hisTypingSpeechBubble", hisTypingSpeechBubble);
  v("hisSpeechBubbles", hisSpeechBubbles);
  v("herSpeechBubbles", herSpeechBubbles);
  v("topSelectionButton", topSelectionButton);
  v("bottomSelectionButton", bottomSelectionButton);
  v("buttonCanvas", buttonCanvas);
  v("currentSpeechIndex", currentSpeechIndex);
  v("yawEffectAngle", yawEffectAngle);
}

void SpeechCutScene::registerOperations(OperationBuilder<SpeechCutScene>& b) {
  b.add("handleTopButtonClicked", &SpeechCutScene::handleTopButtonClicked);
  b.add("handleBottomButtonClicked", &SpeechCutScene::handleBottomButtonClicked);
  b.add("advanceHisSpeech", &SpeechCutScene::advanceHisSpeech);
}

namespace {
void setBubbleActive(const Ref<SpeechBubble>& bubble, bool active) {
  if (SpeechBubble* b = bubble.get()) b->sceneObject().setActive(active);
}

// Puts the typing indicator where the message will appear. Within one chat the two share a
// parent, and a message that was never shown has not been laid out yet, so its rectangle says
// where it goes better than its transform does.
void placeOver(SpeechBubble& typing, SpeechBubble& message) {
  auto* to = typing.sceneObject().getComponent<RectTransform>();
  const auto* from = message.sceneObject().getComponent<RectTransform>();
  if (to && from && typing.transform().parent() == message.transform().parent()) {
    // Anchors and pivot are copied before the position, because the anchored position is measured
    // relative to them.
    to->setAnchors(from->anchorMin(), from->anchorMax());
    to->setPivot(from->pivot());
    to->setAnchoredPosition(from->anchoredPosition());
    return;
  }
  typing.transform().setPosition(message.transform().position());
}

void writeLabel(Button* button, SpeechBubble* answer) {
  // The button shows the text of the answer's own label; if any part is missing, the button keeps
  // the text it had.
  if (!button || !answer || !answer->text) return;
  if (Text* label = TransformUtils::find<Text>(&button->transform(), 5, true)) {
    label->text = answer->text->text;
  }
}
}  // namespace

void SpeechCutScene::start() {
  for (const auto& b : hisSpeechBubbles) setBubbleActive(b, false);
  for (const auto& b : herSpeechBubbles) setBubbleActive(b, false);
  setBubbleActive(hisTypingSpeechBubble, false);
  if (SceneObject* c = buttonCanvas.get()) c->setActive(false);
  advanceHisSpeech();
}

// False while he is typing and while her answer is being shown, since awaitingChoice_ is set only
// once the message is out.
bool SpeechCutScene::isWaitingForAnswer() const { return !conversationOver_ && awaitingChoice_; }

SpeechBubble* SpeechCutScene::answerFor(int choice) const {
  // Answers are stored in pairs, two for each step: step 0 uses 0 and 1, and choice 1 of step 2 is
  // 1 + 2 * 2 = 5. A negative value wraps here, but the next line rejects it before the index is
  // used.
  const size_t i = static_cast<size_t>(choice) + 2 * static_cast<size_t>(currentSpeechIndex);
  if (choice < 0 || currentSpeechIndex < 0 || i >= herSpeechBubbles.size()) return nullptr;
  return herSpeechBubbles[i].get();
}

void SpeechCutScene::setCameraYaw(float yaw) {
  Camera* camera = Camera::main(engine());
  if (!camera) return;
  auto* framing = camera->sceneObject().getComponent<CameraMultiTarget>();
  // The framing component may sit on the camera object or near it in the hierarchy; with neither
  // found, the yaw is left alone.
  if (!framing) framing = TransformUtils::find<CameraMultiTarget>(&camera->transform(), 1, false);
  if (framing) framing->Yaw = yaw;
}

void SpeechCutScene::endConversation(const std::string& problem) {
  conversationOver_ = true;
  setBubbleActive(hisTypingSpeechBubble, false);
  if (SceneObject* c = buttonCanvas.get()) c->setActive(false);
  // The chat is closed on every call, but the problem is logged only the first time.
  if (reportedShortLists_) return;
  reportedShortLists_ = true;
  const SceneObject* levelObject = level ? &level->sceneObject() : nullptr;
  engine().logger().error(fmt::format(
      "Speech cut scene \"{}\" of level \"{}\": {}; the chat ends here", sceneObject().name(),
      levelObject ? levelObject->name() : std::string("?"), problem));
}

void SpeechCutScene::advanceHisSpeech() {
  if (conversationOver_) return;
  startSequence(doHisSpeech());
}

Sequence SpeechCutScene::doHisSpeech() {
  const size_t step = static_cast<size_t>(std::max(currentSpeechIndex, 0));
  // An index past the end and an empty slot both give null, and both end the chat with a report.
  SpeechBubble* message = step < hisSpeechBubbles.size() ? hisSpeechBubbles[step].get() : nullptr;
  if (!message) {
    endConversation(fmt::format("no message {} (it has {})", step, hisSpeechBubbles.size()));
    co_return;
  }
  if (SpeechBubble* typing = hisTypingSpeechBubble.get()) {
    placeOver(*typing, *message);
    typing->sceneObject().setActive(true);
  }
  co_await seconds(TYPING_DURATION);
  setBubbleActive(hisTypingSpeechBubble, false);
  message->sceneObject().setActive(true);
  // Buttons appear only if both answers of this step fit in the list. With 4 answers, steps 0 and
  // 1 test 1 and 3 and go on, while step 2 tests 5 and ends the chat. With 3 answers, step 1 is
  // already the last.
  if (2 * step + 1 >= herSpeechBubbles.size()) {
    // His last word: the template's own components carry the chain on from here.
    conversationOver_ = true;
    co_return;
  }
  // The camera turns one way for his message and the opposite way in choose, once she answers.
  setCameraYaw(-yawEffectAngle);
  awaitingChoice_ = true;
  if (SceneObject* c = buttonCanvas.get()) c->setActive(true);
  writeLabel(topSelectionButton.get(), answerFor(0));
  writeLabel(bottomSelectionButton.get(), answerFor(1));
}

void SpeechCutScene::choose(int choice) {
  // One answer per step: a second tap in the same frame (or on the other button) must not skip
  // a step.
  if (conversationOver_ || !awaitingChoice_) return;
  // Cleared before the answer is advanced, since the bubble may call the continuation at once.
  // After a wrong answer it stays false, so no further choice is taken.
  awaitingChoice_ = false;
  setCameraYaw(yawEffectAngle);
  SpeechBubble* answer = answerFor(choice);
  if (SceneObject* c = buttonCanvas.get()) c->setActive(false);
  if (!answer) {
    endConversation(fmt::format("no answer {} for step {} (it has {})",
                                choice + 2 * currentSpeechIndex, currentSpeechIndex,
                                herSpeechBubbles.size()));
    return;
  }
  // The bubble may hold the callback for a long time while the chat is paused, so both objects are
  // kept as Refs and looked up again when it runs.
  Ref<SpeechBubble> chosen(answer);
  Ref<SpeechCutScene> self(this);
  answer->advanceSpeechBubble([self, chosen] {
    // The sequence is started on the cut scene, not on the answer bubble, which may still be
    // hidden at this point.
    if (SpeechCutScene* s = self.get()) s->startSequence(s->doHerAnswer(chosen));
  });
}

Sequence SpeechCutScene::doHerAnswer(Ref<SpeechBubble> answer) {
  if (SpeechBubble* a = answer.get()) a->sceneObject().setActive(true);
  co_await seconds(ANSWER_PAUSE);
  // Raised only after the pause, so that the next message and the next pair of answers are picked
  // with the new index.
  ++currentSpeechIndex;
  advanceHisSpeech();
}

}  // namespace game
