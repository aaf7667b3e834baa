#pragma once
// The tutorial finger of the first levels. After a while a hint button appears (only on IK
// posing stages); pressing it makes a finger slide from a guide point's marker to where that
// guide point wants to go, again and again until the guide point is solved, then on to the next.
// The markers it follows are guide point sprites or the gameplay HUD's hint circles, whichever
// sit below it.

#include <vector>

#include "guides/GuidePointSprite.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace platform {
class Button;
class Image;
}  // namespace platform

namespace game {

class GuidePoint;

class FingerHintUI : public platform::Component {
  MARIONETTE_COMPONENT(FingerHintUI, platform::Component)
 public:
  // The button shows on levels below this index only.
  static constexpr int LAST_LEVEL_INDEX = 20;
  static constexpr float BUTTON_DELAY = 8.0f;
  static constexpr float BUTTON_FADE_DURATION = 0.5f;
  static constexpr float SLIDE_DURATION = 1.0f;
  static constexpr float NEXT_MARKER_DELAY = 1.0f;
  static constexpr int SEARCH_DEPTH = 5;

  platform::Ref<platform::Button> fingerHintButton;
  platform::Ref<platform::Image> fingerImage;
  platform::Ref<GuidePointSprite> followedGuidePointSprite;
  bool moving = false;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<FingerHintUI>& b);

  // The hint button's click.
  void showHint();
  // Whether the current stage is one the finger can help with.
  bool hintApplies() const;

 protected:
  void start() override;
  void update() override;

 private:
  // A marker below the finger: a guide point sprite, or a hint circle of the gameplay HUD (known
  // through GuidePointMarker, the HUD being built on top of this module).
  struct Marker {
    platform::Component* component = nullptr;
    GuidePoint* guidePoint = nullptr;
  };
  std::vector<Marker> findMarkers() const;
  static Marker markerOf(platform::Component& c);
  static bool markerShown(const Marker& m);
  static platform::vec3 hintFromOf(const Marker& m);
  static platform::vec3 hintToOf(const Marker& m);

  platform::Sequence doShowButtonLater();
  platform::Sequence doFindNext(float delay);
  platform::Sequence doSlide(platform::vec2 to);
  void setFingerShown(bool shown);

  bool following_ = false;
  // The followed marker whatever its kind; followedGuidePointSprite mirrors it for sprites.
  platform::Ref<platform::Component> followedMarker_;
};

}  // namespace game
