/*
 * Tests a chat stage in which he types and sends a message, two buttons offer her answers, and the
 * chosen one leads to his next message. build() makes the level with configurable list lengths and
 * starting step; the tests then click through the stage's handlers and step the engine past its
 * waits. Step n uses his message n and her answers 2n and 2n + 1, and the chat ends when a list
 * has nothing for the step. A wrong answer instead fails the level, or after repeated failures
 * leads to the completion stage.
 */
#include <gtest/gtest.h>

#include "../ui/ScreenFixture.h"
#include "camera/CameraMultiTarget.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "story/BlendShapeLevel.h"
#include "story/speech/SpeechCutScene.h"
#include "story/stages/LevelCompletionCutScene.h"
#include "ui/TitleCompletionUICustomization.h"

using namespace platform;
using namespace game;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// A level with one chat stage: his messages, her answers in pairs, two buttons and an inactive
// completion stage. Answer 1 of step 0 is wrong.
class SpeechCutSceneTest : public uitest::ScreenFixture {
 protected:
  void build(int hisCount = 3, int herCount = 4, int startIndex = 0) {
    levelObject = engine.createObject("Chat Level");
    levelObject->setActive(false);
    level = levelObject->addComponent<BlendShapeLevel>();
    SceneObject* cam = engine.createObject("Main Camera", levelObject);
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    framing = cam->addComponent<CameraMultiTarget>();
    SceneObject* canvas = engine.createObject("Chat", levelObject);
    canvas->addComponent<Canvas>();
    SceneObject* stageObject = engine.createObject("Chat Stage", levelObject);
    chat = stageObject->addComponent<SpeechCutScene>();
    chat->currentSpeechIndex = startIndex;
    // With the default counts his bubbles stand at 500, 300 and 100 and hers at 400, 200, 0 and
    // -200, while the typing bubble starts at 0, away from his first one.
    auto bubble = [&](const std::string& name, const std::string& message, float y) {
      SceneObject* o = engine.createObject(name, canvas);
      ensureRectTransform(*o).setAnchoredPosition(vec2(0.0f, y));
      engine.createObject("Label", o)->addComponent<Text>()->text = message;
      return o->addComponent<SpeechBubble>();
    };
    chat->hisTypingSpeechBubble.reset(bubble("Typing", "...", 0.0f));
    for (int i = 0; i < hisCount; ++i) {
      chat->hisSpeechBubbles.emplace_back(
          bubble("His " + std::to_string(i), "his " + std::to_string(i), 500.0f - 200.0f * i));
    }
    for (int i = 0; i < herCount; ++i) {
      chat->herSpeechBubbles.emplace_back(
          bubble("Her " + std::to_string(i), "her " + std::to_string(i), 400.0f - 200.0f * i));
    }
    // The second answer of step 0 is offered by the bottom button; a list of one or none has no
    // such entry to mark.
    if (herCount > 1) chat->herSpeechBubbles[1]->failWhenSelected = true;
    SceneObject* buttons = engine.createObject("Buttons", canvas);
    chat->buttonCanvas.reset(buttons);
    auto button = [&](const char* name) {
      SceneObject* o = engine.createObject(name, buttons);
      engine.createObject("Label", o)->addComponent<Text>();
      return o->addComponent<Button>();
    };
    chat->topSelectionButton.reset(button("Top"));
    chat->bottomSelectionButton.reset(button("Bottom"));
    SceneObject* done = engine.createObject("Completion", levelObject);
    done->setActive(false);
    completion = done->addComponent<LevelCompletionCutScene>();
    chat->next.reset(completion);
    levelObject->setActive(true);
    gm->level.reset(level);
  }
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / FRAME + 0.5f); ++i) engine.step(FRAME);
  }
  bool shown(const Ref<SpeechBubble>& b) const { return b->sceneObject().activeSelf(); }
  std::string label(Button* b) const {
    return b->sceneObject().getComponentInChildren<Text>()->text;
  }
  // Counts over the whole log history, so a test with several cases clears it before each.
  int errors() {
    int n = 0;
    for (const auto& e : engine.logger().history()) n += e.type == LogType::Error;
    return n;
  }

  SceneObject* levelObject = nullptr;
  BlendShapeLevel* level = nullptr;
  CameraMultiTarget* framing = nullptr;
  SpeechCutScene* chat = nullptr;
  LevelCompletionCutScene* completion = nullptr;
};

