#pragma once
// A collectable item whose unlock progress levels advance. The level lists write the two unlock
// fields; the rest of the item record is not built yet.

#include "platform/assets/DataAsset.h"
#include "platform/core/SceneObject.h"

namespace game {

class UnlockableItemModel : public platform::DataAsset {
  MARIONETTE_DATA_ASSET(UnlockableItemModel, platform::DataAsset)
 public:
  std::string itemId;
  std::string itemDisplayName;
  platform::Ref<platform::SceneObject> itemTemplate;
  platform::Ref<platform::SceneObject> optionalProgressionCircleTemplate;
  int levelIndexAtWhichItsUnlocked = 0;
  int numberOfStepsToUnlock = 0;

  void visitFields(platform::FieldVisitor& v) override {
    v("itemId", itemId);
    v("itemDisplayName", itemDisplayName);
    v("itemTemplate", itemTemplate);
    v("optionalProgressionCircleTemplate", optionalProgressionCircleTemplate);
    v("levelIndexAtWhichItsUnlocked", levelIndexAtWhichItsUnlocked);
    v("numberOfStepsToUnlock", numberOfStepsToUnlock);
  }
};

}  // namespace game
