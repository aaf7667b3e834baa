// The settings panel's switches and developer taps, the dialogs, the greyed-out button look, the
// progress circle and the multiplier gauge of the completion screen.

#include "MetaGameFixture.h"
#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "game/Constants.h"
#include "game/UIModalTextDialog.h"
#include "game/UIUtils.h"
#include "game/UIWidgets.h"
#include "meta/CurrencyMultiplier.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/BlendShapeCompleteUI.h"
#include "ui/SettingsPanels.h"

namespace metatest {

// Sets up a settings panel with real audio and vibration managers, so the tests can follow a
// button press to the volume, the static flag and the stored setting. The dialog, button, camera,
// circle and gauge tests use the same engine but build their own objects.
class Settings : public MetaGameFixture {
 protected:
  // The silent output lets tests read the listener volume without playing anything. It is built
  // after the base fixture's engine and destroyed before it, so its reference to the engine stays
  // valid.
  platform::AudioSystem audio{engine, platform::AudioOutput::Silent};
  game::UISettingsPanel* panel = nullptr;
  game::UIManager* consoleProto = nullptr;

  void SetUp() override {
    MetaGameFixture::SetUp();
    // These values live outside the fixture and would carry over from one test to the next in the
    // same process, so each test starts by putting them back.
    game::Constants::hapticsEnabled = true;
    game::AudioManager::Instance = nullptr;
    consoleProto = screen<game::UIManager>("DebugConsole");
    gm->productionDebugConsole = consoleProto;
    engine.createObject("Flags")->addComponent<game::FeatureFlags>();
    engine.createObject("Audio")->addComponent<game::AudioManager>();
    auto* o = engine.createObject("Settings");
    // The panel must not start before its buttons are set, so the object is switched on only after
    // the loop.
    o->setActive(false);
    panel = o->addComponent<game::UISettingsPanel>();
    for (auto* b : {&panel->settingsButton, &panel->privacyButton, &panel->hapticsButton,
                    &panel->soundButton, &panel->appleDataButton}) {
      auto* child = engine.createObject("Button", o);
      // The image sits on the same object as the button, because that is where alphaOf looks for
      // the faded look.
      child->addComponent<platform::Image>();
      *b = child->addComponent<platform::Button>();
    }
    o->setActive(true);
    frames(1);
  }
  // Counts the root objects whose name begins with DebugConsole, so a copy with something added to
  // its name counts too. Consoles already on their way out are left out.
  int consoles() {
    int n = 0;
    for (platform::SceneObject* r : engine.rootObjects()) {
      if (!r->isDestroying() && r->name().rfind("DebugConsole", 0) == 0) ++n;
    }
    return n;
  }
  float alphaOf(const platform::Ref<platform::Button>& b) {
    return b->sceneObject().getComponent<platform::Image>()->alpha();
  }
};

TEST_F(Settings, SoundAndVibrationApplyAtOnceAndAreOnDisk) {
  EXPECT_FALSE(panel->appleDataButton->sceneObject().activeSelf()) << "no consent asked here";
  panel->soundButton->press();
  EXPECT_EQ(audio.listenerVolume(), 0.0f);
  // The default of -1 tells a setting that was never stored apart from a stored 0, which means
  // off.
  EXPECT_EQ(prefs.getInt(game::AudioManager::IS_MUSIC_ACTIVE_KEY, -1), 0);
  EXPECT_FLOAT_EQ(alphaOf(panel->soundButton), 0.5f);
  panel->hapticsButton->press();
  EXPECT_FALSE(game::Constants::hapticsEnabled);
  EXPECT_EQ(prefs.getInt(game::VibrationManager::IS_VIBRATIONS_KEY, -1), 0);
  EXPECT_FLOAT_EQ(alphaOf(panel->hapticsButton), 0.5f);
  EXPECT_FALSE(prefs.hasUnflushedChanges());
  // A second press has to bring back the volume, the flag, the look and the stored value, so each
  // button is a true switch.
  panel->soundButton->press();
  panel->hapticsButton->press();
  EXPECT_EQ(audio.listenerVolume(), 1.0f);
  EXPECT_TRUE(game::Constants::hapticsEnabled);
  EXPECT_FLOAT_EQ(alphaOf(panel->soundButton), 1.0f);
  EXPECT_EQ(prefs.getInt(game::VibrationManager::IS_VIBRATIONS_KEY, -1), 1);
}

TEST_F(Settings, TheSeventeenthSoundTapOpensTheDeveloperConsoleOnce) {
  // The loop goes one tap beyond the seventeenth to show that the next tap does not open a second
  // console.
  for (int tap = 1; tap <= 18; ++tap) {
    panel->soundButton->press();
    frames(1);
    EXPECT_EQ(consoles(), tap >= 17 ? 1 : 0) << tap;
  }
  EXPECT_TRUE(game::FeatureFlags::Instance->showDebugLevelNavigationButtons);
  EXPECT_TRUE(game::FeatureFlags::Instance->debugLoggingEnabled);
}

TEST_F(Settings, TheGearTogglesTheOptionButtons) {
  panel->settingsButton->press();
  EXPECT_FALSE(panel->soundButton->sceneObject().activeSelf());
  EXPECT_FALSE(panel->privacyButton->sceneObject().activeSelf());
  panel->settingsButton->press();
  EXPECT_TRUE(panel->hapticsButton->sceneObject().activeSelf());
  // Opening the options again must not show every button: the one that was hidden at the start,
  // with no consent asked, stays hidden.
  EXPECT_FALSE(panel->appleDataButton->sceneObject().activeSelf());
}

TEST_F(Settings, AFailureDialogIsRedAndOneDialogIsOpenAtATime) {
  auto* proto = screen<game::UIModalTextDialog>("Modal");
  platform::SceneObject* root = &proto->sceneObject();
  proto->titleText = engine.createObject("Title", root)->addComponent<platform::Text>();
  proto->messageText = engine.createObject("Message", root)->addComponent<platform::Text>();
  auto* close = engine.createObject("Close", root);
  auto* closeImage = close->addComponent<platform::Image>();
  proto->closeButton = close->addComponent<platform::Button>();
  proto->barImage = engine.createObject("Bar", root)->addComponent<platform::Image>();
  // The sprites are empty and are told apart only by their pointers. One shared sprite stands for
  // the normal look, so any replacement shows up in the comparisons below.
  auto template_ = std::make_shared<platform::Sprite>();
  closeImage->sprite = template_;
  proto->barImage->sprite = template_;
  proto->redCloseButtonSprite = std::make_shared<platform::Sprite>();
  proto->redBarImageSprite = std::make_shared<platform::Sprite>();
  gm->modalTextDialogTemplate = proto;

  game::UIModalTextDialog* ok = gm->showModalTextDialogUi("Saved", "All good", true);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->messageText->text, "All good");
  EXPECT_EQ(ok->barImage->sprite, template_);
  // Opening the failure dialog has to hide the first one, and its red sprites go on the new
  // dialog, not on the normal look of the first.
  game::UIModalTextDialog* bad = gm->showModalTextDialogUi("Oops", "No network", false);
  EXPECT_TRUE(ok->isHiding());
  EXPECT_EQ(bad->barImage->sprite, proto->redBarImageSprite);
  EXPECT_EQ(bad->closeButton->sceneObject().getComponent<platform::Image>()->sprite,
            proto->redCloseButtonSprite);
  bad->modalId = "net";
  // Hiding by id must leave a dialog with a different id open, so a late call cannot close someone
  // else's dialog.
  gm->hideModalById("other");
  EXPECT_FALSE(bad->isHiding());
  gm->hideModalById("net");
  EXPECT_TRUE(bad->isHiding());
}

