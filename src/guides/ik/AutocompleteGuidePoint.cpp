#include "guides/ik/AutocompleteGuidePoint.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(AutocompleteGuidePoint)

namespace {
constexpr int FRAME_ENDS_BEFORE_AUTOCOMPLETE = 10;
}

void AutocompleteGuidePoint::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("guidePoint", guidePoint);
  v("duration", duration);
  v("afterShortDelay", afterShortDelay);
}

void AutocompleteGuidePoint::onEnable() { startSequence(doAutocomplete()); }

// Ten ends of frame give the guide point time to settle and find its goals.
Sequence AutocompleteGuidePoint::doAutocomplete() {
  for (int i = 0; i < FRAME_ENDS_BEFORE_AUTOCOMPLETE; ++i) co_await endOfFrame();
  GuidePoint* point = guidePoint.get();
  if (!point) co_return;
  if (afterShortDelay) {
    point->autocompleteAfterShortDelay();
  } else {
    point->autocomplete(duration);
  }
}

}  // namespace game
