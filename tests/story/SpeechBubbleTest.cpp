/*
 * Tests the speech bubbles laid over the scene: where they sit, how long they stay and whether
 * their text fits. SpeechWorld builds a HUD canvas with the speech layer, an inactive bubble
 * template, a tagged camera and a speaker; the tests ask the layer for bubbles, step the engine
 * and look at what hangs under the HUD. Bubbles come either from direct calls to the layer or from
 * request components that ask for one after a delay. expectFits() lays the label's text out again
 * and compares glyphs, label, bubble and screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "../platform/ui/UiTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "story/speech/SpeechBubble.h"
#include "story/speech/SpeechBubbleRequests.h"
#include "story/speech/SpeechBubbleUI.h"

using namespace platform;
using namespace game;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Every phone size the game lays out for, narrowest first, and one tablet.
const glm::ivec2 SCREEN_SIZES[] = {{480, 854},   {540, 960},   {720, 1280},  {750, 1334},
                                   {1080, 1920}, {1080, 2340}, {1080, 2400}, {1170, 2532},
                                   {1242, 2688}, {1440, 2560}, {1440, 3200}, {1536, 2048}};

// Together these cover short text, Chinese without spaces, both scripts mixed, one long word with
// no space to break at, and an explicit line break.
const char* const MESSAGES[] = {
    "Hi!",
    "你好",
    "Do you want to come to the cinema with me on Saturday evening? I have two tickets already.",
    "你今天晚上有空吗？我们一起去看电影吧，我已经买好了两张票，就在市中心那家新开的电影院。",
    "Mixed: 我们 go to the park 明天 and then a very long unbreakable wooooooooooooooooooooord",
    "Two lines\nand a second one that is rather long as well",
};

// A HUD canvas with the speech layer and a text-bubble template, a camera looking at a speaker.
struct SpeechWorld {
  explicit SpeechWorld(glm::ivec2 screen = {1080, 1920}) : w(screen) {
    Canvas* canvas = w.canvas("HUD");
    hud = &canvas->sceneObject();
    layer = hud->addComponent<SpeechBubbleUI>();
    SceneObject* reference = w.element(hud, "Bubble Reference", {10, 10});
    layer->speechBubbleReferenceTransform.reset(&reference->transform());

    tmpl = w.engine.createObject("Text Bubble", hud);
    SceneObject* bg = w.element(tmpl, "Background", {200, 120});
    bg->addComponent<Image>();
    Text* label = w.engine.createObject("Label", bg)->addComponent<Text>();
    label->fontSize = 56;
    label->alignment = TextAnchor::MiddleCenter;
    auto* kind = tmpl->addComponent<TextSpeechBubbleSprite>();
    kind->bg.reset(bg->getComponent<Image>());
    kind->text.reset(label);
    // The template itself must not show; bubbles() also leaves it out.
    tmpl->setActive(false);
    layer->textSpeechBubbleSpriteTemplate.reset(kind);

    SceneObject* cam = w.engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    camera = cam->addComponent<Camera>();
    // The camera at x = 0, y = 1 sees a point at (0, 1, 0) in the middle of the screen, so the
    // speaker below starts off-centre, which a bubble stuck at the centre would not match.
    cam->transform().setPosition(vec3(0.0f, 1.0f, -5.0f));
    speaker = w.engine.createObject("Speaker");
    speaker->transform().setPosition(vec3(0.5f, 1.5f, 0.0f));
  }
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / FRAME + 0.5f); ++i) w.engine.step(FRAME);
  }
  std::vector<OverheadSpeechSprite*> bubbles() {
    std::vector<OverheadSpeechSprite*> out;
    for (size_t i = 0; i < hud->childCount(); ++i) {
      SceneObject* c = hud->child(i);
      // An object marked for destruction can still be a child of the HUD, so it is skipped and
      // counts as gone.
      if (c != tmpl && !c->isDestroying()) {
        if (auto* b = c->getComponent<OverheadSpeechSprite>()) out.push_back(b);
      }
    }
    return out;
  }

  test::UiWorld w;
  TweenManager tweens{w.engine};
  SceneObject* hud = nullptr;
  SpeechBubbleUI* layer = nullptr;
  SceneObject* tmpl = nullptr;
  Camera* camera = nullptr;
  SceneObject* speaker = nullptr;
};

TEST(SpeechBubbleLayer, ABubbleFollowsItsObjectOnTheScreen) {
  SpeechWorld s;
  auto* bubble = s.layer->addTextSpeechBubble(&s.speaker->transform(), "Hello", nullptr);
  ASSERT_NE(bubble, nullptr);
  s.seconds(0.1f);
  // Viewport coordinates run from 0 to 1 and the anchored position from the canvas centre: x =
  // 0.75 on a canvas 1000 wide gives 750 - 500 = 250. The lambda reads the speaker anew on each
  // call, so it also holds after a move.
  auto expected = [&] {
    const vec3 p = s.camera->worldToViewportPoint(s.speaker->transform().position());
    const vec2 size = s.hud->getComponent<RectTransform>()->rect().size();
    return vec2(p.x * size.x - size.x * 0.5f, p.y * size.y - size.y * 0.5f);
  };
  const vec2 first = bubble->rectTransform->anchoredPosition();
  EXPECT_NEAR(first.x, expected().x, 0.01f);
  EXPECT_NEAR(first.y, expected().y, 0.01f);
  s.speaker->transform().setPosition(vec3(-1.0f, 0.5f, 0.0f));
  // One step must be enough for the bubble to catch up.
  s.w.engine.step(FRAME);
  const vec2 moved = bubble->rectTransform->anchoredPosition();
  EXPECT_NEAR(moved.x, expected().x, 0.01f);
  EXPECT_LT(moved.x, first.x);
  EXPECT_EQ(bubble->lastPosition, s.speaker->transform().position());
  // It pops in from nothing to full size.
  EXPECT_LT(bubble->transform().localScale().x, 1.5f);
  s.seconds(1.6f);
  EXPECT_NEAR(bubble->transform().localScale().x, 1.0f, 1e-3f);
}

TEST(SpeechBubbleLayer, RemovingHidesEveryBubbleOfTheObjectFastOrSlowly) {
  for (const bool fast : {true, false}) {
    SCOPED_TRACE(fast ? "fast" : "slow");
    SpeechWorld s;
    SceneObject* other = s.w.engine.createObject("Other");
    s.layer->addTextSpeechBubble(&s.speaker->transform(), "one", nullptr);
    s.layer->addTextSpeechBubble(&s.speaker->transform(), "two", nullptr);
    s.layer->addTextSpeechBubble(&other->transform(), "three", nullptr);
    s.seconds(0.2f);
    ASSERT_EQ(s.bubbles().size(), 3u);
    s.layer->removeSpeechBubble(&s.speaker->transform(), fast);
    // Fast hiding has to end between 0.2 and 0.3 s, slow hiding between 0.9 and 1.1 s; the bubbles
    // of the object are still there at the first check and gone at the second.
    s.seconds(fast ? 0.2f : 0.9f);
    EXPECT_EQ(s.bubbles().size(), 3u);
    s.seconds(fast ? 0.1f : 0.2f);
    ASSERT_EQ(s.bubbles().size(), 1u);
    EXPECT_EQ(s.bubbles()[0]->followedTransform.get(), &other->transform());
  }
}

TEST(SpeechBubbleLayer, RequestsShowAfterTheirDelayAndNothingWhenDisabledBefore) {
  SpeechWorld s;
  auto* request = s.speaker->addComponent<TextSpeechBubble>();
  // Disabled while it is set up, so that the delay starts with the final values when the test
  // enables it.
  request->setEnabled(false);
  request->delayBeforeShowing = 0.5f;
  request->message = "first";
  request->fastHidingAnimation = true;
  auto* setter = s.speaker->addComponent<SetSpeechBubbleText>();
  setter->setEnabled(false);
  setter->bubble.reset(request);

  request->setEnabled(true);
  s.seconds(0.3f);
  request->setEnabled(false);
  // 0.3 s plus 0.5 s is past the 0.5 s delay, so a request that had not been cancelled would have
  // shown by now.
  s.seconds(0.5f);
  EXPECT_TRUE(s.bubbles().empty());

  request->setEnabled(true);
  s.seconds(0.6f);
  ASSERT_EQ(s.bubbles().size(), 1u);
  auto* shown = dynamic_cast<TextSpeechBubbleSprite*>(s.bubbles()[0]);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text->text, "first");
  // A changed text shows the next time the request is enabled.
  setter->setText("second");
  EXPECT_EQ(shown->text->text, "first");
  request->setEnabled(false);
  s.seconds(0.3f);
  EXPECT_TRUE(s.bubbles().empty());
  request->setEnabled(true);
  s.seconds(0.6f);
  ASSERT_EQ(s.bubbles().size(), 1u);
  EXPECT_EQ(dynamic_cast<TextSpeechBubbleSprite*>(s.bubbles()[0])->text->text, "second");
}

// Every glyph of the laid-out label lies inside the label, and the label inside its bubble,
// which lies inside the screen.
void expectFits(Text& label, RectTransform& bubble, glm::ivec2 screen) {
  RectTransform& rect = *label.sceneObject().getComponent<RectTransform>();
  const UiRect box = rect.rect();
  TextLayoutSettings settings;
  settings.fontSize = static_cast<float>(label.fontSize);
  settings.alignment = label.alignment;
  settings.boxSize = box.size();
  TextLayoutResult laid;
  layoutText(*label.resolvedFont(), label.text, settings, laid);
  // Without glyphs the loop below would check nothing and pass. The assertion leaves this helper,
  // not the test that called it.
  ASSERT_FALSE(laid.glyphs.empty());
  for (const LaidOutGlyph& g : laid.glyphs) {
    // A glyph's side bearing may reach a unit or two past the pen position.
    EXPECT_GE(g.min.x, -2.0f);
    EXPECT_LE(g.max.x, box.width + 2.0f);
    EXPECT_GE(g.min.y, -2.0f);
    EXPECT_LE(g.max.y, box.height + 2.0f);
  }
  // The rectangles hold x, y, width and height, so the far edges are x + z and y + w.
  const vec4 inner = rect.screenRect(), outer = bubble.screenRect();
  EXPECT_GE(inner.x, outer.x);
  EXPECT_LE(inner.x + inner.z, outer.x + outer.z + 0.5f);
  EXPECT_GE(inner.y, outer.y);
  EXPECT_LE(inner.y + inner.w, outer.y + outer.w + 0.5f);
  EXPECT_GE(outer.x, -0.5f);
  EXPECT_LE(outer.x + outer.z, static_cast<float>(screen.x) + 0.5f);
}

TEST(SpeechBubbleText, LatinAndChineseWrapInsideTheBubbleAtEveryScreenSize) {
  for (const glm::ivec2 screen : SCREEN_SIZES) {
    for (const char* message : MESSAGES) {
      SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y) + ": " + message);
      // A new world for each pair, as the canvas is laid out for the screen size it is built with.
      SpeechWorld s(screen);
      // A bubble in the middle of the screen, as a chat lays them out.
      s.speaker->transform().setPosition(vec3(0.0f, 1.0f, 0.0f));
      auto* overhead = s.layer->addTextSpeechBubble(&s.speaker->transform(), message, nullptr);
      // And a chat bubble of a speech stage.
      SceneObject* chat = s.w.element(s.hud, "Chat Bubble", {300, 100});
      chat->addComponent<Image>();
      Text* chatLabel = s.w.engine.createObject("Label", chat)->addComponent<Text>();
      chatLabel->fontSize = 48;
      chatLabel->text = message;
      // Off while the SpeechBubble is added, so that it starts on a finished image and label.
      chat->setActive(false);
      auto* chatBubble = chat->addComponent<SpeechBubble>();
      chat->setActive(true);
      // The pop-in has to be over, as a bubble still being scaled would give wrong screen
      // rectangles.
      s.seconds(1.6f);
      ASSERT_NE(overhead, nullptr);
      expectFits(*overhead->text, *overhead->bg->sceneObject().getComponent<RectTransform>(),
                 screen);
      expectFits(*chatBubble->text, *chatBubble->rectTransform, screen);
    }
  }
}

TEST(SpeechBubbleText, AShortMessageKeepsItsWidthAndALineBreakSetsTheSmallerSize) {
  SpeechWorld s;
  auto* one = s.layer->addTextSpeechBubble(&s.speaker->transform(), "Hey you", nullptr);
  auto* two = s.layer->addTextSpeechBubble(&s.speaker->transform(), "Hey\nyou", nullptr);
  s.seconds(0.1f);
  // The label keeps the template's 56 here, while the message with a line break gets 40.
  EXPECT_EQ(one->text->fontSize, 56);
  EXPECT_EQ(two->text->fontSize, 40);
  const float bg = one->bg->sceneObject().getComponent<RectTransform>()->sizeDelta().x;
  // For a preferred width of 180.3 the background is 181 + 1 + 75 = 257 wide, give or take 1.
  EXPECT_NEAR(bg, std::ceil(one->text->preferredWidth()) + 1.0f + 75.0f, 1.0f);
  // Never shorter than the authored bubble.
  EXPECT_GE(one->bg->sceneObject().getComponent<RectTransform>()->sizeDelta().y, 120.0f);
}

}  // namespace
