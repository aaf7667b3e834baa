/*
 * Projects a control point onto the local x axis and writes the result to the mesh as blend-shape
 * weights. On start it resolves the shape indexes, turns the authored weights into targetX and
 * clears them. Each update then caches the control point's position, and updateBlendShapes derives
 * progress, ratio and weights from that cached value, not from the control point itself. The live
 * blendShapeScale applies to weights written, while configuredScale_, fixed at start, applies to
 * weights read back.
 */
#include "guides/blendshape/BlendShapeGuideLine.h"

#include <algorithm>
#include <cmath>

#include "game/TransformUtils.h"
#include "guides/blendshape/BlendShapeGuidePoint.h"
#include "guides/blendshape/BlendShapeMap.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/core/Engine.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(BlendShapeGuideLine)

namespace {
// Below this world length a line cannot tell one position from another.
constexpr float MIN_LINE_LENGTH = 1e-5f;
}  // namespace

void BlendShapeGuideLine::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("skinnedMeshRenderer", skinnedMeshRenderer);
  v("blendShapeName", blendShapeName);
  v("positionBlendShapeName", positionBlendShapeName);
  v("negativeBlendShapeName", negativeBlendShapeName);
  v("centered", centered);
  v("reversed", reversed);
  v("positiveBlendShapeIndex", positiveBlendShapeIndex);
  v("negativeBlendShapeIndex", negativeBlendShapeIndex);
  v("point", point);
  v("originalPositiveBlendShapeValue", originalPositiveBlendShapeValue);
  v("originalNegativeBlendShapeValue", originalNegativeBlendShapeValue);
  v("lenienceRatio", lenienceRatio);
  v("targetX", targetX);
  v("map", map);
  v("trimPos", trimPos);
  v("trimNeg", trimNeg);
  v("blendShapeScale", blendShapeScale);
  v("ignoreProgress", ignoreProgress);
  v("forceIncludeInAutocomplete", forceIncludeInAutocomplete);
  v("avoidUpdatingBlendShapeIfControlPointUnchanged",
    avoidUpdatingBlendShapeIfControlPointUnchanged);
}

void BlendShapeGuideLine::registerOperations(OperationBuilder<BlendShapeGuideLine>& b) {
  b.add("setBlendShapeScale", &BlendShapeGuideLine::setBlendShapeScale);
  b.add("setTargetX", &BlendShapeGuideLine::setTargetX);
  b.add("syncControlPointWithBlendShapeValue",
        &BlendShapeGuideLine::syncControlPointWithBlendShapeValue);
  b.add("updateBlendShapes", &BlendShapeGuideLine::updateBlendShapes);
}

// Falls back to the guide point's own transform when that has no separate control point; null
// means the line has no guide point.
Transform* BlendShapeGuideLine::controlPoint() const {
  BlendShapeGuidePoint* p = point.get();
  if (!p) return nullptr;
  return p->controlPoint ? p->controlPoint.get() : &p->transform();
}

vec3 BlendShapeGuideLine::worldPointAt(float localX) const {
  return transform().transformPoint(vec3(localX, 0.0f, 0.0f));
}

vec3 BlendShapeGuideLine::getCurrentLocalPosition() const {
  // A degenerate line reports its target as its position, so it adds nothing to the distance its
  // guide point measures.
  if (degenerate_) return getTargetLocalPosition();
  const float u = transform().inverseTransformPoint(lastControlPointPosition).x;
  return {std::clamp(u, -0.5f, 0.5f), 0.0f, 0.0f};
}

void BlendShapeGuideLine::findPoint() {
  point.reset(TransformUtils::findParent<BlendShapeGuidePoint>(&transform(), true));
}

void BlendShapeGuideLine::awake() {
  recalculateBounds();
  findPoint();
}

bool BlendShapeGuideLine::checkMeasurable() {
  const float length = glm::length(transform().transformVector(vec3(1.0f, 0.0f, 0.0f)));
  // The live blendShapeScale only has to be finite: it may be 0 while the guide point hides the
  // shapes, and the line must still measure then. The test is repeated on each call, so a line
  // that regains its length works again, but the error is logged once.
  const bool ok = std::isfinite(configuredScale_) && configuredScale_ != 0.0f &&
                  std::isfinite(blendShapeScale) && std::isfinite(length) &&
                  length > MIN_LINE_LENGTH;
  degenerate_ = !ok;
  if (degenerate_ && !degenerateLogged_) {
    degenerateLogged_ = true;
    engine().logger().error("Blend shape guide line " + sceneObject().name() +
                            " has a blend shape scale or length of 0 and is left at its target");
  }
  return ok;
}

