/*
 * Connects components to the nearest IK stage above by operation name. Two parallel lists pair
 * targets[i] with methods[i]; on enable, a coroutine waits a frame, checks the lists and adds one
 * listener per usable pair to the stage's advanceListeners.
 */
#include "story/stages/AssignCallbackToParentIKCutSceneAdvanceListener.h"

#include "game/TransformUtils.h"
#include "platform/core/Engine.h"
#include "platform/core/EventList.h"
#include "platform/core/TypeRegistry.h"
#include "story/stages/IKCutScene.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::AssignCallbackToParentIKCutSceneAdvanceListener)

void AssignCallbackToParentIKCutSceneAdvanceListener::registerCallback(
    platform::Component* component, const std::string& method) {
  // Both lists must grow together, because doAssign() pairs them by index.
  targets.emplace_back(component);
  methods.push_back(method);
}

void AssignCallbackToParentIKCutSceneAdvanceListener::onEnable() { startSequence(doAssign()); }

platform::Sequence AssignCallbackToParentIKCutSceneAdvanceListener::doAssign() {
  co_await platform::nextFrame();
  // Unequal lengths leave the pairing unclear, so with 3 targets and 2 methods no listener is
  // added at all.
  if (targets.size() != methods.size()) {
    engine().logger().error(sceneObject().name() +
                            ": AssignCallbackToParentIKCutSceneAdvanceListener has " +
                            std::to_string(targets.size()) + " targets but " +
                            std::to_string(methods.size()) + " methods");
    co_return;
  }
  IKCutScene* stage = TransformUtils::findParent<IKCutScene>(&transform(), true);
  if (!stage) co_return;
  const platform::TypeRegistry& registry = platform::TypeRegistry::global();
  for (size_t i = 0; i < targets.size(); ++i) {
    platform::Component* target = targets[i].get();
    // An empty target drops only its own pair; the later ones are still connected.
    if (!target) continue;
    const platform::OperationInfo* op = registry.findOperation(target->typeName(), methods[i]);
    // Only argument-free operations can answer an advance.
    if (!op || op->kind != platform::ArgKind::None) continue;
    platform::EventTarget call;
    call.target = platform::Ref<platform::Object>(target);
    call.operation = methods[i];
    // Captured by value, because the local ends with this loop pass while the listener stays with
    // the stage.
    stage->advanceListeners.addListener(
        [call] { platform::invokeEventTarget(call, platform::OpArg{}); });
  }
}

}  // namespace game
