#pragma once
// One step of the progression towards the next unlockable item: orange while ahead, green once
// played, and the last one shows the chest.

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"

namespace game {

class ProgressionCircle : public platform::Component {
  MARIONETTE_COMPONENT(ProgressionCircle, platform::Component)
 public:
  static constexpr float GROW_DELAY = 0.5f;
  static constexpr float GROW_DURATION = 1.5f;

  platform::Ref<platform::Image> orangeImage;
  platform::Ref<platform::Image> greenImage;
  platform::Ref<platform::Image> chestImage;

  bool isGreen() const;
  // With animation the green image grows over the orange one, which stays underneath.
  void makeGreen(bool animate);
  void showChest();

  void visitFields(platform::FieldVisitor& v) override;
};

}  // namespace game
