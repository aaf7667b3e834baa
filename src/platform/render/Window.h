#pragma once
// The game's surface: a real desktop window, an offscreen GL surface, or nothing at all (headless),
// each with a RenderDevice behind the same interface.

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/render/RenderDevice.h"

namespace platform {

enum class WindowMode {
  Windowed,   // a resizable, high-DPI aware desktop window, scaled to fit the desktop
  Offscreen,  // real GL rendering through SDL's offscreen video driver (EGL), no window
  Headless,   // the null renderer; SDL's video subsystem is never started
};

enum class GraphicsApi { Gl33Core, Gles30 };

struct WindowDesc {
  std::string title = "Marionette";
  WindowMode mode = WindowMode::Windowed;
  GraphicsApi api = GraphicsApi::Gl33Core;
  // The portrait reference size; windowed mode scales it down to fit the desktop, offscreen and
  // headless use it as is.
  int width = 1080;
  int height = 1920;
  bool vsync = true;
  // Multisampling of what is drawn to the screen (4×); 0 for none. Falls back to none when the
  // driver cannot make a multisampled buffer.
  int samples = 4;
};

class Window {
 public:
  // Returns nullptr and fills `error` when the surface or its GL context cannot be created.
  static std::unique_ptr<Window> create(const WindowDesc& desc, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowMode mode() const { return mode_; }
  RenderDevice& device() { return *device_; }
  // Framebuffer size in pixels (what the renderer and input call the screen size).
  // Samples per pixel of the screen's drawing buffer (0: not multisampled).
  int samples() const;
  glm::ivec2 drawableSize() const;
  // Re-reads the drawable size after a resize and passes it to the device.
  void refreshSize();
  // Shows the frame. Read pixels back before this call: the software renderer cannot read the
  // front buffer.
  void present();
  // The window's SDL id (0 when there is none), for the input backend's coordinate scaling.
  uint32_t sdlWindowId() const;

 private:
  Window() = default;
  WindowMode mode_ = WindowMode::Headless;
  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  glm::ivec2 headlessSize_{0};
  std::unique_ptr<RenderDevice> device_;
};

}  // namespace platform
