/*
 * Runs two screens that go on by themselves: a story book that turns its pages before the level
 * starts, and a wheel that spins before the next level. BookAutoFlip takes its pictures and titles
 * from BookDefinition and puts them on two BookPageHolder views, one lying open and one folding
 * over it, then invokes onAutoFlipEnded. StoryBookUI starts the level when OnAutoFlipEnded is
 * called, and calls it itself if it finds no BookAutoFlip. The timed steps are sequences that may
 * outlive their component, so they hold a Ref to it and test that after waiting.
 */
#include "meta/StoryScreens.h"

#include <algorithm>
#include <string>

#include "game/GameManager.h"
#include "game/TransformUtils.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

MARIONETTE_REGISTER_COMPONENT(game::StoryBookUI)
MARIONETTE_REGISTER_COMPONENT(game::FortuneWheelUI)
MARIONETTE_REGISTER_COMPONENT(game::BookDefinition)
MARIONETTE_REGISTER_COMPONENT(game::BookPage)
MARIONETTE_REGISTER_COMPONENT(game::BookPageHolder)
MARIONETTE_REGISTER_COMPONENT(game::BookAutoFlip)

namespace game {

void StoryBookUI::registerOperations(platform::OperationBuilder<StoryBookUI>& b) {
  b.add("OnAutoFlipEnded", &StoryBookUI::OnAutoFlipEnded);
}

// If a BookAutoFlip is found, this does nothing more, and the level waits until OnAutoFlipEnded is
// called from elsewhere.
platform::Sequence StoryBookUI::doWaitOneFrame() {
  platform::Ref<StoryBookUI> self(this);
  co_await platform::nextFrame();
  // A book that cannot turn its pages would hold the player here for good.
  if (self && !TransformUtils::find<BookAutoFlip>(&transform(), 5, false)) {
    engine().logger().error("StoryBookUI: the story book has no page flip; starting the level");
    OnAutoFlipEnded();
  }
}

void FortuneWheelUI::start() {
  startScreen();
  startSequence(doSpin());
}

// The whole run takes 0.25 + 2.0 + 0.25 = 2.5 seconds. The waits don't depend on the tween, so
// without a wheel or a tween service the screen still moves on after the same time.
platform::Sequence FortuneWheelUI::doSpin() {
  platform::Ref<FortuneWheelUI> self(this);
  co_await platform::seconds(PAUSE);
  if (!self) co_return;
  if (platform::RectTransform* wheel = wheelCircle.get()) {
    if (auto* tw = engine().service<platform::TweenManager>()) {
      platform::Transform* t = &wheel->transform();
      const float startZ = t->localEulerAngles().z;
      // The tween runs on its own total instead of reading the transform back: 1000 degrees is two
      // full turns and 280 degrees more, which a single angle read from the wheel need not tell
      // apart from 280. The shared pointer keeps the total alive for both lambdas after this block
      // ends.
      auto angle = std::make_shared<float>(0.0f);
      tw->to<float>([angle] { return *angle; },
                    [angle, t, startZ](const float& a) {
                      *angle = a;
                      glm::vec3 e = t->localEulerAngles();
                      // Adding to the starting angle keeps the wheel from jumping if it was placed
                      // already turned.
                      e.z = startZ + a;
                      t->setLocalEulerAngles(e);
                    },
                    SPIN_DEGREES, SPIN_DURATION)
          .setEase(platform::Ease::OutCubic)
          .setTarget(wheel);
    }
  }
  co_await platform::seconds(SPIN_DURATION + PAUSE);
  if (self) handleAdvanceLevelClick();
}

// doSpin ends here too, so a click and the end of the spin leave the screen the same way. The base
// class handles the advance before the screen is taken down.
void FortuneWheelUI::handleAdvanceLevelClick() {
  UIManager::handleAdvanceLevelClick();
  hideAndDestroy();
}

void FortuneWheelUI::visitFields(platform::FieldVisitor& v) {
  UIManager::visitFields(v);
  v("wheelCircle", wheelCircle);
}

// The two lists run in parallel: title k belongs to page k. They may differ in length; showPage
// leaves a page without a title blank.
void BookDefinition::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("bookPages", bookPages);
  v("bookPageTitles", bookPageTitles);
}

