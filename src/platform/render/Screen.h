#pragma once

#include <glm/glm.hpp>

namespace platform {

// The size of the screen in pixels. The render system publishes one as an engine service;
// cameras and canvases read it (1080 × 1920 when no one does).
struct Screen {
  int width = 1080;
  int height = 1920;
  glm::ivec2 size() const { return {width, height}; }
};

}  // namespace platform
