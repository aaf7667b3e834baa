/*
 * Builds the drawing surface for each mode and pairs it with a render device. Headless creation
 * returns early with a null device and a fixed size; the other modes go through SDL video, GL
 * attributes, window, context and device, in that order, since each step relies on the one before.
 * A failed step yields null, with the reason in the caller's string if one was given. Per frame,
 * present() swaps the buffers, and refreshSize() must follow a resize so that the device learns
 * the new pixel size.
 */
#include "platform/render/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/render/GlRenderDevice.h"
#include "platform/render/NullRenderDevice.h"

namespace platform {

namespace {

// The error string is optional, so a null pointer just drops the text.
bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

#ifdef __EMSCRIPTEN__
// A page fills the browser's window, whatever its shape: the game lays itself out for portrait
// and landscape alike. The size is in CSS pixels; SDL scales the canvas by the device's pixel
// ratio (high-DPI screens).
EM_JS(int, pageWidth, (), { return window.innerWidth || 360; });
EM_JS(int, pageHeight, (), { return window.innerHeight || 640; });
// The requested size is ignored here; the page alone decides, with 360 by 640 standing in when the
// browser reports zero.
glm::ivec2 fitToDesktop(int, int) { return {pageWidth(), pageHeight()}; }
#else
// Largest size with the reference aspect that fits the usable desktop.
glm::ivec2 fitToDesktop(int width, int height) {
  SDL_Rect usable;
  // Without usable bounds, half the requested size is the fallback.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {width / 2, height / 2};
  // The 1.0 caps the scale so the window is never enlarged, and 0.92 leaves a margin. For
  // 1080x1920 on a usable 1920x1040, height limits: 956.8 / 1920 is about 0.498, giving 538x957.
  float scale = std::min(
      {1.0f, 0.92f * float(usable.w) / float(width), 0.92f * float(usable.h) / float(height)});
  return {std::max(1, int(std::lround(width * scale))),
          std::max(1, int(std::lround(height * scale)))};
}
#endif

}  // namespace

std::unique_ptr<Window> Window::create(const WindowDesc& desc, std::string* error) {
  std::unique_ptr<Window> w(new Window());
  // Set before anything can fail, because the destructor reads it on the early returns too.
  w->mode_ = desc.mode;
  if (desc.mode == WindowMode::Headless) {
    w->headlessSize_ = {desc.width, desc.height};
    w->device_ = std::make_unique<NullRenderDevice>(w->headlessSize_);
    return w;
  }
  if (desc.mode == WindowMode::Offscreen) {
    // SDL does not fall back to the offscreen driver on its own; ask for it by name.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    fail(error, std::string("SDL video init failed: ") + SDL_GetError());
    return nullptr;
  }
  // GL attributes are global to SDL and are read when the window and context are created, so they
  // are reset and set before either.
  SDL_GL_ResetAttributes();
  if (desc.api == GraphicsApi::Gles30) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  glm::ivec2 size{desc.width, desc.height};
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (desc.mode == WindowMode::Windowed) {
    size = fitToDesktop(desc.width, desc.height);
    flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  } else {
    // Only offscreen mode gets here, as headless has already returned.
    flags |= SDL_WINDOW_HIDDEN;
  }
  SDL_Window* window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
  if (!window) {
    fail(error, std::string("window creation failed: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  w->window_ = window;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    fail(error, std::string("GL context creation failed: ") + SDL_GetError());
    return nullptr;  // the destructor releases the window
  }
  w->context_ = context;
  SDL_GL_MakeCurrent(window, context);
  // The swap interval applies to the current context, so this has to come after the context is
  // made current.
  if (desc.mode == WindowMode::Windowed) SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0);
  // The device's constructor reports failure by throwing; callers of create() get null and the
  // message instead.
  try {
    w->device_ = std::make_unique<GlRenderDevice>(w->drawableSize(), desc.samples);
  } catch (const std::exception& e) {
    fail(error, e.what());
    return nullptr;
  }
  return w;
}

Window::~Window() {
  device_.reset();  // GL objects go while the context is still current
  // The context is deleted before the window it was created for.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  if (mode_ != WindowMode::Headless) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Pixels, not window units: on a high-DPI screen a 538-unit-wide window at ratio 2 reports 1076.
// Without a window it returns the size stored at creation.
glm::ivec2 Window::drawableSize() const {
  if (!window_) return headlessSize_;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return {w, h};
}

void Window::refreshSize() {
  if (device_) device_->setScreenSize(drawableSize());
}

void Window::present() {
  if (!window_) return;
  // The resolve has to precede the swap, which puts the back buffer on screen.
  device_->resolveScreen();
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

int Window::samples() const {
  // The cast gives null for the headless device, which therefore reports 0 samples.
  auto* gl = dynamic_cast<const GlRenderDevice*>(device_.get());
  return gl ? gl->screenSamples() : 0;
}

uint32_t Window::sdlWindowId() const {
  return window_ ? SDL_GetWindowID(static_cast<SDL_Window*>(window_)) : 0;
}

}  // namespace platform
