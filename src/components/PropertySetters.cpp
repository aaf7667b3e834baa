/*
 * Applies configured values to other objects: materials, lights, transforms, parents, layers,
 * blend shapes and the title. The work is done once per awake, start or enabling, or when a
 * registered operation is called; PickUpObjectWhenClose is the exception and tests a distance each
 * frame until it succeeds. Setters with a duration ask for a tween manager and glide to the value,
 * or write it directly when there is none. The level-related ones look upwards from their own
 * transform for the Level and change nothing if it is not found. References without a null test
 * must be set beforehand.
 */
#include "components/PropertySetters.h"

#include "components/ComponentHelpers.h"
#include "game/Level.h"
#include "game/TitleHud.h"
#include "game/TransformUtils.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/BendModifier.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(SetTimeScale)
MARIONETTE_REGISTER_COMPONENT(SetButtonInteractable)
MARIONETTE_REGISTER_COMPONENT(SetRendererMaterial)
MARIONETTE_REGISTER_COMPONENT(SetRendererMaterialColor)
MARIONETTE_REGISTER_COMPONENT(SetRendererMaterialSprite)
MARIONETTE_REGISTER_COMPONENT(SetLineRendererColor)
MARIONETTE_REGISTER_COMPONENT(SetLightIntensity)
MARIONETTE_REGISTER_COMPONENT(SetMaskRenderQueue)
MARIONETTE_REGISTER_COMPONENT(SetBendOffset)
MARIONETTE_REGISTER_COMPONENT(SetTransformScale)
MARIONETTE_REGISTER_COMPONENT(SetPosition)
MARIONETTE_REGISTER_COMPONENT(SetTransformation)
MARIONETTE_REGISTER_COMPONENT(SetParent)
MARIONETTE_REGISTER_COMPONENT(SetGrandparentAsParent)
MARIONETTE_REGISTER_COMPONENT(SetLevelParent)
MARIONETTE_REGISTER_COMPONENT(SetSceneParent)
MARIONETTE_REGISTER_COMPONENT(AssignLayer)
MARIONETTE_REGISTER_COMPONENT(SetTitle)
MARIONETTE_REGISTER_COMPONENT(PickUpObjectWhenClose)
MARIONETTE_REGISTER_COMPONENT(SetBlendShapeValue)

using scripting::tweenOf;

namespace {

constexpr int MAX_LAYER = 31;

// Covers the whole subtree, so a descendant that had a layer of its own loses it.
void setLayerRecursively(SceneObject& o, int layer) {
  o.setLayer(layer);
  for (size_t i = 0; i < o.childCount(); ++i) setLayerRecursively(*o.child(i), layer);
}

// The line's own key list from a gradient: one key wherever the gradient has a colour or an
// alpha key, so both are kept.
std::vector<LineColorKey> lineKeys(const Gradient& g) {
  std::vector<float> times;
  for (const auto& k : g.colorKeys()) times.push_back(k.time);
  for (const auto& k : g.alphaKeys()) times.push_back(k.time);
  // Sorting comes first because std::unique removes only neighbouring duplicates. Colour keys at 0
  // and 1 with alpha keys at 0, 0.5 and 1 give three times: 0, 0.5 and 1.
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  std::vector<LineColorKey> keys;
  for (float t : times) keys.push_back({g.evaluate(t), t});
  return keys;
}

}  // namespace

void SetTimeScale::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("timeScale", timeScale);
}

// The value sits on the engine's clock, which all components share, not on this object.
void SetTimeScale::onEnable() { engine().time().timeScale = timeScale; }

void SetButtonInteractable::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("button", button);
  v("interactable", interactable);
}

void SetButtonInteractable::onEnable() { button->setInteractable(interactable); }

void SetRendererMaterial::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("material", material);
  v("renderer", renderer);
}

void SetRendererMaterial::onEnable() { renderer->setSharedMaterial(material); }

void SetRendererMaterialColor::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("color", color);
  v("renderer", renderer);
  v("ignoreA", ignoreA);
  v("ignoreR", ignoreR);
  v("ignoreG", ignoreG);
  v("ignoreB", ignoreB);
  v("duration", duration);
}

