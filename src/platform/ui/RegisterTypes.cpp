// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform_ui {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<platform::Button>();
  types.registerComponent<platform::Canvas>();
  types.registerComponent<platform::Graphic>();
  types.registerComponent<platform::Image>();
  types.registerComponent<platform::InputField>();
  types.registerComponent<platform::HorizontalLayoutGroup>();
  types.registerComponent<platform::RectMask>();
  types.registerComponent<platform::RawImage>();
  types.registerComponent<platform::RectTransform>();
  types.registerComponent<platform::Text>();
}

}  // namespace platform_ui