void BookPage::setSprite(const std::shared_ptr<platform::Sprite>& sprite,
                         platform::Color backgroundColor) {
  if (image) image->sprite = sprite;
  if (backgroundImage) backgroundImage->color = backgroundColor;
  // The shadow follows the alpha of the background: a fully transparent page casts none. Both
  // default colours of BookAutoFlip have alpha 1, so with them it shows.
  if (shadow) shadow->sceneObject().setActive(backgroundColor.w > 0.0f);
}

void BookPage::setTitle(const std::string& text) {
  if (title) title->setText(text);
}

void BookPage::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("image", image);
  v("backgroundImage", backgroundImage);
  v("shadow", shadow);
  v("title", title);
}

// Both references are looked up here and replace whatever they held before. bookPage may end up
// null, in which case showPage leaves this holder as it is.
void BookPageHolder::awake() {
  rectTransform = sceneObject().getComponent<platform::RectTransform>();
  bookPage = TransformUtils::find<BookPage>(&transform(), 5, false);
}

void BookPageHolder::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("rectTransform", rectTransform);
  v("bookPage", bookPage);
}

// A targetPage of 0 or more wins over the loaded level. Otherwise levelIndex counts from 1 and
// pages from 0: chapter 3 gives page 2, and in a book of 5 pages chapter 9 gives 8, which is
// clamped to 4. A level that isn't special, or no level at all, gives page 0.
int BookAutoFlip::resolveTargetPage() const {
  const int pages = book ? static_cast<int>(book->bookPages.size()) : 0;
  // Must come before the clamp, whose upper bound would be -1 for an empty book, below its lower
  // one.
  if (pages == 0) return -1;
  int page = targetPage;
  if (page < 0) {
    const Level* level = GameManager::Instance ? GameManager::Instance->getLoadedLevel() : nullptr;
    page = level && level->isSpecialLevel ? level->levelIndex - 1 : 0;
  }
  return std::clamp(page, 0, pages - 1);
}

// A negative page means the cover. For any other page the caller must make sure that book is set
// and the page is in range, since only the title is checked against its list; doFlip does so by
// going no further than resolveTargetPage allows.
void BookAutoFlip::showPage(BookPageHolder& holder, int page) const {
  BookPage* view = holder.bookPage.get();
  if (!view) return;
  if (page < 0) {
    view->setSprite(coverSprite, coverColor);
    view->setTitle(coverTitle);
    return;
  }
  view->setSprite(book->bookPages[size_t(page)], pageColor);
  view->setTitle(size_t(page) < book->bookPageTitles.size() ? book->bookPageTitles[size_t(page)]
                                                            : std::string());
}

void BookAutoFlip::start() { startSequence(doFlip()); }

