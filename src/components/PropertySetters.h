#pragma once
// Components that set one property of the scene when enabled (or through the operation they
// name): time scale, button state, materials and colours, light intensity, a mesh bend,
// transforms and parents, layers, blend-shape weights.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/tween/Gradient.h"

namespace platform {
class BendModifier;
class Button;
class Light;
class LineRenderer;
class Material;
class Renderer;
class SkinnedMeshRenderer;
struct Sprite;
class Transform;
}  // namespace platform

namespace game {

class SetTimeScale : public platform::Component {
  MARIONETTE_COMPONENT(SetTimeScale, platform::Component)
 public:
  float timeScale = 1.0f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetButtonInteractable : public platform::Component {
  MARIONETTE_COMPONENT(SetButtonInteractable, platform::Component)
 public:
  platform::Ref<platform::Button> button;
  bool interactable = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetRendererMaterial : public platform::Component {
  MARIONETTE_COMPONENT(SetRendererMaterial, platform::Component)
 public:
  std::shared_ptr<platform::Material> material;
  platform::Ref<platform::Renderer> renderer;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// Ignored channels keep the material's present value.
class SetRendererMaterialColor : public platform::Component {
  MARIONETTE_COMPONENT(SetRendererMaterialColor, platform::Component)
 public:
  platform::Color color{1.0f};
  platform::Ref<platform::Renderer> renderer;
  bool ignoreA = false;
  bool ignoreR = false;
  bool ignoreG = false;
  bool ignoreB = false;
  float duration = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetRendererMaterialSprite : public platform::Component {
  MARIONETTE_COMPONENT(SetRendererMaterialSprite, platform::Component)
 public:
  std::shared_ptr<platform::Sprite> sprite;
  platform::Ref<platform::Renderer> renderer;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetLineRendererColor : public platform::Component {
  MARIONETTE_COMPONENT(SetLineRendererColor, platform::Component)
 public:
  platform::Ref<platform::LineRenderer> lineRenderer;
  platform::Gradient colorGradient;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetLightIntensity : public platform::Component {
  MARIONETTE_COMPONENT(SetLightIntensity, platform::Component)
 public:
  float intensity = 0.0f;
  float duration = 0.0f;
  platform::Ref<platform::Light> light;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// Acts when created, so masks sort right from their first frame.
class SetMaskRenderQueue : public platform::Component {
  MARIONETTE_COMPONENT(SetMaskRenderQueue, platform::Component)
 public:
  int queue = 3000;
  platform::Ref<platform::Renderer> renderer;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void awake() override;
};

class SetBendOffset : public platform::Component {
  MARIONETTE_COMPONENT(SetBendOffset, platform::Component)
 public:
  platform::Ref<platform::BendModifier> bendModifier;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<SetBendOffset>& b);
  // Moves the bend's pivot along x.
  void setOffset(float o);
};

class SetTransformScale : public platform::Component {
  MARIONETTE_COMPONENT(SetTransformScale, platform::Component)
 public:
  platform::Ref<platform::Transform> target;
  platform::vec3 scale{1.0f};
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<SetTransformScale>& b);
  void setScale();
};

class SetPosition : public platform::Component {
  MARIONETTE_COMPONENT(SetPosition, platform::Component)
 public:
  platform::Ref<platform::Transform> targetTransform;
  bool localSpace = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// Gives the target this object's placement on its first frame, at once or as a tween.
class SetTransformation : public platform::Component {
  MARIONETTE_COMPONENT(SetTransformation, platform::Component)
 public:
  float animationDuration = 0.0f;
  platform::Ref<platform::Transform> target;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

class SetParent : public platform::Component {
  MARIONETTE_COMPONENT(SetParent, platform::Component)
 public:
  platform::Ref<platform::Transform> parent;
  platform::Ref<platform::Transform> child;
  bool keepSameLocalPosition = false;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<SetParent>& b);
  void setParent();
};

class SetGrandparentAsParent : public platform::Component {
  MARIONETTE_COMPONENT(SetGrandparentAsParent, platform::Component)
 public:
  platform::Ref<platform::Transform> optionalTransform;
  int grandCount = 1;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetLevelParent : public platform::Component {
  MARIONETTE_COMPONENT(SetLevelParent, platform::Component)
 public:
  platform::Ref<platform::Transform> child;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<SetLevelParent>& b);
  void setLevelParent();
};

// Takes this object out of the level, beside it under the level's parent.
class SetSceneParent : public platform::Component {
  MARIONETTE_COMPONENT(SetSceneParent, platform::Component)
 protected:
  void onEnable() override;
};

// Sets the layer of this object and every descendant. A value outside 0..31 is refused with an
// error naming the object, and no layer changes.
class AssignLayer : public platform::Component {
  MARIONETTE_COMPONENT(AssignLayer, platform::Component)
 public:
  int layer = 0;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// Weight = ratio × 100 × blendShapeScale, at once or tweened from the present weight. Without a
// renderer, or with a shape its mesh lacks, it logs one error when created and does nothing.
class SetBlendShapeValue : public platform::Component {
  MARIONETTE_COMPONENT(SetBlendShapeValue, platform::Component)
 public:
  platform::Ref<platform::SkinnedMeshRenderer> skinnedMeshRenderer;
  float ratio = 0.0f;
  float blendShapeScale = 1.0f;
  std::string name;
  int blendShapeIndex = 0;
  float duration = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<SetBlendShapeValue>& b);
  void setBlendShapeValue(float r);

 protected:
  void awake() override;
  void onEnable() override { setBlendShapeValue(ratio); }

 private:
  bool usable_ = false;
};

// On its first frame writes `title` into the gameplay HUD's title line, when a HUD is shown.
class SetTitle : public platform::Component {
  MARIONETTE_COMPONENT(SetTitle, platform::Component)
 public:
  std::string title;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

// Every frame until picked up: when `hand` comes within `distance` of `optionalVicinityTarget`
// (or of the object itself; ignored axes left out), `pickUp()` puts the object in the hand.
class PickUpObjectWhenClose : public platform::Component {
  MARIONETTE_COMPONENT(PickUpObjectWhenClose, platform::Component)
 public:
  platform::Ref<platform::Transform> hand;
  platform::Ref<platform::Transform> pickedUpObject;
  platform::Ref<platform::Transform> optionalVicinityTarget;
  float distance = 0.0f;
  platform::Ref<platform::Transform> pickedUpObjectOrientationWhenPickedUp;
  bool pickedUp = false;
  platform::EventList<> listeners;
  bool ignoreX = false;
  bool ignoreY = false;
  bool ignoreZ = false;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<PickUpObjectWhenClose>& b);
  void pickUp();

 protected:
  void update() override;
};

}  // namespace game
