/*
 * Builds the advert panel from plain UI objects and runs it to one of two ends: the countdown
 * reaches zero in update(), or the button calls close(). The done_ flag makes these exclusive, so
 * at most one callback runs, and at most once. Both ends follow the same order: set the flag, move
 * the callback into a local, note whether the owner lives, request destruction, then call.
 */
#include "game/TestAdvert.h"

#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::TestAdvert)

float TestAdvert::durationSeconds = 3.0f;

namespace {

// Equal anchors pin a box of the given size to one point of the parent; anchors {0, 0} and {1, 1}
// with size zero stretch it over the whole parent. A null parent makes a root object, which
// current() relies on to find the advert.
platform::SceneObject* element(platform::Engine& engine, platform::SceneObject* parent,
                               const char* name, platform::vec2 anchorMin, platform::vec2 anchorMax,
                               platform::vec2 size, platform::vec2 pos) {
  platform::SceneObject* o = engine.createObject(name, parent);
  platform::RectTransform& r = platform::ensureRectTransform(*o);
  r.setAnchors(anchorMin, anchorMax);
  r.setSizeDelta(size);
  r.setAnchoredPosition(pos);
  return o;
}

platform::Text* label(platform::Engine& engine, platform::SceneObject* parent, const char* name,
                      const std::string& text, int size, platform::vec2 pos) {
  // Anchored at the parent's middle, so pos is an offset from there.
  platform::Text* t = element(engine, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 160}, pos)
                          ->addComponent<platform::Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = platform::TextAnchor::MiddleCenter;
  t->color = {1, 1, 1, 1};
  return t;
}

}  // namespace

TestAdvert* TestAdvert::show(platform::Component& owner, const std::string& placement,
                             std::function<void()> onWatched, std::function<void()> onClosed) {
  platform::Engine& engine = owner.engine();
  // One advert at a time: a second request while one plays is refused, as a real network does.
  if (current(engine)) return nullptr;
  platform::SceneObject* root =
      element(engine, nullptr, "TestAdvert", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  root->addComponent<platform::Canvas>()->sortingOrder = 1000;
  platform::Image* bg = root->addComponent<platform::Image>();
  bg->color = {0.07f, 0.07f, 0.1f, 0.97f};  // also swallows every press meant for the game
  label(engine, root, "Label", "TEST ADVERT", 110, {0, 300});
  label(engine, root, "Placement", placement, 56, {0, 150});
  // Pinned to the top right corner and moved 110 units inwards on both axes.
  platform::SceneObject* closeObject =
      element(engine, root, "CloseButton", {1, 1}, {1, 1}, {150, 150}, {-110, -110});
  closeObject->addComponent<platform::Image>()->color = {0.35f, 0.35f, 0.4f, 1};
  platform::Button* closeButton = closeObject->addComponent<platform::Button>();
  // label() makes a box of 1000 by 160, so it is cut down to the button's size.
  label(engine, closeObject, "Label", "\u2715", 80, {0, 0})
      ->rectTransform()
      .setSizeDelta({150, 150});
  TestAdvert* ad = root->addComponent<TestAdvert>();
  ad->placement = placement;
  // Read once here: changing durationSeconds affects later adverts, not one already playing.
  ad->remaining = durationSeconds;
  ad->owner_ = &owner;
  ad->onWatched_ = std::move(onWatched);
  ad->onClosed_ = std::move(onClosed);
  ad->countdown_ = label(engine, root, "Countdown", "", 64, {0, -100});
  label(engine, root, "Rule", "Closing it early gives no reward", 44, {0, -220})->color = {
      0.75f, 0.75f, 0.8f, 1};
  // Fills the empty countdown text now, without waiting for the first update().
  ad->refreshCountdown();
  platform::Ref<TestAdvert> self(ad);
  closeButton->onClick.addListener([self] {
    if (self) self->close();
  });
  engine.logger().trace("Test advert shown: " + placement);
  return ad;
}

// Searched for rather than remembered: an engine torn down in a test runs no destroy hooks.
TestAdvert* TestAdvert::current(platform::Engine& engine) {
  for (platform::SceneObject* root : engine.rootObjects()) {
    if (root->isDestroying()) continue;
    if (auto* ad = root->getComponent<TestAdvert>()) {
      // A finished advert no longer counts as open, so a callback may show the next one at once.
      if (!ad->done_) return ad;
    }
  }
  return nullptr;
}

void TestAdvert::refreshCountdown() {
  if (platform::Text* t = countdown_.get()) {
    // Rounded up, so 2.3 seconds left reads as 3 and 0 appears only at the end. The floor at zero
    // covers a last frame that overshoots.
    t->text = "Reward in " + std::to_string(int(std::ceil(std::max(0.0f, remaining)))) + " s";
  }
}

void TestAdvert::close() {
  if (done_) return;
  done_ = true;
  engine().logger().trace("Test advert closed early: " + placement);
  std::function<void()> closed = std::move(onClosed_);
  // Callback and owner state are held in locals, so nothing below reads a member after destruction
  // is requested.
  const bool ownerAlive = bool(owner_);
  engine().destroy(&sceneObject());
  if (ownerAlive && closed) closed();
}

void TestAdvert::update() {
  if (done_) return;
  remaining -= engine().time().unscaledDeltaTime;
  refreshCountdown();
  // A frame longer than the time left still ends the advert once, as remaining may drop below
  // zero.
  if (remaining > 0.0f) return;
  done_ = true;
  engine().logger().trace("Test advert watched: " + placement);
  std::function<void()> reward = std::move(onWatched_);
  const bool ownerAlive = bool(owner_);
  engine().destroy(&sceneObject());
  // The panel is already on its way out when the reward runs. A vanished owner gets no call, since
  // the callback may use it.
  if (ownerAlive && reward) reward();
}

}  // namespace game
