/*
 * Builds the play list from the definitions on this object and then on its direct children, and
 * answers lookups by a 1-based index. The list is filled on first use, which also numbers the
 * templates and picks the unlockable items that take effect. An installed play order is only a
 * mapping applied at lookup, so getLevels still returns the definitions in their built order. The
 * remote sequence passes a swap string to LevelOrderConfigurator, which calls back into
 * setLevelOrder.
 */
#include "game/LevelDefinitionList.h"

#include <algorithm>

#include "game/LevelOrderConfigurator.h"
#include "platform/prefs/Preferences.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/PublisherSdk.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::LevelDefinitionList)

void LevelDefinitionList::lazyInitializeList() {
  // Emptiness is the mark for "not built yet", so an object without definitions is scanned again
  // on the next call.
  if (!levelDefinitions_.empty()) return;
  for (LevelDefinition* d : sceneObject().getComponents<LevelDefinition>()) {
    levelDefinitions_.emplace_back(d);
  }
  for (size_t i = 0; i < sceneObject().childCount(); ++i) {
    for (LevelDefinition* d : sceneObject().child(i)->getComponents<LevelDefinition>()) {
      levelDefinitions_.emplace_back(d);
    }
  }
  int levelsSinceLastItem = 0;
  for (size_t k = 0; k < levelDefinitions_.size(); ++k) {
    LevelDefinition* d = levelDefinitions_[k].get();
    Level* tmpl = d ? d->levelTemplate.get() : nullptr;
    if (!tmpl) continue;  // reported by initialize(); gets no number and no item
    tmpl->levelIndex = static_cast<int>(k) + 1;
    // An item counts only when at least one level has passed since the last one. With items at
    // positions 0, 3 and 4, the first is passed over, the second takes min(5, 3) = 3 steps, and
    // the third is passed over because the counter was just reset.
    if (levelsSinceLastItem >= 1 && tmpl->unlockableItem) {
      unlockableItems.push_back(tmpl->unlockableItem);
      tmpl->unlockableItem->levelIndexAtWhichItsUnlocked = static_cast<int>(k);
      tmpl->unlockableItem->numberOfStepsToUnlock = std::min(5, levelsSinceLastItem);
      levelsSinceLastItem = 0;
    } else {
      ++levelsSinceLastItem;
    }
  }
}

void LevelDefinitionList::initialize() {
  // The lazy fill runs only on an empty list and appends to unlockableItems; without these clears
  // the old definitions would stay, or items would be listed twice.
  levelDefinitions_.clear();
  levelOrder_.reset();
  unlockableItems.clear();
  lazyInitializeList();
  for (size_t k = 0; k < levelDefinitions_.size(); ++k) {
    LevelDefinition* d = levelDefinitions_[k].get();
    if (!d || !d->levelTemplate) {
      engine().logger().error("Error! Level not defined for definition " + std::to_string(k));
    }
  }
}

const std::vector<platform::Ref<LevelDefinition>>& LevelDefinitionList::getLevels() {
  lazyInitializeList();
  return levelDefinitions_;
}

LevelDefinition* LevelDefinitionList::getLevelDefinition(int indexToLoad) {
  lazyInitializeList();
  const int count = static_cast<int>(levelDefinitions_.size());
  // Indexes are 1-based: 0 or less never wraps onto the list. The remainder alone would let a
  // multiple of the count (for example -5 on three levels) land on position 0.
  if (indexToLoad <= 0) return nullptr;
  // An empty list skips the remainder, which would divide by zero, and fails the range check
  // below. On three levels, index 7 gives 6 % 3 = 0.
  int p = count == 0 ? indexToLoad - 1 : (indexToLoad - 1) % count;
  // Mapped after wrapping, so each repeat of the list uses the same order. With order {1, 2, 0},
  // index 1 becomes position 0 and returns definition 1.
  if (levelOrder_ && p >= 0 && p < static_cast<int>(levelOrder_->size())) p = (*levelOrder_)[p];
  if (p < 0 || p >= count) return nullptr;
  return levelDefinitions_[p].get();
}

Level* LevelDefinitionList::getLevel(int indexToLoad) {
  LevelDefinition* d = getLevelDefinition(indexToLoad);
  return d ? d->levelTemplate.get() : nullptr;
}

int LevelDefinitionList::getLevelCount() {
  lazyInitializeList();
  return static_cast<int>(levelDefinitions_.size());
}

void LevelDefinitionList::setLevelOrder(std::vector<int> order) {
  lazyInitializeList();
  levelOrder_ = std::move(order);
  auto& log = engine().logger();
  auto nameOf = [](LevelDefinition* d) { return d ? d->sceneObject().name() : std::string(); };
  log.log("Original level order:");
  for (size_t i = 0; i < levelDefinitions_.size(); ++i) {
    log.log(std::to_string(i) + ". " + nameOf(levelDefinitions_[i].get()));
  }
  log.log("Overriding level order:");
  // The lookup goes through the order installed above, so this prints the new sequence.
  for (size_t i = 0; i < levelDefinitions_.size(); ++i) {
    log.log(std::to_string(i) + ". " + nameOf(getLevelDefinition(static_cast<int>(i) + 1)));
  }
}

platform::Sequence LevelDefinitionList::doConfigureAnalyzeLevelOrder() {
  int attempts = 0;
  co_await platform::seconds(3.0);
  for (;;) {
    auto* publisher = engine().service<platform::PublisherSdk>();
    const bool ready = publisher && publisher->isReady();
    if (ready || !debugAnalyticsLevelOrderValue.empty()) {
      const auto kept = levelDefinitions_;
      try {
        lazyInitializeList();
        if (debugAnalyticsLevelOrderValue.empty()) {
          auto* analytics = engine().service<platform::AnalyticsSdk>();
          const std::string value =
              analytics ? analytics->getRemoteConfigValue(analyticsLevelOrderKey) : std::string();
          engine().logger().log("Fetched hash: " + value);
          if (!value.empty()) {
            if (auto* prefs = engine().service<platform::Preferences>()) {
              // Stored before it is applied, so the preference receives the fetched string even if
              // the configurator then rejects it.
              prefs->setString(analyticsLevelOrderKey, value);
            }
            LevelOrderConfigurator::configureLevelOrder(*this, value);
          }
        } else {
          LevelOrderConfigurator::configureLevelOrder(*this, debugAnalyticsLevelOrderValue);
        }
      } catch (const std::exception& e) {
        engine().logger().log(std::string("Error while configuring level order") + e.what());
        levelDefinitions_ = kept;
      }
      co_return;
    }
    // Gives up after the sixth check: they fall at about 3, 6, 9, 12, 15 and 18 seconds. A debug
    // value is used at the first one without waiting for the publisher service.
    if (++attempts > 5) co_return;
    co_await platform::seconds(3.0);
  }
}

void LevelDefinitionList::generate() {
  std::string text;
  for (size_t i = 0; i < sceneObject().childCount(); ++i) {
    text += std::to_string(i + 1) + ". " + sceneObject().child(i)->name() + "\n";
  }
  engine().logger().log(text);
}

}  // namespace game