// First reports what is wrong with the book, then turns target + 1 leaves. For target 2 the leaf
// shows the cover, page 0 and page 1 in turn, while pages 0, 1 and 2 lie open beneath. With the
// default times that takes 0.3 + 3 * 0.45 + 0.6 = 2.25 seconds.
platform::Sequence BookAutoFlip::doFlip() {
  platform::Ref<BookAutoFlip> self(this);
  auto& log = engine().logger();
  const int pages = book ? static_cast<int>(book->bookPages.size()) : 0;
  const int target = resolveTargetPage();
  if (!book) {
    log.error("BookAutoFlip: the story book has no BookDefinition; the level starts without it");
  } else if (pages == 0) {
    log.error("BookAutoFlip: the story book has no pages; the level starts without it");
  } else {
    if (book->bookPageTitles.size() != book->bookPages.size()) {
      log.error("BookAutoFlip: the story book has " + std::to_string(pages) + " pages but " +
                std::to_string(book->bookPageTitles.size()) + " titles");
    }
    for (int k = 0; k < pages; ++k) {
      if (!book->bookPages[size_t(k)])
        log.error("BookAutoFlip: page " + std::to_string(k + 1) +
                  " of the story book has no picture");
    }
    // Only reported here; resolveTargetPage has already clamped the target. A targetPage of 7 in a
    // book of 5 pages is logged as page 8, counted from 1, and the book opens at page 5.
    if (targetPage >= pages) {
      log.error("BookAutoFlip: the story book has no page " + std::to_string(targetPage + 1) +
                " (" + std::to_string(pages) + " pages); it opens at its last page");
    } else if (targetPage < 0 && GameManager::Instance && GameManager::Instance->getLoadedLevel() &&
               GameManager::Instance->getLoadedLevel()->isSpecialLevel &&
               GameManager::Instance->getLoadedLevel()->levelIndex > pages) {
      log.error("BookAutoFlip: the story book has no page for chapter " +
                std::to_string(GameManager::Instance->getLoadedLevel()->levelIndex) + " (" +
                std::to_string(pages) + " pages); it opens at its last page");
    }
  }
  BookPageHolder* open = openPage.get();
  BookPageHolder* leaf = turningPage.get();
  auto* tweens = engine().service<platform::TweenManager>();
  // A negative target means that the book or its pages are missing, which was logged above, so
  // this speaks only of missing views or a missing tween service. In either case the code falls
  // through to the event at the end.
  if (target >= 0 && (!open || !leaf || !leaf->rectTransform || !tweens)) {
    log.error("BookAutoFlip: the story book has no page views to turn; the level starts at once");
  }
  if (target >= 0 && open && leaf && leaf->rectTransform && tweens) {
    flipping_ = true;
    platform::Transform& t = leaf->rectTransform->transform();
    const glm::vec3 flat = t.localScale();
    // From the cover over every page before the chapter's own.
    showPage(*leaf, -1);
    showPage(*open, 0);
    leaf->sceneObject().setActive(true);
    co_await platform::seconds(holdBeforeFlip);
    for (int page = 0; page <= target; ++page) {
      // The views are read again from their references on each round, because they may have been
      // destroyed during the wait.
      if (!self || !openPage || !turningPage) co_return;
      showPage(*turningPage, page - 1);
      showPage(*openPage, page);
      // The last round left the leaf at width 0, so it is opened to full width again, after both
      // pictures have changed.
      t.setLocalScale(flat);
      platform::scaleTo(*tweens, t, glm::vec3(0.0f, flat.y, flat.z), flipDuration)
          .setEase(platform::Ease::InSine);
      co_await platform::seconds(flipDuration);
      if (!self || !turningPage) co_return;
      // The wait and the tween are timed apart, so the tween may not be quite done. Ending it
      // keeps it from writing to the scale after the next round resets it, and the line below
      // makes sure the leaf is fully folded.
      tweens->kill(&t, true);
      t.setLocalScale(glm::vec3(0.0f, flat.y, flat.z));
      ++pagesTurned_;
    }
    // Hidden before its scale is restored, so the leaf doesn't flash up over the open page.
    turningPage->sceneObject().setActive(false);
    t.setLocalScale(flat);
    co_await platform::seconds(holdAfterFlip);
    if (!self) co_return;
    flipping_ = false;
  }
  onAutoFlipEnded.invoke();
}

// flipping_ and pagesTurned_ are left out, as they only describe a flip in progress.
void BookAutoFlip::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("book", book);
  v("openPage", openPage);
  v("turningPage", turningPage);
  v("coverSprite", coverSprite);
  v("coverTitle", coverTitle);
  v("coverColor", coverColor);
  v("pageColor", pageColor);
  v("targetPage", targetPage);
  v("holdBeforeFlip", holdBeforeFlip);
  v("flipDuration", flipDuration);
  v("holdAfterFlip", holdAfterFlip);
  v("onAutoFlipEnded", onAutoFlipEnded);
}

}  // namespace game
