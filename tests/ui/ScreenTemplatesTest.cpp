// The bundled screen templates load strictly and carry the screen each slot of the game
// manager expects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "debug/ProductionDebugConsoleUI.h"
#include "game/InternetRequiredUI.h"
#include "game/UIModalTextDialog.h"
#include "game/UIReward.h"
#include "game/UITransition.h"
#include "game/VIPRewardUI.h"
#include "meta/SpecialLevelAdUI.h"
#include "meta/StorePanels.h"
#include "meta/StoryScreens.h"
#include "meta/UIStore.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/BridgePanels.h"
#include "services/TarnManager.h"
#include "ui/BlendShapeCompleteUI.h"
#include "ui/BlendShapeGameOverUI.h"
#include "ui/BlendShapeGameplayUI.h"
#include "ui/SettingsPanels.h"
#include "ui/UIGameplay.h"
#include "ui/UILoadingBar.h"
#include "ui/UIStart.h"

namespace uitest {

// One engine and one asset database serve the whole table. Each template is loaded and its root
// object handed to that row's check, and whatever the loads logged is examined once at the end.
TEST(ScreenTemplates, EveryBundledScreenLoadsWithItsScreenComponent) {
  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  // The macro has to expand to a string literal, because it is joined to the next literal at
  // compile time. The paths in the table are relative to this folder.
  platform::AssetDatabase db(engine, MARIONETTE_SOURCE_DIR "/assets");
  struct Case {
    const char* path;
    // A plain function pointer, so the lambdas in the table can have no captures: a check sees
    // just the object it is given.
    bool (*hasScreen)(platform::SceneObject&);
  };
  const Case cases[] = {
      {"templates/screens/UIStart.json",
       [](platform::SceneObject& o) { return o.getComponent<game::UIStart>() != nullptr; }},
      {"templates/screens/UIGameplay.json",
       [](platform::SceneObject& o) {
         // Two components are required on the same root. The pointer test comes before its fields
         // in the chain, so a missing component gives false instead of a null dereference.
         auto* hud = o.getComponent<game::BlendShapeGameplayUI>();
         return o.getComponent<game::UIGameplay>() && hud && hud->messageFeedbackText &&
                hud->levelThumbnailImage;
       }},
      {"templates/screens/UIComplete.json",
       [](platform::SceneObject& o) {
         auto* s = o.getComponent<game::BlendShapeCompleteUI>();
         return s && s->claimButton && s->progressionPanel &&
                s->progressionPanel->progressionCircleTemplate;
       }},
      {"templates/screens/UIGameOver.json",
       [](platform::SceneObject& o) {
         return o.getComponent<game::BlendShapeGameOverUI>() != nullptr;
       }},
      {"templates/screens/UITransition.json",
       [](platform::SceneObject& o) { return o.getComponent<game::UITransition>() != nullptr; }},
      {"templates/screens/UILoadingBar.json",
       [](platform::SceneObject& o) { return o.getComponent<game::UILoadingBar>() != nullptr; }},
      {"templates/screens/VIPRewardUI.json",
       [](platform::SceneObject& o) {
         auto* s = o.getComponent<game::VIPRewardUI>();
         return s && s->rewardImage && s->claimButton && s->boostPercentageButton &&
                s->noThanksButton && s->unlockedText;
       }},
      {"templates/screens/SettingsDialog.json",
       [](platform::SceneObject& o) {
         // The panel sits on the "Dialog" child while the dialog component sits on the root. A
         // template without that child yields null here and fails the check below.
         auto* panel = o.findChild("Dialog")
                           ? o.findChild("Dialog")->getComponent<game::UISettingsPanel>()
                           : nullptr;
         return o.getComponent<game::SettingsDialogUI>() && panel && panel->soundButton &&
                panel->hapticsButton && panel->privacyButton;
       }},
      {"templates/screens/VIPStorePanel.json",
       [](platform::SceneObject& o) {
         auto* p = o.getComponent<game::VIPStorePanel>();
         // Exactly four buttons: a template with three or five fails as well as one with none.
         return p && p->buttons.size() == 4 && p->claimButton && p->boostButtonProgress;
       }},
      {"templates/screens/ChallengesPanel.json",
       [](platform::SceneObject& o) {
         auto* p = o.getComponent<game::ChallengesPanel>();
         return p && p->crateChallengeButton && p->squidChallengeButton && p->claimButtonText &&
                p->LockTip;
       }},
      {"templates/screens/UIInternetRequired.json",
       [](platform::SceneObject& o) {
         auto* s = o.getComponent<game::InternetRequiredUI>();
         return s && s->offlineChallengeButton;
       }},
      {"templates/screens/UIProductionDebugConsole.json",
       [](platform::SceneObject& o) {
         auto* s = o.getComponent<game::ProductionDebugConsoleUI>();
         if (!s || !s->versionText || !s->levelCompatibilityVersionText) return false;
         // The bound comes from the console's own row table, so a row added there fails this case
         // until the template has a label for it.
         for (size_t i = 0; i < game::ProductionDebugConsoleUI::ROWS.size(); ++i) {
           if (!s->labelOf(i)) return false;
         }
         return true;
       }},
      {"templates/services/TarnManager.json",
       [](platform::SceneObject& o) {
         auto* s = o.find("Canvas/SettingPanel")->getComponent<game::SettingView>();
         return o.getComponent<game::TarnManager>() && s && s->_soundOnIcon &&
                s->_vibrationsOffIcon && s->_userFeedbackPanel &&
                o.find("Canvas/ExitPanel")->getComponent<game::ExitView>();
       }},
      {"templates/screens/UIStore.json",
       [](platform::SceneObject& o) {
         auto* s = o.getComponent<game::UIStore>();
         return s && s->vipStorePanel && s->poleDancingStorePanel && s->lovePosesStorePanel &&
                s->challengesPanel && s->coupleDancingStorePanel && s->vipStoreButton &&
                s->poleDancingStoreButton && s->lovePosesStoreButton && s->challengesStoreButton &&
                s->coupleDancingStoreButton && s->closeButton;
       }},
      {"templates/screens/UISpecialLevelAd.json",
       [](platform::SceneObject& o) {
         auto* s = o.getComponent<game::SpecialLevelAdUI>();
         return s && s->claimButton && s->noThanksButton && s->loveRewardScene &&
                s->poleDancingRewardScene && s->coupleDancingRewardScene1;
       }},
      {"templates/screens/UIReward.json",
       [](platform::SceneObject& o) {
         auto* s = o.getComponent<game::UIReward>();
         // The lists are parallel, matched by index: unlock levels 3, 6 and 10 would need three
         // sprites and three messages. The reward screen logs an error and hides the reward when
         // its message list is too short.
         return s && s->rewardSprites.size() == s->unlockLevelIndexes.size() &&
                s->unlockMessages.size() == s->unlockLevelIndexes.size();
       }},
      {"templates/screens/UIStoryBook.json",
       [](platform::SceneObject& o) {
         auto* book = o.getComponent<game::BookDefinition>();
         auto* flip = o.getComponent<game::BookAutoFlip>();
         if (!o.getComponent<game::StoryBookUI>() || !book || !flip) return false;
         // One page with a picture and a title per love-story chapter.
         if (book->bookPages.size() != 3 || book->bookPageTitles.size() != 3) return false;
         // The size check above also counts empty slots, so each sprite is tested by itself.
         for (const auto& sprite : book->bookPages)
           if (!sprite) return false;
         // The flip must refer to the book on this same object, not merely to some book, and
         // exactly one listener must be wired to the end of the flip.
         return flip->book.get() == book && flip->openPage && flip->turningPage &&
                flip->coverSprite && flip->onAutoFlipEnded.targetCount() == 1;
       }},
      {"templates/screens/UIFortuneWheel.json",
       [](platform::SceneObject& o) {
         auto* s = o.getComponent<game::FortuneWheelUI>();
         // The picture is looked up on the object that carries the wheel reference. A missing
         // screen, wheel or image all end as null, which the return below turns into a failure.
         auto* wheel = s && s->wheelCircle
                           ? s->wheelCircle->sceneObject().getComponent<platform::Image>()
                           : nullptr;
         return wheel && wheel->sprite;
       }},
  };
  for (const Case& c : cases) {
    platform::SceneObject* proto = db.loadTemplate(c.path);
    // Fatal, because the next line dereferences the pointer. The check itself is an EXPECT, so one
    // bad template does not keep the later ones from being tested.
    ASSERT_NE(proto, nullptr) << c.path;
    EXPECT_TRUE(c.hasScreen(*proto)) << c.path;
  }
  // Entries of every log type count, not just errors, so a mere notice during loading fails the
  // test. ADD_FAILURE does not stop the loop, so all messages are shown.
  for (const auto& e : engine.logger().history()) ADD_FAILURE() << e.message;
}

TEST(ScreenTemplates, StartButtonIsWiredToTheStartHandler) {
  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  platform::AssetDatabase db(engine, MARIONETTE_SOURCE_DIR "/assets");
  platform::SceneObject* proto = db.loadTemplate("templates/screens/UIStart.json");
  ASSERT_NE(proto, nullptr);
  auto* button = proto->findChild("StartButton")->getComponent<platform::Button>();
  ASSERT_NE(button, nullptr);
  // Checked before the index below, which needs at least one target. A second target would fail
  // too.
  ASSERT_EQ(button->onClick.targetCount(), 1);
  // The handler is stored as text, so the compiler cannot notice a rename: the method, the
  // template and this string have to change together.
  EXPECT_EQ(button->onClick.targets[0].operation, "handleStartLevel");
  // A tight thumb target on a 1080 x 1920 screen is about 130 px; the start button is larger.
  auto* rect = button->sceneObject().getComponent<platform::RectTransform>();
  EXPECT_GE(rect->sizeDelta().y, 130.0f);
}

}  // namespace uitest

