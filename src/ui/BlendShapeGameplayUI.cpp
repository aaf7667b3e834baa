/*
 * Drives the HUD during a level: guide point hints, message texts, the level picture and the
 * continue and skip buttons. awake() fills it from the level in the scene, and updateGuidePoints()
 * rebuilds the hints and texts by destroying the old clones and copying the templates again.
 * showContinueButton() stores the behaviour that the later click is passed to. Ad readiness
 * decides whether the continue and story buttons may appear, and GetChannel() switches off the
 * hiding of the story and VIP buttons in their hide methods.
 */
#include "ui/BlendShapeGameplayUI.h"

#include "game/ABConditionalLevelThumbnail.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/RegionalAds.h"
#include "game/RewardManager.h"
#include "game/TransformUtils.h"
#include "guides/GuidePoint.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/TweenManager.h"
#include "story/BlendShapeLevel.h"
#include "story/CutScene.h"
#include "ui/GuidePointHint.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::BlendShapeGameplayUI)

namespace {

void setShown(platform::Button* b, bool shown) {
  if (b) b->sceneObject().setActive(shown);
}

platform::TweenManager* tweensOf(platform::Component& c) {
  return c.engine().service<platform::TweenManager>();
}

// Making g the target lets a later kill(g) stop the fade. The lambdas hold g as a bare pointer, so
// the tween must not outlive it.
platform::Tween fadeTo(platform::TweenManager& tw, platform::Graphic* g, float alpha,
                       float duration) {
  return tw
      .to<float>([g] { return g->alpha(); }, [g](const float& a) { g->setAlpha(a); }, alpha,
                 duration)
      .setTarget(g);
}

// The reward in progress; the reward progression that counts it arrives with the meta-game, and
// until then every player is before the first reward.
int currentRewardIndex() {
  return RewardManager::Instance ? RewardManager::Instance->currentRewardIndex : 0;
}

}  // namespace

void BlendShapeGameplayUI::visitFields(platform::FieldVisitor& v) {
  ContinueButtonHost::visitFields(v);
  v("thinGuidePointImage", thinGuidePointImage);
  v("thickGuidePointImage", thickGuidePointImage);
  v("messageFeedbackText", messageFeedbackText);
  v("titleText", titleText);
  v("continueButton", continueButton);
  v("continueTip", continueTip);
  v("skipButton", skipButton);
  v("continueButtonBehavior", continueButtonBehavior);
  v("levelThumbnailContainer", levelThumbnailContainer);
  v("levelThumbnailImage", levelThumbnailImage);
  v("vipButton", vipButton);
  v("storyButton", storyButton);
  v("storeButton", storeButton);
  v("debugNavigationLeftButton", debugNavigationLeftButton);
  v("debugNavigationRightButton", debugNavigationRightButton);
  v("debugNavigationCutSceneRightButton", debugNavigationCutSceneRightButton);
  v("restartButton", restartButton);
  v("settingsButton", settingsButton);
  v("mainPanelRoot", mainPanelRoot);
  v("startButton", startButton);
}

void BlendShapeGameplayUI::registerOperations(platform::OperationBuilder<BlendShapeGameplayUI>& b) {
  // Registered raw because the argument arrives as a general object. A null or an object of
  // another type becomes a null level, which makes updateGuidePoints() clear the old hints and
  // texts and stop there.
  b.addRaw("updateGuidePoints", platform::ArgKind::Object,
           [](BlendShapeGameplayUI& ui, const platform::OpArg& a) {
             platform::Object* o = nullptr;
             if (const auto* ref = std::get_if<platform::Ref<platform::Object>>(&a)) o = ref->get();
             ui.updateGuidePoints(dynamic_cast<BlendShapeLevel*>(o));
           });
  b.add("hideContinueButton", &BlendShapeGameplayUI::hideContinueButton);
  b.add("handleLevelFinished", &BlendShapeGameplayUI::handleLevelFinished);
  b.add("hideAllGuidePointSprites", &BlendShapeGameplayUI::hideAllGuidePointSprites);
  b.add("handleContinueButtonClicked", &BlendShapeGameplayUI::handleContinueButtonClicked);
  b.add("handleSkipButtonClicked", &BlendShapeGameplayUI::handleSkipButtonClicked);
  b.add("handleVipButtonClick", &BlendShapeGameplayUI::handleVipButtonClick);
  b.add("handleStoryButtonClick", &BlendShapeGameplayUI::handleStoryButtonClick);
  b.add("handleSettingsClick", &BlendShapeGameplayUI::handleSettingsClick);
  b.add("loadNextLevel", &BlendShapeGameplayUI::loadNextLevel);
  b.add("loadPrevLevel", &BlendShapeGameplayUI::loadPrevLevel);
  b.add("debugAdvanceCutScene", &BlendShapeGameplayUI::debugAdvanceCutScene);
}

