#pragma once
// Re-routes the stage chain when enabled: `previous` then skips over the stages up to `next`.

#include "story/CutScene.h"

namespace game {

class AssignNextCutScene : public platform::Component {
  MARIONETTE_COMPONENT(AssignNextCutScene, platform::Component)
 public:
  platform::Ref<CutScene> previous;
  platform::Ref<CutScene> next;
  bool requireDynamicCutSceneSkipFeature = true;
  float delay = 0.0f;

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("previous", previous);
    v("next", next);
    v("requireDynamicCutSceneSkipFeature", requireDynamicCutSceneSkipFeature);
    v("delay", delay);
  }

 protected:
  void onEnable() override;

 private:
  platform::Sequence doAssign();
};

}  // namespace game
