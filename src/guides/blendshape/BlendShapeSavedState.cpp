/*
 * Captures a character's blend-shape weights into named states and plays them back. The saver's
 * generate() adds one child state per skinned mesh with shapes, holding names and weights as two
 * parallel lists. On restore, resolve() turns the names back into indices through the mesh's
 * BlendShapeMap, and the weights are then written at once or through tweens. At level start the
 * saver waits for the end of the frame, restores its states, then moves the guide lines' control
 * points and lastly has the guide points compute their targets, each step building on the one
 * before.
 */
#include "guides/blendshape/BlendShapeSavedState.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "game/Level.h"
#include "game/TransformUtils.h"
#include "guides/blendshape/BlendShapeGuideLine.h"
#include "guides/blendshape/BlendShapeGuidePoint.h"
#include "guides/blendshape/BlendShapeMap.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(BlendShapeSavedState)
MARIONETTE_REGISTER_COMPONENT(BlendShapeSaver)

void BlendShapeSavedState::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("renderer", renderer);
  v("names", names);
  v("values", values);
  v("duration", duration);
  v("restoreOnEnable", restoreOnEnable);
}

void BlendShapeSavedState::registerOperations(OperationBuilder<BlendShapeSavedState>& b) {
  b.add("restore", &BlendShapeSavedState::restore);
  b.add("restoreImmediately", &BlendShapeSavedState::restoreImmediately);
  b.add("restoreWithDuration", &BlendShapeSavedState::restoreWithDuration);
}

void BlendShapeSavedState::onEnable() {
  if (restoreOnEnable) restore();
}

void BlendShapeSavedState::restore() {
  if (duration > 0.0f) {
    restoreWithDuration(duration);
  } else {
    restoreImmediately();
  }
}

// A missing name or a count mismatch skips that entry with one error rather than failing the
// whole restore: the rest of the face still comes back.
std::vector<int> BlendShapeSavedState::resolve() {
  std::vector<int> indices;
  SkinnedMeshRenderer* smr = renderer.get();
  // With no renderer the list is empty, so the callers' loops do not run and never touch the null
  // mesh.
  if (!smr) return indices;
  if (names.size() != values.size()) {
    engine().logger().error("Saved state " + sceneObject().name() + " has " +
                            std::to_string(names.size()) + " names but " +
                            std::to_string(values.size()) + " values");
  }
  auto* map = smr->sceneObject().getComponent<BlendShapeMap>();
  // The lookups below read the map straight after it is added, so they rely on its awake() having
  // filled it.
  if (!map) map = smr->sceneObject().addComponent<BlendShapeMap>();
  // The shorter list sets the count, so callers can index values with each i: 3 names and 2 values
  // give 2 entries.
  const size_t n = std::min(names.size(), values.size());
  for (size_t i = 0; i < n; ++i) {
    auto index = map->tryGetBlendShapeIndex(names[i]);
    // A miss keeps its slot as -1, because entry i must stay matched with values[i].
    indices.push_back(index ? *index : -1);
  }
  return indices;
}

void BlendShapeSavedState::restoreImmediately() {
  SkinnedMeshRenderer* smr = renderer.get();
  const auto indices = resolve();
  for (size_t i = 0; i < indices.size(); ++i) {
    // A skipped entry leaves that shape at its current weight.
    if (indices[i] < 0 || !std::isfinite(values[i])) continue;
    smr->setBlendShapeWeight(indices[i], values[i]);
  }
}

void BlendShapeSavedState::restoreWithDuration(float seconds) {
  TweenManager* tweens = engine().service<TweenManager>();
  // Written as !(seconds > 0) so that NaN, which fails every comparison, also takes the immediate
  // path.
  if (!tweens || !(seconds > 0.0f) || !std::isfinite(seconds)) {
    restoreImmediately();
    return;
  }
  const auto indices = resolve();
  // The tween callbacks run after this method has returned, so they hold a Ref and test it on each
  // call instead of keeping a raw pointer.
  Ref<SkinnedMeshRenderer> mesh = renderer;
  for (size_t i = 0; i < indices.size(); ++i) {
    const int index = indices[i];
    if (index < 0 || !std::isfinite(values[i])) continue;
    // Each shape gets its own tween from its present weight: one at 20 with a saved value of 80
    // moves from 20 to 80 over the given seconds.
    tweens
        ->to<float>([mesh, index] { return mesh ? mesh->getBlendShapeWeight(index) : 0.0f; },
                    [mesh, index](const float& w) {
                      if (mesh) mesh->setBlendShapeWeight(index, w);
                    },
                    values[i], seconds)
        .setTarget(mesh.get());
  }
}

