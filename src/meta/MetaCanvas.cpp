/*
 * Runs the shop in front of a story: it shows the balance, marks affordable items and holds back
 * the level's input until the story may start. start gathers the cards into itemuis, which
 * CheckUnlockItem and animateCurrency rely on. The story begins once the unlock check has passed
 * and the advert callback has fired. After a purchase a card calls animateCurrency, which sends
 * coin clones to it and then refreshes what depends on the balance.
 */
#include "meta/MetaCanvas.h"

#include "game/CurrencyManager.h"
#include "game/GameManager.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/TransformUtils.h"
#include "input/InputManager.h"
#include "meta/ItemUI.h"
#include "meta/MetaPlacements.h"
#include "meta/StoreButtons.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphic.h"

MARIONETTE_REGISTER_COMPONENT(game::MetaCanvas)

namespace game {

namespace {
// Both card searches, in start and in refreshExclamationMarks, use this depth so that they cover
// the same cards.
constexpr int CARD_SEARCH_DEPTH = 10;
constexpr int MARK_SEARCH_DEPTH = 5;
constexpr float MESSAGE_FADE_IN = 2.0f;
constexpr float MESSAGE_FADE_OUT = 0.1f;
// Without a CurrencyManager the balance counts as 0.
int balance() { return CurrencyManager::Instance ? CurrencyManager::Instance->count : 0; }
// Switches the component's whole scene object, not just the component.
void setShown(platform::Component* c, bool shown) {
  if (c) c->sceneObject().setActive(shown);
}
}  // namespace

// Readiness is asked anew at each enabling, and a button whose advert is not ready is hidden.
void MetaCanvas::onEnable() {
  setShown(playButton.get(), RegionalAds::CheckAdReady(RegionalAds::STORY_PLACEMENT));
  setShown(gemButton.get(), RegionalAds::CheckAdReady(placements::META_CURRENCY));
}

void MetaCanvas::start() {
  level = TransformUtils::findParent<Level>(&transform(), true);
  currencyCount = balance();
  // The pose waits behind the shop until the story starts.
  if (level) {
    if (auto* input = level->sceneObject().getComponent<InputManager>())
      input->inputEnabled = false;
  }
  // The listeners are added once; a second set would handle each press twice. They hold a Ref in
  // case a button outlives the canvas.
  if (!bound_) {
    bound_ = true;
    platform::Ref<MetaCanvas> self(this);
    if (playButton)
      playButton->onClick.addListener([self] {
        if (self) self->handleStoryStarted();
      });
    if (gemButton)
      gemButton->onClick.addListener([self] {
        if (self) self->handleGemButtonClick();
      });
  }
  refreshExclamationMarks();
  refreshBalance();
  // Emptied first so that a repeated start does not list a card twice.
  itemuis.clear();
  std::vector<ItemUI*> cards;
  TransformUtils::findAll<ItemUI>(&transform(), cards, CARD_SEARCH_DEPTH, false);
  for (ItemUI* c : cards) itemuis.emplace_back(c);
}

void MetaCanvas::refreshBalance() {
  if (currencyText) currencyText->setText(std::to_string(balance()));
}

// Marks cards whose item is unowned and within the balance: with 120 coins, prices of 100 and 120
// get the mark and 150 does not. It does its own search, so start can call it before itemuis is
// filled. Cards without a model are left as they are.
void MetaCanvas::refreshExclamationMarks() {
  std::vector<ItemUI*> cards;
  TransformUtils::findAll<ItemUI>(&transform(), cards, CARD_SEARCH_DEPTH, false);
  for (ItemUI* card : cards) {
    const ItemModel* item = card->getItemModel();
    if (!item) continue;
    ExclamationMarkSprite::show(card->sceneObject(),
                                !item->DidPurchaseItem && balance() >= item->price(),
                                MARK_SEARCH_DEPTH);
  }
}

// True when the listed cards are all bought or have isSkip set. An empty list gives false, and so
// does a card with neither a model nor isSkip. One bought, one isSkip and one unbought card give
// false until the last is bought. A false result also shows the message, so this is more than a
// query.
bool MetaCanvas::CheckUnlockItem() {
  bool all = !itemuis.empty();
  for (const auto& card : itemuis) {
    if (!card) continue;
    const ItemModel* item = card->getItemModel();
    if (!card->isSkip && !(item && item->DidPurchaseItem)) all = false;
  }
  if (!all) ShowMessage();
  return all;
}

void MetaCanvas::ShowMessage() {
  platform::Text* label = noUnlockText.get();
  if (!label) return;
  auto* tw = engine().service<platform::TweenManager>();
  if (!tw) return;
  // The kill goes by target, which is why the sequence below is tagged with the label. Without it,
  // quick presses would leave several fades writing the same alpha.
  tw->kill(label);
  tw->sequence()
      .append(tw->to<float>([label] { return label->alpha(); },
                            [label](const float& a) { label->setAlpha(a); }, 1.0f, MESSAGE_FADE_IN))
      .append(tw->to<float>([label] { return label->alpha(); },
                            [label](const float& a) { label->setAlpha(a); }, 0.0f,
                            MESSAGE_FADE_OUT))
      .setTarget(label);
}

// Everything that opens the story sits in the callback, so the shop stays as it is until the
// advert reports back.
void MetaCanvas::handleStoryStarted() {
  if (!CheckUnlockItem()) return;
  platform::Ref<MetaCanvas> self(this);
  RegionalAds::OnShowAd(*this, RegionalAds::STORY_PLACEMENT, [self] {
    if (!self) return;
    RegionalAds::OnTjCustom(self->engine(), "ad_video_ready", "ad_pos",
                            RegionalAds::STORY_PLACEMENT);
    self->storyStarted = true;
    if (self->exitButtonPanel) self->exitButtonPanel->setActive(false);
    setShown(self->gemButton.get(), true);
    // Lifts the block that start put on the input, before the listeners of onStoryStarted run.
    if (self->level) {
      if (auto* input = self->level->sceneObject().getComponent<InputManager>())
        input->inputEnabled = true;
    }
    self->onStoryStarted.invoke();
  });
}

void MetaCanvas::handleGemButtonClick() {
  platform::Ref<MetaCanvas> self(this);
  RegionalAds::OnShowAd(*this, placements::META_CURRENCY, [self] {
    if (!self) return;
    RegionalAds::OnTjCustom(self->engine(), "ad_video_ready", "ad_pos", placements::META_CURRENCY);
    // Disabled once the reward is due, so that another press cannot ask for it again.
    if (self->gemButton) self->gemButton->setInteractable(false);
    if (CurrencyManager::Instance) CurrencyManager::Instance->addCurrency(GEM_REWARD);
    if (LoveStoryLevelPackManager::Instance) LoveStoryLevelPackManager::Instance->loadLatestLevel();
  });
}

void MetaCanvas::handleExitClick() {
  GameManager* gm = GameManager::Instance;
  if (gm) gm->transitionToNextLevel(true, gm->requireAdWhenNavigatingToNextLevel, nullptr);
}

// Expects a positive amount and negates it: 30 becomes a change of -30.
void MetaCanvas::decreaseCurrency(int amount) {
  if (CurrencyManager::Instance) CurrencyManager::Instance->addCurrency(-amount);
}

// Called after the balance has changed; the coins are for show and carry no value. All listed
// cards are updated, not just the bought one, because a lower balance can put other items out of
// reach.
void MetaCanvas::animateCurrency(platform::Transform& target) {
  currencyCount = balance();
  for (int i = 0; i < FLYING_COINS; ++i) animateCurrencyInstance(target);
  refreshExclamationMarks();
  refreshBalance();
  for (const auto& card : itemuis) {
    if (card) card->UpdateUI();
  }
}

void MetaCanvas::animateCurrencyInstance(platform::Transform& target) {
  platform::RectTransform* effect = currencyEffectImage.get();
  auto* tw = engine().service<platform::TweenManager>();
  // Leaves before cloning, since without a tween nothing would move or destroy the coin.
  if (!effect || !tw) return;
  platform::Random& random = engine().random();
  const glm::vec3 from =
      currencyPanel ? currencyPanel->transform().position() : effect->transform().position();
  const glm::vec3 to = target.position();
  // The clone gets the original's parent, so both sit in the same part of the hierarchy. It is
  // activated next because the original may be inactive.
  platform::SceneObject* coin = engine().instantiate(
      effect->sceneObject(), from, glm::quat(1, 0, 0, 0), effect->sceneObject().parent());
  if (!coin) return;
  coin->setActive(true);
  // The random scale is kept, as the shrinking below multiplies it rather than the clone's current
  // scale.
  const glm::vec3 scale = coin->transform().localScale() * random.range(0.75f, 1.25f);
  coin->transform().setLocalScale(scale);
  // Random weights and flight times spread the coins out. With a duration of 1.5, flights last
  // from 1.125 to 2.25 s.
  const float weight = random.range(easeScaleMin, easeScaleMax);
  const float flight = duration * random.range(0.75f, 1.5f);
  auto* graphic = coin->getComponent<platform::Graphic>();
  // Starts invisible so that the coin does not flash up before the tween's first step.
  if (graphic) graphic->setAlpha(0.0f);
  platform::Ref<platform::SceneObject> coinRef(coin);
  const platform::Ease curve = ease;
  const bool fade = fadeout;
  const bool shrink = scaleout;
  // Taken from duration, not flight, so the coins start to fade or shrink at the same elapsed time
  // however long they fly.
  const float half = duration * 0.5f;
  platform::Engine* e = &engine();
  // The locals are gone once this method returns, so the tween's callbacks copy them and share the
  // progress value through this pointer.
  auto progress = std::make_shared<float>(0.0f);
  tw->to<float>([progress] { return *progress; },
                [=](const float& t) {
                  *progress = t;
                  if (!coinRef) return;
                  platform::Transform& ct = coinRef->transform();
                  const float linear = t;
                  const float eased = platform::evaluate(curve, t);
                  // x and z move straight while y blends in the ease, which bends the path. With t
                  // = 0.5, an eased value of 0.8 and a weight of 0.5, y is 0.4 + 0.25 = 0.65 of
                  // the way. Weight 0 gives a straight line.
                  const float y = eased * weight + linear * (1.0f - weight);
                  ct.setPosition({from.x + (to.x - from.x) * linear, from.y + (to.y - from.y) * y,
                                  from.z + (to.z - from.z) * linear});
                  const float elapsed = t * flight;
                  if (auto* g = coinRef->getComponent<platform::Graphic>()) {
                    // Fades in over the first 0.25 s: at 0.1 s alpha is 0.4.
                    float a = std::min(1.0f, elapsed / 0.25f);
                    if (fade && elapsed > half) a *= std::max(0.0f, 1.0f - (elapsed - half) / half);
                    g->setAlpha(a);
                  }
                  // With a duration of 1.5, half is 0.75: at 1.125 s the coin has half its scale,
                  // and from 1.5 s on it stays at 0. The max keeps long flights from turning the
                  // scale negative.
                  if (shrink && elapsed > half)
                    ct.setLocalScale(scale * std::max(0.0f, 1.0f - (elapsed - half) / half));
                },
                1.0f, flight)
      .onComplete([e, coinRef] {
        // The coin may have been destroyed during the flight, so the Ref is tested first.
        if (coinRef) e->destroy(coinRef.get());
      })
      .setTarget(coin);
}

// level and itemuis are not visited; start finds them in the scene.
void MetaCanvas::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("currencyCount", currencyCount);
  v("currencyEffectImage", currencyEffectImage);
  v("currencyPanel", currencyPanel);
  v("currencyText", currencyText);
  v("ease", ease);
  v("easeScaleMin", easeScaleMin);
  v("easeScaleMax", easeScaleMax);
  v("duration", duration);
  v("fadeout", fadeout);
  v("scaleout", scaleout);
  v("playButton", playButton);
  v("gemButton", gemButton);
  v("exitButtonPanel", exitButtonPanel);
  v("noUnlockText", noUnlockText);
  v("onStoryStarted", onStoryStarted);
}

void MetaCanvas::registerOperations(platform::OperationBuilder<MetaCanvas>& b) {
  b.add("handleGemButtonClick", &MetaCanvas::handleGemButtonClick);
  b.add("handleStoryStarted", &MetaCanvas::handleStoryStarted);
  b.add("handleExitClick", &MetaCanvas::handleExitClick);
  b.add("decreaseCurrency", &MetaCanvas::decreaseCurrency);
  b.add("refreshExclamationMarks", &MetaCanvas::refreshExclamationMarks);
}

}  // namespace game
