/*
 * Drives the level progress bar from the provider it currently holds. On awake it looks up the
 * bar's parts by name, takes a provider from the scene and writes the level numbers; after that
 * each update turns the provider's value into the position of the fill's right edge. A missing
 * part or provider makes the step that needs it do nothing.
 */
#include "progress/ProgressManager.h"

#include <algorithm>
#include <string>

#include "game/GameManager.h"
#include "game/Level.h"
#include "game/TransformUtils.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/ProgressProvider.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(ProgressManager)

void ProgressManager::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("progressBarContainer", progressBarContainer);
  v("progressBarFill", progressBarFill);
  v("progressBarWidth", progressBarWidth);
  v("progressProvider", progressProvider);
}

void ProgressManager::awake() {
  progressBarContainer.reset(
      TransformUtils::find<RectTransform>(&transform(), progressBarContainerName, 10));
  progressBarFill.reset(TransformUtils::find<RectTransform>(&transform(), progressImageName, 10));
  setProgressProvider(TransformUtils::findInScene<ProgressProvider>(engine(), 5, false));
  // Has to follow the lookup of the fill, whose width it measures.
  handleLevelStarted();
}

void ProgressManager::setProgressProvider(ProgressProvider* p) {
  progressProvider.reset(p);
  if (RectTransform* c = progressBarContainer.get()) c->sceneObject().setActive(p != nullptr);
}

void ProgressManager::handleLevelStarted() {
  if (RectTransform* fill = progressBarFill.get()) progressBarWidth = fill->rect().width;
  Text* from = TransformUtils::find<Text>(&transform(), fromLevelTextName, 5);
  Text* to = TransformUtils::find<Text>(&transform(), toLevelTextName, 5);
  if (!from || !to) return;
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  const Level* level = gm->level.get();
  // The level's own index wins; the manager's is used when there is no level.
  const int n = level ? level->levelIndex : gm->levelIndex;
  from->setText(std::to_string(n));
  to->setText(std::to_string(n + 1));
}

void ProgressManager::update() {
  RectTransform* fill = progressBarFill.get();
  ProgressProvider* provider = progressProvider.get();
  if (!fill || !provider) return;
  const float p = std::min(1.0f, std::max(0.0f, provider->getProgress()));
  const vec2 offset = fill->offsetMax();
  // The value is the part still to go, so it pulls the right edge in: with a width of 200, 0.25
  // gives an offset of -50.
  fill->setOffsetMax(vec2(-(p * progressBarWidth), offset.y));
}

}  // namespace game