void BlendShapeGameplayUI::awake() {
  // A missing level and a level of another type both give null here, and the HUD then keeps its
  // authored title.
  auto* level =
      dynamic_cast<BlendShapeLevel*>(TransformUtils::findInScene<Level>(engine(), 2, false));
  if (level) {
    if (!level->title.empty() && titleText) titleText->setText(level->title);
    updateGuidePoints(level);
  }
  if (!RegionalAds::CheckAdReady(RegionalAds::CONTINUE_PLACEMENT))
    setShown(continueButton.get(), false);
  if (continueTip) continueTip->setActive(false);
  // The skip button stays hidden until showContinueButton() is called for it.
  setShown(skipButton.get(), false);
}

void BlendShapeGameplayUI::onEnable() {
  if (platform::Button* b = startButton.get()) {
    // Enabling can happen more than once. The stored id keeps it to one listener; otherwise one
    // press would run the handler several times.
    if (startListener_ < 0) {
      platform::Ref<BlendShapeGameplayUI> self(this);
      startListener_ = b->onClick.addListener([self] {
        if (!self) return;
        if (self->mainPanelRoot) self->mainPanelRoot->setActive(false);
        RegionalAds::OnTjStartLevel();
      });
    }
  }
  if (mainPanelRoot) mainPanelRoot->setActive(true);
  RegionalAds::ShowAdBanner(engine());
}

void BlendShapeGameplayUI::start() {
  GameManager* gm = GameManager::Instance;
  // The VIP button waits until the player reaches the store level index or has moved past the
  // first reward.
  if (gm && gm->levelIndex < gm->indexToStartShowingStoreButton && currentRewardIndex() == 0)
    hideVipButton();
  if (gm && gm->isSpecialLevelLoaded()) {
    setShown(storyButton.get(), false);
    // Levels of this pack also go without settings and restart, on top of the story button hidden
    // for special levels.
    if (gm->getSpecialLevelPackName() == "Story") {
      setShown(settingsButton.get(), false);
      setShown(restartButton.get(), false);
    }
  }
  if (FeatureFlags::Instance && FeatureFlags::Instance->showDebugLevelNavigationButtons) {
    setShown(debugNavigationLeftButton.get(), true);
    setShown(debugNavigationRightButton.get(), true);
    setShown(debugNavigationCutSceneRightButton.get(), true);
  }
  if (!RegionalAds::CheckAdReady(RegionalAds::STORY_PLACEMENT)) setShown(storyButton.get(), false);
  if (RegionalAds::GetChannel()) startSequence(doShowChannelButtons());
}

// The wait puts this after the hiding done in awake() and start(), so the buttons come up on such
// a channel even if start() has just hidden them.
platform::Sequence BlendShapeGameplayUI::doShowChannelButtons() {
  co_await platform::seconds(1.0f);
  setShown(storyButton.get(), true);
  setShown(vipButton.get(), true);
  setShown(storeButton.get(), true);
}