// Builds the final colour from the configured one, keeping the material's present value in each
// ignored channel: red with alpha 0 and ignoreA set, on a material with alpha 0.4, ends as red
// with alpha 0.4. The kept channels are read once, so a tween heads for the values they had at
// this moment.
void SetRendererMaterialColor::onEnable() {
  Material* m = renderer->material();
  if (!m) return;
  const Color current = m->color();
  Color c = color;
  if (ignoreR) c.x = current.x;
  if (ignoreG) c.y = current.y;
  if (ignoreB) c.z = current.z;
  if (ignoreA) c.w = current.w;
  TweenManager* tm = scripting::tweensOf(*this);
  // A zero duration needs no tween, and without a manager nothing would drive one, so both cases
  // write the colour at once.
  if (duration == 0.0f || !tm) {
    m->setColor(c);
    return;
  }
  // The renderer owns this material instance, so reaching it through the renderer keeps the
  // tween from writing after the renderer is gone.
  tweenOf<vec4>(
      *tm, *renderer,
      [](Renderer& r) { return r.material() ? r.material()->color() : Color(1.0f); },
      [](Renderer& r, const vec4& v) {
        // Looked up again on each write, because the renderer may have lost its material or been
        // given another since the tween began.
        if (Material* mat = r.material()) mat->setColor(v);
      },
      c, duration);
}

void SetRendererMaterialSprite::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("sprite", sprite);
  v("renderer", renderer);
}

void SetRendererMaterialSprite::onEnable() {
  // An empty sprite reference clears the texture instead of leaving the old one.
  if (Material* m = renderer->material()) m->mainTexture = sprite ? sprite->texture : nullptr;
}

void SetLineRendererColor::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("lineRenderer", lineRenderer);
  v("colorGradient", colorGradient);
}

void SetLineRendererColor::onEnable() { lineRenderer->colorGradient = lineKeys(colorGradient); }

void SetLightIntensity::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("intensity", intensity);
  v("duration", duration);
  v("light", light);
}

void SetLightIntensity::onEnable() {
  TweenManager* tm = scripting::tweensOf(*this);
  // Without a manager the duration is ignored and the light takes its final intensity at once.
  if (!tm) {
    light->intensity = intensity;
    return;
  }
  tweenOf<float>(
      *tm, *light, [](Light& l) { return l.intensity; },
      [](Light& l, const float& i) { l.intensity = i; }, intensity, duration);
}

void SetMaskRenderQueue::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("queue", queue);
  v("renderer", renderer);
}

void SetMaskRenderQueue::awake() {
  // Goes through all the renderer's materials, so an object with several of them is drawn with one
  // queue value throughout.
  for (Material* m : renderer->materials()) m->setRenderQueue(queue);
}

void SetBendOffset::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("bendModifier", bendModifier);
}

void SetBendOffset::registerOperations(OperationBuilder<SetBendOffset>& b) {
  b.add("setOffset", &SetBendOffset::setOffset);
}

void SetBendOffset::setOffset(float o) {
  BendModifier& bend = *bendModifier;
  // Only x is replaced; y and z are passed back as they are, so offsets set elsewhere on those
  // axes survive.
  bend.setOffset({o, bend.offset.y, bend.offset.z});
}

void SetTransformScale::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("target", target);
  v("scale", scale);
}

void SetTransformScale::registerOperations(OperationBuilder<SetTransformScale>& b) {
  b.add("setScale", &SetTransformScale::setScale);
}

void SetTransformScale::setScale() { target->setLocalScale(scale); }

void SetPosition::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("targetTransform", targetTransform);
  v("localSpace", localSpace);
}

// This component's own transform serves as the marker to copy from. In local space the numbers are
// copied without conversion, so under different parents the two objects can end up in different
// places.
void SetPosition::onEnable() {
  if (localSpace) {
    targetTransform->setLocalPosition(transform().localPosition());
  } else {
    targetTransform->setPosition(transform().position());
  }
}

void SetTransformation::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animationDuration", animationDuration);
  v("target", target);
}

