#pragma once

#include "platform/core/Component.h"

namespace app {

// Builds the renderer's smoke-test content when created: a lit 3D scene and a canvas with an
// image, filled images, Latin and Chinese text and a button whose clicks are counted on screen.
// Used by assets/scenes/RenderDemo.json (`marionette --scene RenderDemo`).
class RenderDemo : public platform::Component {
  MARIONETTE_COMPONENT(RenderDemo, platform::Component)
 public:
  int clicks = 0;

 protected:
  void awake() override;
};

}  // namespace app
