#pragma once
// Level components driven by contacts and rays: event lists fired on contact or on what lies
// between two points, components kept enabled while something touches, colliders switched on.
// Fire-once counters (`fireCount` with `fireOnlyOnce`) never reset themselves.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {
class Transform;
}  // namespace platform

namespace game {

// Every layer but the one rays are told to pass through (layer 2).
inline constexpr uint32_t RAYCAST_LAYERS = ~(1u << 2);
// Templates hold masks as plain ints: the bits of layers 0 to 31.

// Fires on contacts of its own collider or trigger volume (solid and trigger alike) that begin,
// persist or end, as its three switches say; with `optionalTargetCollider` set, only contacts
// with that collider count.
class TriggerEventOnCollision : public platform::Component, public platform::ContactListener {
  MARIONETTE_COMPONENT(TriggerEventOnCollision, platform::Component)
 public:
  platform::EventList<> listenres;
  bool fireOnlyOnce = false;
  int fireCount = 0;
  bool triggerOnEnter = true;
  bool triggerOnExit = false;
  bool triggerOnStay = false;
  platform::Ref<platform::Collider> optionalTargetCollider;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<TriggerEventOnCollision>& b);
  void setTriggerOnEnter(bool on) { triggerOnEnter = on; }
  void setTriggerOnExit(bool on) { triggerOnExit = on; }
  void setTriggerOnStay(bool on) { triggerOnStay = on; }

  void onContactBegin(const platform::Collision& c) override {
    contact(c.collider, triggerOnEnter);
  }
  void onContactPersist(const platform::Collision& c) override {
    contact(c.collider, triggerOnStay);
  }
  void onContactEnd(const platform::Collision& c) override { contact(c.collider, triggerOnExit); }
  void onTriggerBegin(platform::Collider& other) override { contact(&other, triggerOnEnter); }
  void onTriggerPersist(platform::Collider& other) override { contact(&other, triggerOnStay); }
  void onTriggerEnd(platform::Collider& other) override { contact(&other, triggerOnExit); }

 private:
  void contact(platform::Collider* other, bool wanted);
};

// Every physics step casts a ray from `from` to `to` (lengthened by `extendedLength`). Without
// `reverse` it fires on a hit and sends true; with it, a hit sends false and a clear ray fires
// and sends true.
class TriggerEventOnRaycastCollisionBetweenTwoPoints : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventOnRaycastCollisionBetweenTwoPoints, platform::Component)
 public:
  using BoolEvent = platform::EventList<bool>;
  platform::EventList<> listeners;
  platform::Ref<platform::Transform> from;
  platform::Ref<platform::Transform> to;
  int fireCount = 0;
  bool fireOnlyOnce = false;
  bool reverse = false;
  float extendedLength = 0.0f;
  BoolEvent valueListeners;
  int layerMask = static_cast<int>(RAYCAST_LAYERS);
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void fixedUpdate() override;

 private:
  void fire();
};

// Enables `component` when anything begins to touch its trigger volume.
class EnableByCollisionTrigger : public platform::Component, public platform::ContactListener {
  MARIONETTE_COMPONENT(EnableByCollisionTrigger, platform::Component)
 public:
  platform::Ref<platform::Component> component;
  void visitFields(platform::FieldVisitor& v) override;
  void onTriggerBegin(platform::Collider& other) override;
};

class EnableCollider : public platform::Component {
  MARIONETTE_COMPONENT(EnableCollider, platform::Component)
 public:
  std::vector<platform::Ref<platform::Collider>> colliders;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<EnableCollider>& b);
  void enableColliders();

 protected:
  void onEnable() override { enableColliders(); }
};

// Every `monitorPeriod` seconds `componentToEnable` is enabled exactly when a contact persisted
// since the last tick (disabled otherwise; the other way round with `reverse`).
class KeepComponentEnabledWhenColliding : public platform::Component,
                                          public platform::ContactListener {
  MARIONETTE_COMPONENT(KeepComponentEnabledWhenColliding, platform::Component)
 public:
  float monitorPeriod = 0.5f;
  bool didCollisionOccurSinceLastTick = false;
  bool reverse = false;
  platform::Ref<platform::Component> componentToEnable;
  void visitFields(platform::FieldVisitor& v) override;
  void onContactPersist(const platform::Collision&) override {
    didCollisionOccurSinceLastTick = true;
  }
  void onTriggerPersist(platform::Collider&) override { didCollisionOccurSinceLastTick = true; }

 protected:
  void onEnable() override;
  void onDisable() override { monitor_.stop(); }

 private:
  platform::Sequence doMonitor();
  platform::SequenceHandle monitor_;
};

}  // namespace game