void BlendShapeGameplayUI::clearHints() {
  std::vector<GuidePointHint*> hints;
  // The hints are collected first and destroyed afterwards, so the hierarchy does not change while
  // it is searched.
  TransformUtils::findAll<GuidePointHint>(&transform(), hints, 5, true);
  for (GuidePointHint* h : hints) {
    // The templates themselves stay; only their clones go.
    if (thinGuidePointImage.get() == &h->sceneObject() ||
        thickGuidePointImage.get() == &h->sceneObject())
      continue;
    engine().destroy(&h->sceneObject());
  }
}

void BlendShapeGameplayUI::clearMessageTexts() {
  std::vector<MessageFeedbackText*> texts;
  TransformUtils::findAll<MessageFeedbackText>(&transform(), texts, 5, true);
  for (MessageFeedbackText* t : texts) {
    // This one is the template; without it the next stage would have nothing to copy.
    if (messageFeedbackText.get() == t) continue;
    engine().destroy(&t->sceneObject());
  }
}

// Called again for a new stage, so it removes the old clones before it adds new ones; without that
// step the hints would pile up. A null level leaves the HUD without hints and messages.
void BlendShapeGameplayUI::updateGuidePoints(BlendShapeLevel* level) {
  clearHints();
  clearMessageTexts();
  if (!level) return;
  const bool thick = FeatureFlags::Instance && FeatureFlags::Instance->useThickerCircleHints;
  platform::SceneObject* tmpl = thick ? thickGuidePointImage.get() : thinGuidePointImage.get();
  std::vector<GuidePoint*> points;
  TransformUtils::findAll<GuidePoint>(&level->transform(), points, 15, false);
  for (GuidePoint* p : points) {
    if (p->hideGuidePointSprite || !tmpl) continue;
    // The clone gets the template's parent, which keeps it in the same part of the HUD and within
    // the same layout.
    platform::SceneObject* clone = engine().instantiate(*tmpl, tmpl->transform().position(),
                                                        glm::quat(1, 0, 0, 0), tmpl->parent());
    if (!clone) continue;
    if (auto* hint = clone->getComponent<GuidePointHint>()) {
      // The point and the transform are assigned before the clone goes active and before follow(),
      // so neither step runs with them unset.
      hint->guidePoint = p;
      hint->followedTransform = p->controlPoint;
      clone->setActive(true);
      hint->follow();
    } else {
      clone->setActive(true);
    }
  }
  if (MessageFeedbackText* textTmpl = messageFeedbackText.get()) {
    std::vector<MessageFeedback*> messages;
    TransformUtils::findAll<MessageFeedback>(&level->transform(), messages, 10, false);
    platform::SceneObject& t = textTmpl->sceneObject();
    for (MessageFeedback* m : messages) {
      platform::SceneObject* clone =
          engine().instantiate(t, t.transform().position(), glm::quat(1, 0, 0, 0), t.parent());
      if (!clone) continue;
      // As with the hints, the message is assigned before the clone goes active.
      if (auto* label = clone->getComponent<MessageFeedbackText>()) label->messageFeedback = m;
      clone->setActive(true);
    }
  }
  // The previous stage's picture is hidden first, because showThumbnail() returns early for a
  // stage that has none.
  if (levelThumbnailContainer) levelThumbnailContainer->sceneObject().setActive(false);
  if (titleText) titleText->setColor(glm::vec3(1.0f));
  showThumbnail(*level);
}