TEST_F(SpeechCutSceneTest, TypesThenShowsHisMessageOffersHerAnswersAndMovesOn) {
  build();
  engine.step(FRAME);
  SpeechBubble* typing = chat->hisTypingSpeechBubble.get();
  EXPECT_TRUE(typing->sceneObject().activeSelf());
  // The typing bubble was built at height 0 and must have moved to where his first message will
  // appear.
  EXPECT_EQ(typing->transform().position(), chat->hisSpeechBubbles[0]->transform().position());
  for (const auto& b : chat->hisSpeechBubbles) EXPECT_FALSE(shown(b));
  EXPECT_FALSE(chat->buttonCanvas->activeSelf());
  // His message is due about 1.5 s after the start: still hidden at 1.4 s, shown at 1.6 s.
  seconds(1.4f);
  EXPECT_FALSE(shown(chat->hisSpeechBubbles[0]));
  seconds(0.2f);
  EXPECT_TRUE(shown(chat->hisSpeechBubbles[0]));
  EXPECT_FALSE(typing->sceneObject().activeSelf());
  ASSERT_TRUE(chat->isWaitingForAnswer());
  EXPECT_EQ(label(chat->topSelectionButton.get()), "her 0");
  EXPECT_EQ(label(chat->bottomSelectionButton.get()), "her 1");
  // The camera's yaw marks who spoke last: -10 after his message, 10 after her answer.
  EXPECT_FLOAT_EQ(framing->Yaw, -10.0f);

  chat->handleTopButtonClicked();
  chat->handleBottomButtonClicked();  // a second tap in the same frame changes nothing
  EXPECT_FLOAT_EQ(framing->Yaw, 10.0f);
  EXPECT_FALSE(chat->buttonCanvas->activeSelf());
  EXPECT_TRUE(shown(chat->herSpeechBubbles[0]));
  EXPECT_FALSE(shown(chat->herSpeechBubbles[1]));
  // The 0.5 s pause after an answer, 1.5 s of typing and a small margin.
  seconds(0.5f + 1.5f + 0.1f);
  EXPECT_EQ(chat->currentSpeechIndex, 1);
  EXPECT_TRUE(shown(chat->hisSpeechBubbles[1]));
  EXPECT_EQ(label(chat->topSelectionButton.get()), "her 2");
  // This picks her last answer, number 3; step 2 would need numbers 4 and 5.
  chat->handleBottomButtonClicked();
  seconds(2.2f);
  // His last message has no answers after it: the chat ends there, without an error.
  EXPECT_TRUE(shown(chat->hisSpeechBubbles[2]));
  EXPECT_TRUE(chat->isConversationOver());
  EXPECT_FALSE(chat->buttonCanvas->activeSelf());
  EXPECT_EQ(errors(), 0);
  EXPECT_FALSE(level->finished);
}

struct WrongAnswerCase {
  int failsInARow;
  bool refused;
};

TEST_F(SpeechCutSceneTest, AWrongAnswerFailsTheLevelOrAfterRepeatedFailuresCompletesItAsRefused) {
  // The count holds the failures before this answer: with 0 or 1 the level fails and the count
  // goes up by one, with 2 the answer completes the level as a refusal and the count stays at 2.
  for (const WrongAnswerCase c : {WrongAnswerCase{0, false}, {1, false}, {2, true}}) {
    SCOPED_TRACE(c.failsInARow);
    build();
    gm->numberOfLevelFailsInARow = c.failsInARow;
    seconds(1.6f);
    chat->handleBottomButtonClicked();
    EXPECT_TRUE(shown(chat->herSpeechBubbles[1]));
    seconds(0.9f);
    // The outcome falls about 1 s after the click, between this check at 0.9 s and the next at 1.1
    // s.
    EXPECT_FALSE(level->finished);
    seconds(0.2f);
    auto* title = levelObject->getComponent<TitleCompletionUICustomization>();
    if (c.refused) {
      ASSERT_NE(title, nullptr);
      EXPECT_EQ(title->title, "拒绝!");
      EXPECT_TRUE(completion->sceneObject().activeSelf());
      EXPECT_EQ(completion->delayBeforeCompletion, 0.0f);
      EXPECT_EQ(completion->delayBeforeShowingConfetti, 0.0f);
      EXPECT_EQ(gm->numberOfLevelFailsInARow, c.failsInARow);
    } else {
      EXPECT_EQ(title, nullptr);
      EXPECT_TRUE(level->finished);
      EXPECT_FALSE(completion->sceneObject().activeSelf());
      EXPECT_EQ(gm->numberOfLevelFailsInARow, c.failsInARow + 1);
    }
    // The chat never went on after the wrong answer.
    EXPECT_FALSE(shown(chat->hisSpeechBubbles[1]));
    // build() makes a new level on each pass, so the old one goes first, and with it the manager's
    // reference.
    engine.destroyImmediately(levelObject);
    gm->level.reset();
  }
}