void SetTransformation::start() {
  Transform& t = *target;
  // The goal is copied into locals at start, so moving this object later does not redirect a
  // running tween. Scale is local, unlike position and rotation.
  const vec3 p = transform().position();
  const quat q = transform().rotation();
  const vec3 s = transform().localScale();
  TweenManager* tm = scripting::tweensOf(*this);
  if (animationDuration == 0.0f || !tm) {
    t.setPositionAndRotation(p, q);
    t.setLocalScale(s);
    return;
  }
  // The three tweens start together and share one duration, so position, rotation and scale arrive
  // at the same time.
  platform::moveTo(*tm, t, p, animationDuration);
  rotateTo(*tm, t, q, animationDuration);
  scaleTo(*tm, t, s, animationDuration);
}

void SetParent::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("parent", parent);
  v("child", child);
  v("keepSameLocalPosition", keepSameLocalPosition);
}

void SetParent::registerOperations(OperationBuilder<SetParent>& b) {
  b.add("setParent", &SetParent::setParent);
}

void SetParent::setParent() {
  Transform& c = *child;
  // Read before the parent changes, because reparenting can rewrite the local position. Putting it
  // back gives a child at (0, 1, 0) under the old parent the same offset under the new one;
  // rotation and scale are not restored this way.
  const vec3 local = c.localPosition();
  c.setParent(parent.get(), true);
  if (keepSameLocalPosition) c.setLocalPosition(local);
}

void SetGrandparentAsParent::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("optionalTransform", optionalTransform);
  v("grandCount", grandCount);
}

void SetGrandparentAsParent::onEnable() {
  Transform& t = optionalTransform ? *optionalTransform : transform();
  Transform* ancestor = &t;
  // Climbs one level more than grandCount: 0 stops at the present parent and 1 at the grandparent.
  // If the hierarchy ends sooner, the pointer becomes null and the object stays where it is.
  for (int i = 0; i < grandCount + 1 && ancestor; ++i) ancestor = ancestor->parent();
  if (ancestor) t.setParent(ancestor, true);
}

void SetLevelParent::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("child", child);
}

void SetLevelParent::registerOperations(OperationBuilder<SetLevelParent>& b) {
  b.add("setLevelParent", &SetLevelParent::setLevelParent);
}

void SetLevelParent::setLevelParent() {
  // An unset child means this object itself, and the choice is stored for later calls. The level
  // is still searched for from this component's transform, even when the child is somewhere else.
  if (!child) child.reset(&transform());
  if (Level* level = TransformUtils::findLevelParent(&transform())) {
    child->setParent(&level->transform(), true);
  }
}

void SetSceneParent::onEnable() {
  Level* level = TransformUtils::findLevelParent(&transform());
  if (!level) return;
  // Makes the object a sibling of the level rather than its child, so it no longer moves with the
  // level's transform.
  transform().setParent(level->transform().parent(), true);
}

void AssignLayer::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("layer", layer);
}

// Checks the number before touching anything, so a bad one leaves the whole subtree as it was. The
// mask for layer 8, for example, is 256 and is rejected.
void AssignLayer::onEnable() {
  if (layer < 0 || layer > MAX_LAYER) {
    // A one-bit mask stored where a layer number belongs ends up here; clamping would put the
    // object on a wrong layer without a word.
    engine().logger().error("AssignLayer on " + sceneObject().name() + ": layer " +
                            std::to_string(layer) + " is outside 0..31; layers left unchanged");
    return;
  }
  setLayerRecursively(sceneObject(), layer);
}

void SetBlendShapeValue::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("skinnedMeshRenderer", skinnedMeshRenderer);
  v("ratio", ratio);
  v("blendShapeScale", blendShapeScale);
  v("name", name);
  v("blendShapeIndex", blendShapeIndex);
  v("duration", duration);
}

void SetBlendShapeValue::registerOperations(OperationBuilder<SetBlendShapeValue>& b) {
  b.add("setBlendShapeValue", &SetBlendShapeValue::setBlendShapeValue);
}

// Settles which blend shape is meant and sets usable_ only if it exists; each failure logs an
// error and leaves the flag false. A name takes precedence over the configured index.
void SetBlendShapeValue::awake() {
  const std::string who = "SetBlendShapeValue on " + sceneObject().name();
  SkinnedMeshRenderer* r = skinnedMeshRenderer.get();
  if (!r) {
    engine().logger().error(who + ": no skinned mesh renderer is set");
    return;
  }
  if (!name.empty()) {
    // Cleared first, so a name that is not found is reported instead of falling back on the
    // configured index.
    blendShapeIndex = -1;
    for (int i = 0; i < r->blendShapeCount(); ++i) {
      // The search runs to the end, so if two shapes share the name the last one is used.
      if (r->getBlendShapeName(i) == name) blendShapeIndex = i;
    }
    if (blendShapeIndex < 0) {
      engine().logger().error(who + ": the mesh has no blend shape \"" + name + "\"");
      return;
    }
  } else if (blendShapeIndex < 0 || blendShapeIndex >= r->blendShapeCount()) {
    engine().logger().error(who + ": the mesh has no blend shape " +
                            std::to_string(blendShapeIndex));
    return;
  }
  usable_ = true;
}

