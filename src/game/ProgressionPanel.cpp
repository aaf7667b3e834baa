/*
 * Fills a row with copies of a circle template and turns them green one at a time. The panel keeps
 * no list or counter: makeNextCircleGreen() searches its hierarchy on each call and trusts the
 * circles' own state, so the circles must have been added first.
 */
#include "game/ProgressionPanel.h"

#include <vector>

#include "game/GameSounds.h"
#include "game/TransformUtils.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::ProgressionPanel)

void ProgressionPanel::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("progressionCircleTemplate", progressionCircleTemplate);
  v("circleContainer", circleContainer);
  v("unlockedText", unlockedText);
  v("greenLine", greenLine);
  v("vibrateOnGreenCircle", vibrateOnGreenCircle);
}

void ProgressionPanel::registerOperations(platform::OperationBuilder<ProgressionPanel>& b) {
  b.add("addCircles", &ProgressionPanel::addCircles);
  b.add("makeNextCircleGreen", &ProgressionPanel::makeNextCircleGreen);
  b.add("hideGreenLine", &ProgressionPanel::hideGreenLine);
}

ProgressionCircle* ProgressionPanel::addCircle() {
  ProgressionCircle* tmpl = progressionCircleTemplate.get();
  if (!tmpl) {
    engine().logger().error("ProgressionPanel on " + sceneObject().name() +
                            " has no circle template");
    return nullptr;
  }
  // Without a container the circles go directly under the panel.
  platform::SceneObject* parent = circleContainer ? circleContainer.get() : &sceneObject();
  platform::SceneObject* o = engine().instantiate(tmpl->sceneObject(), parent);
  if (!o) return nullptr;
  o->transform().setLocalPosition(glm::vec3(0.0f));
  // The template may be an inactive child of the panel itself.
  o->setActive(true);
  return o->getComponent<ProgressionCircle>();
}

// Adds to the circles already there, and a count of zero or less adds none.
void ProgressionPanel::addCircles(int count) {
  for (int i = 0; i < count; ++i) addCircle();
}

void ProgressionPanel::makeNextCircleGreen() {
  std::vector<ProgressionCircle*> circles;
  // The search starts at the panel, not the container, so it covers both places addCircle() can
  // put a circle, down to the depth limit.
  TransformUtils::findAll<ProgressionCircle>(&transform(), circles, CIRCLE_SEARCH_DEPTH, false);
  for (ProgressionCircle* c : circles) {
    // makeGreen() activates the green image at once, even though its growth is delayed, so a
    // second call straight after this one moves on to the next circle.
    if (!c->isGreen()) {
      c->makeGreen(true);
      break;
    }
  }
  if (vibrateOnGreenCircle) GameSounds::vibrateGuidePointImpact(engine());
}

void ProgressionPanel::hideGreenLine() {
  if (greenLine) greenLine->setActive(false);
}

}  // namespace game