// An answer whose reaction is the template's own (here: a counter) holds the chat until the
// reaction says it is done.
class Reaction : public Component {
  MARIONETTE_COMPONENT(Reaction, Component)
 public:
  int calls = 0;
  void react() { ++calls; }
  // An event target finds its operation by name, so this string must match the one given in
  // advanceEvent.
  static void registerOperations(OperationBuilder<Reaction>& b) {
    b.add("react", &Reaction::react);
  }
};
MARIONETTE_REGISTER_COMPONENT(Reaction)

TEST_F(SpeechCutSceneTest, AnAnswerWithAnAdvanceEventPausesTheChatUntilForcedOn) {
  build();
  auto* reaction = levelObject->addComponent<Reaction>();
  SpeechBubble* answer = chat->herSpeechBubbles[0].get();
  answer->advanceEvent.targets.push_back({Ref<Object>(reaction), "react"});
  seconds(1.6f);
  chat->handleTopButtonClicked();
  EXPECT_EQ(reaction->calls, 1);
  // Longer than the 2.1 s in which an ordinary answer brings the next message, so the chat is held
  // and not just slow.
  seconds(3.0f);
  EXPECT_EQ(chat->currentSpeechIndex, 0);
  EXPECT_FALSE(shown(chat->hisSpeechBubbles[1]));
  answer->forceAdvanceSpeechBubble();
  seconds(2.1f);
  EXPECT_EQ(chat->currentSpeechIndex, 1);
  EXPECT_TRUE(shown(chat->hisSpeechBubbles[1]));
  // The continuation runs once.
  answer->forceAdvanceSpeechBubble();
  // Long enough for another 0.5 s pause to run out, so a second continuation would show as step 2.
  seconds(0.6f);
  EXPECT_EQ(chat->currentSpeechIndex, 1);
}

struct ShortListCase {
  const char* what;
  int his, her, startIndex;
  bool answerFirst;
};

TEST_F(SpeechCutSceneTest, StepsPastTheListsEndTheChatWithOneErrorNamingTheLevel) {
  // In the first case step 1 finds no second message of his; in the second, step 5 lies past his 3
  // messages and her 4 answers, so the chat ends without a click.
  const ShortListCase cases[] = {
      {"his messages run out after an answer", 1, 4, 0, true},
      {"the step starts past both lists", 3, 4, 5, false},
  };
  for (const ShortListCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine.logger().clearHistory();
    build(c.his, c.her, c.startIndex);
    seconds(1.6f);
    if (c.answerFirst) {
      chat->handleTopButtonClicked();
      seconds(0.6f);
    }
    EXPECT_TRUE(chat->isConversationOver());
    EXPECT_FALSE(chat->isWaitingForAnswer());
    EXPECT_FALSE(chat->hisTypingSpeechBubble->sceneObject().activeSelf());
    // Later clicks (a template wired to the buttons) neither read past the lists nor log again.
    chat->handleTopButtonClicked();
    chat->handleBottomButtonClicked();
    chat->advanceHisSpeech();
    seconds(2.0f);
    ASSERT_EQ(errors(), 1);
    for (const auto& e : engine.logger().history()) {
      if (e.type == LogType::Error) {
        EXPECT_NE(e.message.find("Chat Level"), std::string::npos) << e.message;
      }
    }
    EXPECT_FALSE(level->finished);
    engine.destroyImmediately(levelObject);
    gm->level.reset();
  }
}

}  // namespace
