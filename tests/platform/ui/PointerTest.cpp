/*
 * Follows a pointer from a screen position to the object that reacts to it. The hit tests run
 * layout and raycast directly, while the button and field tests put presses, moves, keys and text
 * into the world's input script and let an engine step deliver them. A press goes to the nearest
 * pointer target at or above the graphic that was hit, and a click needs both press and release on
 * the same button.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"

namespace platform {
namespace {

// Two images centred on the same point, 400 and 200 units wide, on canvases with sorting orders 0
// and 5.
struct HitFixture : ::testing::Test {
  test::UiWorld w{{1080, 1920}};
  Canvas* low = w.canvas("Low", 0);
  Canvas* high = w.canvas("High", 5);
  Image* lowImage = w.image(&low->sceneObject(), "LowImage", {400, 400});
  Image* highImage = w.image(&high->sceneObject(), "HighImage", {200, 200});
  const vec2 centre{540, 960};
  // Layout runs before each raycast, so the point is tested against rectangles computed for the
  // current state of the scene.
  Graphic* hitAt(vec2 p) {
    w.ui.layout({1080, 1920});
    return w.ui.raycast(p);
  }
};

TEST_F(HitFixture, TopmostTargetAcrossCanvasesWinsWhateverItsAlpha) {
  EXPECT_EQ(hitAt(centre), highImage);
  // The small image reaches 100 units from the centre and the large one 200, so an offset of 150
  // meets only the large one.
  EXPECT_EQ(hitAt(centre + vec2(150, 0)), lowImage);  // outside the small one
  highImage->setAlpha(0.0f);
  EXPECT_EQ(hitAt(centre), highImage);
  highImage->raycastTarget = false;
  EXPECT_EQ(hitAt(centre), lowImage);
  highImage->raycastTarget = true;
  highImage->sceneObject().setActive(false);
  EXPECT_EQ(hitAt(centre), lowImage);
  highImage->sceneObject().setActive(true);
  high->sortingOrder = -1;
  EXPECT_EQ(hitAt(centre), lowImage);
  high->sortingOrder = 0;  // a tie: the later canvas is on top
  EXPECT_EQ(hitAt(centre), highImage);
  // Within one canvas, later siblings are on top of earlier ones.
  Image* cover = w.image(&low->sceneObject(), "Cover", {400, 400});
  high->sortingOrder = -1;
  // The offset keeps the high canvas out of it and leaves only the two siblings to compare.
  EXPECT_EQ(hitAt(centre + vec2(150, 0)), cover);
}

TEST_F(HitFixture, ClipMaskHidesTargetsOutsideIt) {
  // The viewport covers offsets 250 to 350 from the centre and the row inside it 0 to 600, so 380
  // lies in the row but is clipped.
  SceneObject* viewport = w.element(&high->sceneObject(), "Viewport", {100, 100}, {300, 0});
  viewport->addComponent<RectMask>();
  Image* row = w.image(viewport, "Row", {600, 100});
  EXPECT_EQ(hitAt(centre + vec2(300, 0)), row);
  EXPECT_NE(hitAt(centre + vec2(380, 0)), row);  // inside the row, outside its viewport
  w.ui.buildBatches(nullptr);
}

struct ButtonFixture : ::testing::Test {
  test::UiWorld w{{1080, 1920}};
  Canvas* canvas = w.canvas("Screen");
  Image* image = w.image(&canvas->sceneObject(), "Play", {300, 120});
  Button* button = image->sceneObject().addComponent<Button>();
  int clicks = 0;
  const vec2 centre{540, 960};
  void SetUp() override {
    button->onClick.addListener([this] { ++clicks; });
  }
};

TEST_F(ButtonFixture, PressAndReleaseOverTheButtonClicksOnce) {
  w.tap(centre);
  EXPECT_EQ(clicks, 1);
  // Released elsewhere: no click.
  w.script->press(centre);
  // Press, move and release get a step each, so the state between them can be checked.
  w.engine.step();
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(image->tint, button->pressedColor);
  w.script->move({10, 10});
  w.engine.step();
  w.script->release({10, 10});
  w.engine.step();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->isPressed());
  // A press that starts outside and ends on the button is no click either.
  w.script->press({10, 10});
  w.engine.step();
  w.script->release(centre);
  w.engine.step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, FadingButtonsStayClickableDisabledOnesDoNot) {
  image->setAlpha(0.0f);
  w.tap(centre);
  EXPECT_EQ(clicks, 1);
  button->setInteractable(false);
  // The tint changes in the setter itself, with no step in between.
  EXPECT_EQ(image->tint, button->disabledColor);
  w.tap(centre);
  EXPECT_EQ(clicks, 1);
  button->setInteractable(true);
  // Interactable is on again here, so the disabled component alone must block the click.
  button->setEnabled(false);
  w.tap(centre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, AFailingListenerIsLoggedAndTheOthersStillRun) {
  int errors = 0;
  w.engine.logger().subscribe([&](const std::string&, const std::string&, LogType type) {
    // Either log type is accepted; the test does not fix which one a failing listener produces.
    errors += type == LogType::Exception || type == LogType::Error;
  });
  button->onClick.addListener([] { throw std::runtime_error("boom"); });
  int after = 0;
  // Added after the throwing listener, so it is reached only if dispatch carries on past the
  // exception.
  button->onClick.addListener([&] { ++after; });
  w.tap(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(after, 1);
  EXPECT_GE(errors, 1);
}

// Counts the pointer events that reach its object.
struct Listener : Component, PointerEventTarget {
  MARIONETTE_COMPONENT(Listener, Component)
 public:
  int downs = 0, ups = 0;
  void onPointerDown(const PointerEventData&) override { ++downs; }
  void onPointerUp(const PointerEventData&) override { ++ups; }
};

TEST_F(ButtonFixture, PointerDownAndUpReachTheNearestTargetAbove) {
  Image* child = w.image(&image->sceneObject(), "Icon", {50, 50});
  auto* listener = child->sceneObject().addComponent<Listener>();
  // The icon is hit first and its own object handles the press, so the event does not climb on to
  // the button.
  w.tap(centre);
  EXPECT_EQ(listener->downs, 1);
  EXPECT_EQ(listener->ups, 1);
  EXPECT_EQ(clicks, 0);  // the icon's own listener took the press
  // Outside the 50-unit icon but inside the 300-unit button image.
  w.tap(centre + vec2(100, 0));
  EXPECT_EQ(clicks, 1);
}

TEST(InputField, FocusTypingBackspaceIntegerFilterAndSubmit) {
  test::UiWorld w;
  Canvas* canvas = w.canvas("Panel");
  Image* box = w.image(&canvas->sceneObject(), "Field", {400, 80});
  auto* field = box->sceneObject().addComponent<InputField>();
  Text* label = w.element(&box->sceneObject(), "Text", {380, 60})->addComponent<Text>();
  field->textComponent = label;
  field->contentType = InputContentType::IntegerNumber;
  int ended = 0;
  field->onEndEdit.addListener([&] { ++ended; });

  w.script->typeText("12");
  w.engine.step();
  EXPECT_EQ(field->text(), "");  // not focused yet
  w.tap({540, 960});
  EXPECT_TRUE(field->isFocused());
  w.script->typeText("-4a2x");
  w.engine.step();
  // The integer filter drops the letters and keeps a leading minus.
  EXPECT_EQ(field->text(), "-42");
  w.script->pressKey(KeyCode::Backspace);
  w.engine.step();
  EXPECT_EQ(field->text(), "-4");
  w.script->pressKey(KeyCode::Return);
  w.engine.step();
  EXPECT_FALSE(field->isFocused());
  // Return both drops the focus and reports the end of editing, once.
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(label->text, "-4");

  field->contentType = InputContentType::Standard;
  field->characterLimit = 3;
  // Focuses the field without a tap and keeps the text already in it.
  field->activateInputField();
  w.script->typeText("解锁后续");
  w.engine.step();
  // "-4" leaves room for one more character. The one that fits takes three bytes in UTF-8, so the
  // limit counts characters, not bytes.
  EXPECT_EQ(field->text(), "-4解");
  w.tap({10, 10});  // tapping elsewhere ends editing
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, 2);
}

}  // namespace
}  // namespace platform