// Turns a ratio into a weight on a scale of 100: 0.5 with a blendShapeScale of 0.8 gives 40.
// Nothing is clamped, so a ratio above 1 goes past the full weight. The ratio is stored even when
// the shape is unusable.
void SetBlendShapeValue::setBlendShapeValue(float r) {
  ratio = r;
  // Fetched again, since the renderer found in awake() may be gone by now.
  SkinnedMeshRenderer* smr = skinnedMeshRenderer.get();
  if (!usable_ || !smr) return;
  const float w = r * 100.0f * blendShapeScale;
  TweenManager* tm = scripting::tweensOf(*this);
  if (duration == 0.0f || !tm) {
    smr->setBlendShapeWeight(blendShapeIndex, w);
    return;
  }
  // A local copy lets the tween's functions capture the number instead of this component, so they
  // do not depend on it staying alive.
  const int index = blendShapeIndex;
  tweenOf<float>(
      *tm, *smr, [index](SkinnedMeshRenderer& s) { return s.getBlendShapeWeight(index); },
      [index](SkinnedMeshRenderer& s, const float& v) { s.setBlendShapeWeight(index, v); }, w,
      duration);
}

void SetTitle::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("title", title);
}

void SetTitle::start() {
  // In a scene where no TitleHud is found, the title is simply not shown.
  if (TitleHud* hud = TransformUtils::findInScene<TitleHud>(engine(), 2, false))
    hud->setTitle(title);
}

void PickUpObjectWhenClose::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("hand", hand);
  v("pickedUpObject", pickedUpObject);
  v("optionalVicinityTarget", optionalVicinityTarget);
  v("distance", distance);
  v("pickedUpObjectOrientationWhenPickedUp", pickedUpObjectOrientationWhenPickedUp);
  v("pickedUp", pickedUp);
  v("listeners", listeners);
  v("ignoreX", ignoreX);
  v("ignoreY", ignoreY);
  v("ignoreZ", ignoreZ);
}

void PickUpObjectWhenClose::registerOperations(OperationBuilder<PickUpObjectWhenClose>& b) {
  b.add("pickUp", &PickUpObjectWhenClose::pickUp);
}

// Measures from the hand to the vicinity target, or to the object itself when none is set. An
// ignored axis adds nothing: with the hand 2 units straight above the object and ignoreY set, the
// length is 0. The comparison is strict, so a distance of 0 never triggers a pick-up here.
void PickUpObjectWhenClose::update() {
  if (pickedUp) return;
  const Transform& near = optionalVicinityTarget ? *optionalVicinityTarget : *pickedUpObject;
  vec3 d = hand->position() - near.position();
  if (ignoreX) d.x = 0.0f;
  if (ignoreY) d.y = 0.0f;
  if (ignoreZ) d.z = 0.0f;
  if (glm::length(d) < distance) pickUp();
}

// Can also be called as an operation, and then the distance plays no part.
void PickUpObjectWhenClose::pickUp() {
  if (pickedUp) return;
  // Set before anything else, so a listener that calls pickUp() again returns at once instead of
  // repeating the work.
  pickedUp = true;
  Transform& object = *pickedUpObject;
  object.setParent(hand.get(), true);
  if (const Transform* pose = pickedUpObjectOrientationWhenPickedUp.get()) {
    // Comes after the reparenting because the local scale is relative to the hand; set earlier, it
    // would be relative to the old parent. Without a pose reference the object is only reparented.
    object.setPositionAndRotation(pose->position(), pose->rotation());
    object.setLocalScale(pose->localScale());
  }
  // Called last, so listeners find the object already attached to the hand and in its final pose.
  listeners.invoke();
}

}  // namespace game