void BlendShapeGameplayUI::showThumbnail(BlendShapeLevel& level) {
  LevelThumbnail* thumbnail = TransformUtils::find<LevelThumbnail>(&level.transform(), 5, false);
  if (!thumbnail) return;
  const bool experimentOn =
      FeatureFlags::Instance && FeatureFlags::Instance->showLevelThumbnailsOnFirstLevels;
  // A conditional thumbnail appears only while the experiment flag is on; other thumbnails ignore
  // the flag.
  if (dynamic_cast<ABConditionalLevelThumbnail*>(thumbnail) && !experimentOn) return;
  platform::Image* container = levelThumbnailContainer.get();
  platform::Image* picture = levelThumbnailImage.get();
  if (picture) {
    picture->sprite = thumbnail->sprite;
    picture->color = thumbnail->color;
  }
  if (!container) return;
  platform::TweenManager* tw = tweensOf(*this);
  // A later stage may come while the previous stage's fade is still running.
  if (tw) {
    tw->kill(container);
    if (picture) tw->kill(picture);
  }
  // A negative value means the alpha has not been stored yet. It is read once, since an
  // interrupted fade leaves the container part way: with 0.8 stored and a fade stopped at 0.3, the
  // next line restores 0.8 instead of taking 0.3 as the new norm.
  if (thumbnailContainerAlpha_ < 0.0f) thumbnailContainerAlpha_ = container->alpha();
  container->setAlpha(thumbnailContainerAlpha_);
  container->sceneObject().setActive(true);
  // Plain white counts as no background colour given, and the container then keeps its own.
  if (thumbnail->bgColor != platform::Color(1.0f)) container->color = thumbnail->bgColor;
  // Without a delay, or without tweens to run it, the picture is already fully visible and stays
  // so.
  if (thumbnail->delayBeforeShowing <= 0.0f || !tw) return;
  // The title is read first; then the picture replaces it.
  platform::Text* title = titleText.get();
  // Both alphas are read after the colours are applied and before they are set to zero, because
  // they are the values the fades must end on.
  const float containerAlpha = container->alpha();
  const float pictureAlpha = picture ? picture->alpha() : 0.0f;
  container->setAlpha(0.0f);
  if (picture) picture->setAlpha(0.0f);
  platform::Timeline seq = tw->sequence();
  if (title) {
    tw->kill(title);
    seq.append(fadeTo(*tw, title, 1.0f, 0.25f));
  }
  // With a title and a delay of 2, the title is in at 0.25 s, starts to fade at 2.25 s and is gone
  // at 2.75 s; container and picture then fade in together until 3 s.
  seq.appendInterval(thumbnail->delayBeforeShowing);
  if (title) seq.append(fadeTo(*tw, title, 0.0f, 0.5f));
  seq.append(fadeTo(*tw, container, containerAlpha, 0.25f));
  if (picture) seq.join(fadeTo(*tw, picture, pictureAlpha, 0.25f));
  // Tying the whole sequence to the container lets the kill at the top of this method stop it when
  // another stage comes.
  seq.setTarget(container);
}

void BlendShapeGameplayUI::hideAllGuidePointSprites() { clearHints(); }

void BlendShapeGameplayUI::setTitle(const std::string& title) {
  if (titleText) titleText->setText(title);
}

void BlendShapeGameplayUI::hideStoryButton() {
  GameManager* gm = GameManager::Instance;
  // Past level index 10 the story button is left as it is.
  if (!RegionalAds::GetChannel() && gm && gm->levelIndex <= 10) setShown(storyButton.get(), false);
}

void BlendShapeGameplayUI::hideVipButton() {
  if (!RegionalAds::GetChannel()) setShown(vipButton.get(), false);
}

// Shows one of the two buttons, with continue taking precedence: it replaces a visible skip
// button, while a skip request is dropped when continue is already showing. The story button is
// dealt with first, even if no button appears in the end.
void BlendShapeGameplayUI::showContinueButton(ContinueButtonBehavior* behavior,
                                              ContinueButtonType type) {
  hideStoryButton();
  Level* level = TransformUtils::findInScene<Level>(engine(), 2, false);
  // A finished level gets no more buttons, so a late request cannot bring one up during the
  // completion.
  if (level && level->isFinished()) return;
  platform::Button* button = nullptr;
  if (type == ContinueButtonType::Continue) {
    if (!RegionalAds::CheckAdReady(RegionalAds::CONTINUE_PLACEMENT)) return;
    if (skipButton && skipButton->sceneObject().activeSelf())
      skipButton->sceneObject().setActive(false);
    button = continueButton.get();
  } else {
    if (continueButton && continueButton->sceneObject().activeSelf()) return;
    button = skipButton.get();
  }
  if (!button) return;
  // Stored only once a button is certain to appear, so a refused request leaves the earlier
  // behaviour in place. The click handlers read it from here.
  continueButtonBehavior = behavior;
  button->sceneObject().setActive(true);
  if (auto* rect = button->sceneObject().getComponent<platform::RectTransform>()) {
    const glm::vec2 authored = rect->anchoredPosition();
    // Slides the button in sideways: a width of 200 starts it at x = 100, and it reaches its
    // authored x half a second later.
    rect->setAnchoredPosition({rect->width() * 0.5f, authored.y});
    if (platform::TweenManager* tw = tweensOf(*this)) {
      tw->to<float>([rect] { return rect->anchoredPosition().x; },
                    [rect](const float& x) {
                      // y is read anew at each step, so the tween drives x alone.
                      rect->setAnchoredPosition({x, rect->anchoredPosition().y});
                    },
                    authored.x, 0.5f)
          .setTarget(rect);
    } else {
      rect->setAnchoredPosition(authored);
    }
  }
  if (behavior) behavior->handleButtonShown(button);
}