namespace {
// Lines without a material of their own are drawn flat and bright, so they read over any
// backdrop.
void giveStrokesAGuideMaterial(SceneObject& o) {
  static const std::shared_ptr<Material> guide = [] {
    auto m = std::make_shared<Material>("Unlit/Color");
    m->setColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    return m;
  }();
  for (LineRenderer* r : o.getComponents<LineRenderer>()) {
    if (r->sharedMaterials().empty()) r->setSharedMaterial(guide);
  }
  for (size_t i = 0; i < o.childCount(); ++i) giveStrokesAGuideMaterial(*o.child(i));
}
}  // namespace

void BlendShapeGuideLine::start() {
  if (!point) findPoint();
  giveStrokesAGuideMaterial(sceneObject());
  // A point that shows shapes only while dragged fades every line between 0 and 1.
  configuredScale_ = point && point->onlyShowBlendShapesWhenTouchDown ? 1.0f : blendShapeScale;
  if (SkinnedMeshRenderer* smr = skinnedMeshRenderer.get()) {
    map.reset(smr->sceneObject().getComponent<BlendShapeMap>());
    if (!map) map.reset(smr->sceneObject().addComponent<BlendShapeMap>());
    if (!blendShapeName.empty()) {
      if (centered) {
        positionBlendShapeName = negativeBlendShapeName = blendShapeName;
      } else {
        positionBlendShapeName = blendShapeName + "_Pos";
        negativeBlendShapeName = blendShapeName + "_Neg";
      }
    }
    // Keeps one side's authored weight and zeroes it on the mesh. An empty or unknown name leaves
    // the index at -1, which later steps read as a side without a shape.
    auto take = [&](const std::string& name, int& index, float& original) {
      index = -1;
      if (name.empty()) return;
      if (auto found = map->tryGetBlendShapeIndex(name)) {
        index = *found;
        original = smr->getBlendShapeWeight(index);
        smr->setBlendShapeWeight(index, 0.0f);
      }
    };
    // When both sides share one name, the first call takes the weight and clears it, so the second
    // reads 0 and the subtraction below keeps the full value.
    take(positionBlendShapeName, positiveBlendShapeIndex, originalPositiveBlendShapeValue);
    take(negativeBlendShapeName, negativeBlendShapeIndex, originalNegativeBlendShapeValue);
  }
  // Scaled by blendShapeScale like every weight this line writes, so an authored weight of
  // 100 x scale is the line's end; the scale is checked first so it is never divided by 0.
  checkMeasurable();
  const float scale = degenerate_ ? 1.0f : configuredScale_;
  // An authored positive weight of 60 at scale 1 gives 60 / 100 / 1 * 0.5 = 0.3; the same weight
  // on the negative side gives -0.3.
  targetX =
      (originalPositiveBlendShapeValue - originalNegativeBlendShapeValue) / 100.0f / scale * 0.5f;
  if (!std::isfinite(targetX)) targetX = 0.0f;
  // The cached position must be filled before updateBlendShapes reads it. The bounds from awake
  // are redone because the indexes are resolved by now.
  if (Transform* cp = controlPoint()) lastControlPointPosition = cp->position();
  recalculateBounds();
  updateBlendShapes();
}

void BlendShapeGuideLine::update() { updateLine(); }

void BlendShapeGuideLine::updateLine() {
  Transform* cp = controlPoint();
  if (!cp) return;
  const vec3 now = cp->position();
  // While the control point is still, this leaves the mesh alone, so weights set from elsewhere
  // are not overwritten every frame.
  if (avoidUpdatingBlendShapeIfControlPointUnchanged && now == lastControlPointPosition) return;
  lastControlPointPosition = now;
  updateBlendShapes();
}