namespace uitest {
namespace {

// Relative luminance of an sRGB colour with channels from 0 to 1. The weights add up to 1, so
// black gives 0 and white 1. Alpha is ignored, so a translucent colour is measured as if it were
// opaque.
double luminance(platform::Color c) {
  auto channel = [](double v) {
    // Undoes the sRGB curve, since the weights apply to linear light: a channel of 0.5 contributes
    // about 0.21, not 0.5. Very dark values use the straight part of the curve.
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.x) + 0.7152 * channel(c.y) + 0.0722 * channel(c.z);
}
double contrast(platform::Color a, platform::Color b) {
  const double la = luminance(a), lb = luminance(b);
  // Taking the larger value on top makes the argument order irrelevant and the result at least 1.
  // The 0.05 keeps black from dividing by zero: black on white gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// Every text reads at 4.5:1: against the opaque panel it sits on, or by its outline where it
// sits over the scene (assumed as light as white). The hint ring and the finger stand out at 3:1
// from a white backdrop and from the mannequin's skin.
TEST(ScreenTemplates, TextsAndHintRingsKeepTheirContrast) {
  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  platform::AssetDatabase db(engine, MARIONETTE_SOURCE_DIR "/assets");
  const platform::Color white(1.0f), skin(1.0f, 0.62f, 0.32f, 1.0f);
  // This list is separate from the table in the first test, so a new screen gets its contrast
  // checked only once its path is added here.
  for (const char* path : {"templates/screens/UIStart.json",
                           "templates/screens/UIGameplay.json",
                           "templates/screens/UIComplete.json",
                           "templates/screens/UIGameOver.json",
                           "templates/screens/UILoadingBar.json",
                           "templates/screens/UIReward.json",
                           "templates/screens/VIPRewardUI.json",
                           "templates/screens/SettingsDialog.json",
                           "templates/screens/VIPStorePanel.json",
                           "templates/screens/ChallengesPanel.json",
                           "templates/screens/UIInternetRequired.json",
                           "templates/screens/UIProductionDebugConsole.json",
                           "templates/screens/AdManagerDebugUI.json",
                           "templates/services/TarnManager.json",
                           "templates/screens/UIMockAd.json",
                           "templates/screens/TimeScaleRescueCanvas.json",
                           "templates/screens/UIStore.json",
                           "templates/screens/UISpecialLevelAd.json",
                           "templates/screens/UIStoryBook.json",
                           "templates/screens/UIFortuneWheel.json"}) {
    platform::SceneObject* root = db.loadTemplate(path);
    ASSERT_NE(root, nullptr) << path;
    for (platform::Text* t : root->getComponentsInChildren<platform::Text>(true)) {
      SCOPED_TRACE(std::string(path) + ": " + t->sceneObject().name() + " \"" + t->text + "\"");
      // With an outline this wide the text is judged against the outline alone and the panel
      // search is skipped. A width of 1.5 would fall through to the panel check.
      if (t->outlineWidth >= 2.0f) {
        EXPECT_GE(contrast(t->color, t->outlineColor), 4.5);
        continue;
      }
      // Stays white when no ancestor qualifies, so text without a wide outline then needs a
      // luminance of about 0.18 or less to pass; white text would score 1.
      platform::Color behind = white;
      // The climb starts at the parent, so an image on the text's own object is not considered,
      // and the nearest qualifying ancestor wins.
      for (platform::SceneObject* o = t->sceneObject().parent(); o; o = o->parent()) {
        auto* image = o->getComponent<platform::Image>();
        // Fainter images are passed over and the search goes on upwards: alpha 0.8 counts as a
        // panel, 0.5 does not. A panel that counts is then measured as fully opaque.
        if (image && image->color.w >= 0.75f) {
          behind = image->color;
          break;
        }
      }
      EXPECT_GE(contrast(t->color, behind), 4.5);
    }
  }
  platform::SceneObject* hud = db.loadTemplate("templates/screens/UIGameplay.json");
  ASSERT_NE(hud, nullptr);
  for (const char* marker : {"Hints/Hint", "Hints/Finger"}) {
    SCOPED_TRACE(marker);
    platform::SceneObject* hint = hud->find(marker);
    ASSERT_NE(hint, nullptr);
    // The image's colour stands for the marker; the pixels of its sprite are not read.
    const platform::Color ring = hint->getComponent<platform::Image>()->color;
    EXPECT_GE(contrast(ring, white), 3.0);
    // The stricter of the two limits. The skin's luminance is about 0.46, so even white reaches
    // only about 2:1 against it, and a marker passes only by being dark, at about 0.12 or below.
    // Such a marker scores about 6:1 on white.
    EXPECT_GE(contrast(ring, skin), 3.0);
  }
}

}  // namespace uitest
