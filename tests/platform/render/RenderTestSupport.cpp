#include "RenderTestSupport.h"

#include <cstdlib>

namespace platform::test {

std::unique_ptr<Window> makeOffscreenWindow(int width, int height, std::string* why,
                                            GraphicsApi api) {
  // The tests never open a display: the offscreen driver must be asked for by name.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowDesc desc;
  desc.mode = WindowMode::Offscreen;
  desc.api = api;
  desc.width = width;
  desc.height = height;
  return Window::create(desc, why);
}

std::string goldenDir() { return std::string(MARIONETTE_SOURCE_DIR) + "/tests/fixtures/render"; }
std::string outputDir() { return std::string(MARIONETTE_TEST_OUTPUT_DIR); }

}  // namespace platform::test