void BlendShapeGuideLine::updateBlendShapes() {
  if (!checkMeasurable()) {
    progress = 0.0f;
    ratio = 0.0f;
    return;
  }
  float u = std::clamp(transform().inverseTransformPoint(lastControlPointPosition).x, -0.5f, 0.5f);
  if (!std::isfinite(u)) u = 0.0f;
  // A side without a shape holds the position at the middle, and progress is measured from there.
  if (negativeBlendShapeIndex == -1 && u < 0.0f) u = 0.0f;
  if (positiveBlendShapeIndex == -1 && u > 0.0f) u = 0.0f;
  // With targetX 0.3, u 0.1 and lenienceRatio 0.1, diff is 0.2, c is 0.1 and progress is 0.2;
  // within 0.1 of the target progress is 0. The ratio is 0.2, which gives the positive side a
  // weight of 20 at scale 1 when not reversed.
  const float diff = targetX - u;
  const float c =
      diff < 0.0f ? std::min(diff + lenienceRatio, 0.0f) : std::max(diff - lenienceRatio, 0.0f);
  progress = std::min(std::abs(2.0f * c), 1.0f);
  ratio = 2.0f * u;
  const float pos = ratio >= 0.0f ? ratio : 0.0f;
  const float neg = ratio > 0.0f ? 0.0f : -ratio;
  // Only one side is written here: with one shape for both halves, a second write of 0 would wipe
  // out the first.
  if (centered) {
    if (pos > 0.0f) {
      setBlendShapeValue(positiveBlendShapeIndex, pos);
    } else {
      setBlendShapeValue(negativeBlendShapeIndex, neg);
    }
    return;
  }
  if (positiveBlendShapeIndex != -1) setBlendShapeValue(positiveBlendShapeIndex, pos);
  if (negativeBlendShapeIndex != -1) setBlendShapeValue(negativeBlendShapeIndex, neg);
}

void BlendShapeGuideLine::setBlendShapeValue(int index, float r) {
  SkinnedMeshRenderer* smr = skinnedMeshRenderer.get();
  if (!smr || index < 0 || index >= smr->blendShapeCount()) return;
  // When reversed, the middle of the line gives full weight and its end gives 0.
  const float w = transformRatioToBlendShapeWeight(reversed ? 1.0f - r : r);
  // A non-finite weight would poison every vertex the shape touches.
  smr->setBlendShapeWeight(index, std::isfinite(w) ? w : 0.0f);
}

void BlendShapeGuideLine::setBlendShapeScale(float s) {
  blendShapeScale = s;
  if (map) updateBlendShapes();
}

float BlendShapeGuideLine::transformBlendShapeWeightToRatio(float weight) const {
  // At configuredScale_ 0.5 a weight of 50 is the full ratio of 1.
  if (configuredScale_ == 0.0f || !std::isfinite(configuredScale_)) return 0.0f;
  return weight / 100.0f / configuredScale_;
}

void BlendShapeGuideLine::recalculateBounds() {
  auto* renderer = sceneObject().getComponent<Renderer>();
  bounds = renderer ? renderer->bounds() : Bounds{transform().position(), vec3(0.0f)};
  const bool hasPos = positiveBlendShapeIndex != -1;
  const bool hasNeg = negativeBlendShapeIndex != -1;
  // With both shapes or neither, the full bounds stay. With one, the centre moves by a quarter of
  // the line, to the middle of the usable half.
  if (hasPos == hasNeg) return;
  // A one-sided line only lets the point move over the half that has a shape.
  bounds.extents *= 0.65f;
  const vec3 shift = transform().transformVector(vec3(0.25f, 0.0f, 0.0f));
  bounds.center += hasPos ? shift : -shift;
}

void BlendShapeGuideLine::syncControlPointWithBlendShapeValue() {
  Transform* cp = controlPoint();
  SkinnedMeshRenderer* smr = skinnedMeshRenderer.get();
  if (!cp) return;
  if (!checkMeasurable()) {
    lastControlPointPosition = cp->position();
    return;
  }
  float w = 0.0f;
  if (smr && positiveBlendShapeIndex >= 0) w += smr->getBlendShapeWeight(positiveBlendShapeIndex);
  // A shape shared by both sides is counted once; subtracting it again would cancel it to 0.
  if (smr && negativeBlendShapeIndex >= 0 && negativeBlendShapeIndex != positiveBlendShapeIndex) {
    w -= smr->getBlendShapeWeight(negativeBlendShapeIndex);
  }
  ratio = transformBlendShapeWeightToRatio(w);
  // A weight of 60 at scale 1 gives ratio 0.6 and local x 0.3. That offset from the line's origin
  // is added to the control point's current position.
  const vec3 offset = worldPointAt(ratio * 0.5f) - transform().position();
  cp->setPosition(cp->position() + offset);
  lastControlPointPosition = cp->position();
}

}  // namespace game
