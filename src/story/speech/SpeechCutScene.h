#pragma once
// A chat stage: he types, his message appears, she picks one of two answers on the buttons, her
// answer appears, and the next step begins. The stage never advances itself: the template moves
// the chain on from a bubble (for example an AdvanceCutScene under his last message).

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "story/CutScene.h"
#include "story/speech/SpeechBubble.h"

namespace platform {
class Button;
class SceneObject;
}  // namespace platform

namespace game {

class SpeechCutScene : public CutScene {
  MARIONETTE_COMPONENT(SpeechCutScene, CutScene)
 public:
  platform::Ref<SpeechBubble> hisTypingSpeechBubble;
  std::vector<platform::Ref<SpeechBubble>> hisSpeechBubbles;
  // Two per step: 2i on the top button of step i, 2i + 1 on the bottom one.
  std::vector<platform::Ref<SpeechBubble>> herSpeechBubbles;
  platform::Ref<platform::Button> topSelectionButton;
  platform::Ref<platform::Button> bottomSelectionButton;
  platform::Ref<platform::SceneObject> buttonCanvas;
  int currentSpeechIndex = 0;
  float yawEffectAngle = 10.0f;

  static constexpr float TYPING_DURATION = 1.5f;
  static constexpr float ANSWER_PAUSE = 0.5f;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<SpeechCutScene>& b);

  void handleTopButtonClicked() { choose(0); }
  void handleBottomButtonClicked() { choose(1); }
  void advanceHisSpeech();

  // The chat has ended (the last message is up, or the lists ran out).
  bool isConversationOver() const { return conversationOver_; }
  // Waiting for her choice (the buttons are up).
  bool isWaitingForAnswer() const;
  // The answer for `choice` (0 top, 1 bottom) of the current step, or nullptr past the lists.
  SpeechBubble* answerFor(int choice) const;

 protected:
  void start() override;

 private:
  void choose(int choice);
  void setCameraYaw(float yaw);
  // Ends the chat where the template's lists run out, saying once which level is short.
  void endConversation(const std::string& problem);
  platform::Sequence doHisSpeech();
  platform::Sequence doHerAnswer(platform::Ref<SpeechBubble> answer);

  bool conversationOver_ = false;
  bool awaitingChoice_ = false;
  bool reportedShortLists_ = false;
};

}  // namespace game