void BlendShapeGameplayUI::hideContinueButton() {
  if (continueTip) continueTip->setActive(false);
  setShown(skipButton.get(), false);
}

platform::Sequence BlendShapeGameplayUI::ShowContinueTip() {
  co_await platform::seconds(10.0f);
  if (continueTip) continueTip->setActive(true);
}

platform::Sequence BlendShapeGameplayUI::doHideVipButtonWithDelay(float delay) {
  co_await platform::seconds(delay);
  if (!RegionalAds::GetChannel()) hideVipButton();
}

void BlendShapeGameplayUI::handleContinueButtonClicked() {
  // The ad may end after this HUD is gone, so the callback holds a Ref and checks it before use.
  platform::Ref<BlendShapeGameplayUI> self(this);
  RegionalAds::OnShowAd(*this, RegionalAds::CONTINUE_PLACEMENT, [self] {
    if (!self) return;
    RegionalAds::OnTjCustom(self->engine(), "ad_video_ready", "ad_pos",
                            RegionalAds::CONTINUE_PLACEMENT);
    // The behaviour is looked up when the ad ends, not when the button is pressed, so one set in
    // the meantime gets the click. With none set, the click advances the level instead.
    if (ContinueButtonBehavior* b = self->continueButtonBehavior.get()) {
      b->handleButtonClicked(self->continueButton.get(), ContinueButtonType::Continue);
    } else if (GameManager::Instance) {
      GameManager::Instance->handleAdvanceLevel(true, true, true, true);
    }
  });
}

void BlendShapeGameplayUI::handleSkipButtonClicked() {
  // Skipping goes straight to the behaviour without an ad, and does nothing when none is set.
  if (ContinueButtonBehavior* b = continueButtonBehavior.get(); b && skipButton) {
    b->handleButtonClicked(skipButton.get(), ContinueButtonType::Skip);
  }
}

void BlendShapeGameplayUI::handleVipButtonClick() {
  if (GameManager::Instance) GameManager::Instance->showStoreUi();
}

void BlendShapeGameplayUI::handleStoryButtonClick() {
  if (LoveStoryLevelPackManager::Instance) LoveStoryLevelPackManager::Instance->loadLatestLevel();
}

void BlendShapeGameplayUI::handleSettingsClick() {
  engine().logger().log("Settings panel requested");
  RegionalAds::ShowSettingPanel();
}

void BlendShapeGameplayUI::loadNextLevel() {
  if (GameManager::Instance) GameManager::Instance->loadNextLevel();
}

void BlendShapeGameplayUI::loadPrevLevel() {
  if (GameManager::Instance) GameManager::Instance->loadPrevLevel();
}

void BlendShapeGameplayUI::debugAdvanceCutScene() {
  GameManager* gm = GameManager::Instance;
  // The cast gives null for other kinds of level, and the call then has no effect.
  auto* level = gm ? dynamic_cast<BlendShapeLevel*>(gm->level.get()) : nullptr;
  if (level && level->currentCutScene) level->currentCutScene->advanceCutScene();
}

}  // namespace game