TEST_F(Settings, DisabledButtonsFadeTheirLabelsEachTime) {
  auto* b = engine.createObject("B");
  auto* button = b->addComponent<platform::Button>();
  auto* image = b->addComponent<platform::Image>();
  auto* label = engine.createObject("Label", b)->addComponent<platform::Text>();
  b->addComponent<game::WiggleButton>();
  frames(1);
  // The null entry shows that a list may contain a missing button.
  game::UIUtils::disableButtons({button, nullptr});
  EXPECT_FLOAT_EQ(label->alpha(), 0.4f);
  EXPECT_FLOAT_EQ(image->alpha(), 0.7f);
  EXPECT_FALSE(b->getComponent<game::WiggleButton>()->enabled());
  game::UIUtils::disableButton(button);
  // Fading multiplies the alpha the label already has, so a second call gives 0.4 * 0.4 = 0.16.
  // Calling it repeatedly makes the label ever fainter.
  EXPECT_NEAR(label->alpha(), 0.16f, 1e-6);
  // The button shrinks over time, hence the wait. Unlike the alpha, the scale does not build up:
  // two calls end at 0.95 and not at 0.9025.
  seconds(0.6f);
  EXPECT_NEAR(b->transform().localScale().x, 0.95f, 1e-3);
  EXPECT_TRUE(button->interactable()) << "only the look changes";
}