void BlendShapeSaver::visitFields(FieldVisitor& v) {
  Generator::visitFields(v);
  v("model", model);
}

void BlendShapeSaver::clearGenerated() {
  // Counts down so that removing a child shifts only those already visited. The test comes before
  // the decrement, so the unsigned index does not wrap inside the loop, and zero children means no
  // pass.
  for (size_t i = sceneObject().childCount(); i-- > 0;) {
    SceneObject* c = sceneObject().child(i);
    if (c->getComponent<BlendShapeSavedState>()) engine().destroyImmediately(c);
  }
}

// This only adds children; removing those of an earlier run is left to clearGenerated().
void BlendShapeSaver::generate() {
  if (!model) {
    engine().logger().error("Blend shape saver " + sceneObject().name() + " has no model");
    return;
  }
  std::vector<SkinnedMeshRenderer*> meshes;
  TransformUtils::findAll<SkinnedMeshRenderer>(&model->transform(), meshes, SEARCH_DEPTH, true);
  for (SkinnedMeshRenderer* smr : meshes) {
    // Names in index order, a duplicated name once at its first place, as a map lists them.
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const std::string& n : BlendShapeMap::getBlendShapeNames(smr->sceneObject())) {
      // insert() reports true only for a new name, so shapes A, B, A are stored as A, B.
      if (seen.insert(n).second) names.push_back(n);
    }
    if (names.empty()) continue;
    SceneObject* o =
        engine().createObject("Saved State (" + smr->sceneObject().name() + ")", &sceneObject());
    auto* state = o->addComponent<BlendShapeSavedState>();
    state->renderer.reset(smr);
    state->names = names;
    for (const std::string& n : names) {
      int index = -1;
      // Stops at the first shape with the name, which matches the list built above: for A, B, A
      // the weight saved for A is that of shape 0.
      for (int i = 0; i < smr->blendShapeCount(); ++i) {
        if (smr->getBlendShapeName(i) == n) {
          index = i;
          break;
        }
      }
      state->values.push_back(smr->getBlendShapeWeight(index));
    }
  }
}

void BlendShapeSaver::start() { startSequence(doRestore()); }

// At the end of the first frame every guide line has read and cleared its target.
Sequence BlendShapeSaver::doRestore() {
  co_await endOfFrame();
  restoreAll();
}

void BlendShapeSaver::restoreAll() {
  std::vector<BlendShapeSavedState*> states;
  TransformUtils::findAll<BlendShapeSavedState>(&transform(), states, SEARCH_DEPTH, false);
  for (BlendShapeSavedState* s : states) s->restore();
  // The guide lines and points need not sit below the saver, so the search starts at the level, or
  // at the top of the hierarchy when there is none.
  Level* level = TransformUtils::findLevelParent(&transform());
  Transform* root = level ? &level->transform() : transform().root();
  std::vector<BlendShapeGuideLine*> lines;
  TransformUtils::findAll<BlendShapeGuideLine>(root, lines, SEARCH_DEPTH, false);
  for (BlendShapeGuideLine* l : lines) {
    l->syncControlPointWithBlendShapeValue();
    BlendShapeGuidePoint* p = l->point.get();
    Transform* cp = l->controlPoint();
    // The snap follows the sync because it corrects the position the sync left; a line without a
    // point or control point is not snapped.
    if (p && cp) cp->setPosition(p->snapToBounds(cp->position()));
  }
  std::vector<BlendShapeGuidePoint*> points;
  TransformUtils::findAll<BlendShapeGuidePoint>(root, points, SEARCH_DEPTH, false);
  // A separate pass, after the loop over the lines, so that a point used by several lines is
  // measured once they are all in place.
  for (BlendShapeGuidePoint* p : points) p->computeTargetLocalPosition();
}

}  // namespace game
