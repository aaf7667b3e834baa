// A frame of a chat stage: three chat bubbles and three overhead bubbles following moving
// speakers, on the null renderer. Every bubble lays its text out again each frame (as if every
// message had just changed), so text layout and bubble sizing are part of the figure.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "story/speech/SpeechBubble.h"
#include "story/speech/SpeechBubbleUI.h"

using namespace platform;
using namespace game;

namespace {

// One row per speaker. The chat bubble starts with the first text and the overhead bubble with the
// second; the timed loop then swaps them every frame.
const std::array<std::string, 2> MESSAGES[] = {
    {"Hey Mia! Are you free on Saturday?", "Would you like to see a film with me?"},
    {"我订了你最喜欢的餐厅，今晚八点，好吗？", "还有这个小礼物，送给你。"},
    {"Maybe… why?", "Only if you pay for popcorn AND the bus home."},
};

// Builds the HUD, a bubble template and three speakers, lets the opening animations finish, then
// times changing all six texts, moving the speakers and stepping the engine once.
void BM_ChatStageFrameSixBubbles(benchmark::State& state) {
  Engine engine({.consoleLog = false});
  NullRenderDevice device({1080, 1920});
  RenderSystem render(engine, device);
  UISystem ui(engine, &render);
  engine.addSystem(&render);
  engine.addSystem(&ui);
  // The default font is set before any Text is created. It is loaded from the source tree, so
  // layout works on real glyphs even though the null device draws nothing.
  ui.setDefaultFont(Font::loadDefault(std::string(MARIONETTE_SOURCE_DIR) + "/assets/fonts"));
  TweenManager tweens(engine);

  SceneObject* cam = engine.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->addComponent<Camera>();
  cam->transform().setPosition(vec3(0.0f, 1.2f, -4.5f));

  SceneObject* hud = engine.createObject("HUD");
  hud->addComponent<Canvas>();
  auto* layer = hud->addComponent<SpeechBubbleUI>();
  SceneObject* reference = engine.createObject("Reference", hud);
  ensureRectTransform(*reference);
  layer->speechBubbleReferenceTransform.reset(&reference->transform());
  SceneObject* tmpl = engine.createObject("Text Bubble", hud);
  ensureRectTransform(*tmpl);
  SceneObject* bg = engine.createObject("Background", tmpl);
  ensureRectTransform(*bg).setSizeDelta({120, 110});
  bg->addComponent<Image>();
  auto* kind = tmpl->addComponent<TextSpeechBubbleSprite>();
  kind->bg.reset(bg->getComponent<Image>());
  kind->text.reset(engine.createObject("Text", bg)->addComponent<Text>());
  kind->text->fontSize = 56;
  // The template is switched off, so it does not add a seventh bubble to the frame.
  tmpl->setActive(false);
  layer->textSpeechBubbleSpriteTemplate.reset(kind);

  std::array<SpeechBubble*, 3> chat{};
  std::array<TextSpeechBubbleSprite*, 3> overhead{};
  std::array<SceneObject*, 3> speakers{};
  for (int i = 0; i < 3; ++i) {
    SceneObject* o = engine.createObject("Chat " + std::to_string(i), hud);
    // Chat bubbles are stacked 180 apart, at y 600, 420 and 240.
    ensureRectTransform(*o).setAnchoredPosition({0.0f, 600.0f - 180.0f * float(i)});
    o->addComponent<Image>();
    Text* label = engine.createObject("Text", o)->addComponent<Text>();
    label->fontSize = 46;
    label->text = MESSAGES[i][0];
    // Added after the Image and the Text child are in place: nothing here assigns the bubble's own
    // text field, yet the timed loop writes through it.
    chat[size_t(i)] = o->addComponent<SpeechBubble>();
    speakers[size_t(i)] = engine.createObject("Speaker " + std::to_string(i));
    speakers[size_t(i)]->transform().setPosition(vec3(-1.0f + float(i), 1.8f, 0.0f));
    overhead[size_t(i)] =
        layer->addTextSpeechBubble(&speakers[size_t(i)]->transform(), MESSAGES[i][1], nullptr);
  }
  // 120 steps of 1/60 s are two seconds of game time.
  for (int i = 0; i < 120; ++i) engine.step(1.0f / 60.0f);  // popped in, tweens done

  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < 3; ++i) {
      // Odd frames give the chat bubble text 1 and the overhead bubble text 0; even frames the
      // reverse. Setup left them at 0 and 1, so the very first timed frame already changes all
      // six.
      chat[i]->text->text = MESSAGES[i][size_t(frame & 1)];
      // Must follow the assignment above, as it sizes the bubble to the text it holds at that
      // moment.
      chat[i]->fitToText();
      overhead[i]->setMessage(MESSAGES[i][size_t((frame + 1) & 1)]);
      // Height climbs by 0.01 a frame and wraps every eight: frame 7 is at 1.87, frame 8 back at
      // 1.8. The speaker therefore moves every frame, and its overhead bubble has a new position
      // to follow.
      speakers[i]->transform().setPosition(
          vec3(-1.0f + float(i), 1.8f + 0.01f * float(frame & 7), 0.0f));
    }
    engine.step(1.0f / 60.0f);
  }
  state.counters["bubbles"] = 6;
}
BENCHMARK(BM_ChatStageFrameSixBubbles)->Unit(benchmark::kMicrosecond);

}  // namespace