TEST_F(Settings, WorldToCanvasPutsTheViewportCentreAtTheOrigin) {
  auto* camObject = engine.createObject("Camera");
  auto* camera = camObject->addComponent<platform::Camera>();
  // The camera's aspect differs from the canvas's 1080 by 1920 on purpose or not, the centre comes
  // out at the origin, since half of the viewport is half of the canvas on both axes.
  camera->setAspect(0.5f);
  auto* canvasObject = engine.createObject("Canvas");
  auto& canvas = platform::ensureRectTransform(*canvasObject);
  canvas.setSizeDelta({1080, 1920});
  const platform::vec3 ahead = camObject->transform().position() + platform::vec3(0, 0, 5);
  const platform::vec3 behind = camObject->transform().position() + platform::vec3(0, 0, -5);
  // Which of the two is in front depends on the engine's forward axis; one is at the centre.
  platform::vec3 centre = camera->worldToViewportPoint(ahead).z > 0 ? ahead : behind;
  const platform::vec2 p = game::UIUtils::WorldToCanvasPosition(canvas, *camera, centre);
  EXPECT_NEAR(p.x, 0.0f, 1e-3);
  EXPECT_NEAR(p.y, 0.0f, 1e-3);
}

TEST_F(Settings, AProgressCircleRestartsWhenInterruptedAndNeverRefillsOnceComplete) {
  auto* o = engine.createObject("Circle");
  o->setActive(false);
  auto* circle = o->addComponent<game::LoadingProgressCircle>();
  circle->image = o->addComponent<platform::Image>();
  circle->duration = 1.0f;
  int completions = 0;
  circle->completionListeners.addListener([&] { ++completions; });
  o->setActive(true);
  seconds(0.5f);
  // The fill moves in frame steps, so half of the one-second duration is checked with some
  // tolerance.
  EXPECT_NEAR(circle->image->fillAmount, 0.5f, 0.05f);
  // Switching the object off halfway loses the progress: the circle is back at 0 at once and needs
  // the full second again.
  o->setActive(false);
  o->setActive(true);
  EXPECT_EQ(circle->image->fillAmount, 0.0f);
  seconds(1.1f);
  EXPECT_TRUE(circle->complete);
  EXPECT_EQ(completions, 1);
  // After completion the same off and on has to leave the circle full and must not call the
  // listeners again, or whatever waits for it would run twice.
  o->setActive(false);
  o->setActive(true);
  seconds(1.1f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(circle->image->fillAmount, 1.0f);
}

TEST_F(Settings, MultiplierZonesAndASingleDecision) {
  auto* o = engine.createObject("Gauge");
  o->setActive(false);
  platform::ensureRectTransform(*o).setSizeDelta({400, 100});
  auto* gauge = o->addComponent<game::CurrencyMultiplier>();
  auto* arrowObject = engine.createObject("Arrow", o);
  gauge->arrow = &platform::ensureRectTransform(*arrowObject);
  gauge->claimButton = engine.createObject("Claim", o)->addComponent<platform::Button>();
  gauge->noThanksButton = engine.createObject("NoThanks", o)->addComponent<platform::Button>();
  engine.createObject("Currency")->addComponent<game::CurrencyManager>();
  o->setActive(true);
  struct Zone {
    float x;
    int index, multiplier;
  };
  // Zones are numbered 0 in the middle, 1 to 3 to the right and 4 to 6 to the left, on a gauge 400
  // wide. The upper edge belongs to the inner zone: 55 still pays 5 while 55.01 pays 4, and -180
  // falls in zone 5 and pays 3.
  const Zone zones[] = {{0, 0, 5},   {55, 0, 5},   {55.01f, 1, 4}, {-55.01f, 4, 4}, {125, 1, 4},
                        {126, 2, 3}, {-180, 5, 3}, {181, 3, 2},    {-200, 6, 2}};
  for (const Zone& z : zones) {
    EXPECT_EQ(gauge->zoneIndex(z.x), z.index) << z.x;
    EXPECT_EQ(game::CurrencyMultiplier::multiplierOfZone(z.index), z.multiplier) << z.x;
  }
  // An index outside the seven zones multiplies by 1, so the amount stays as it is.
  EXPECT_EQ(game::CurrencyMultiplier::multiplierOfZone(7), 1);

  // The needle swings across 90 % of the gauge; no thanks, then claim, grants only the 50.
  float widest = 0;
  for (int i = 0; i < 180; ++i) {
    frames(1);
    // Keeps the largest distance on either side. Half the width is 200 and 90 % of that is 180;
    // the tolerance covers a turning point that falls between two frames.
    widest = std::max(widest, std::fabs(gauge->arrow->anchoredPosition().x));
  }
  EXPECT_NEAR(widest, 180.0f, 4.0f);
  gauge->handleNoThanksClick();
  // The claim comes second and must add nothing. The first decision sets advanced, and the count
  // stays at the plain 50.
  gauge->handleClaimMultiplierClick();
  EXPECT_EQ(game::CurrencyManager::Instance->getCurrencyCount(), 50);
  EXPECT_TRUE(gauge->advanced);
}

}  // namespace metatest
