#pragma once
// Draws the frame: every active camera in depth order into its target or the screen, then the
// overlays (UI canvases) in their order. With the null device it runs the same logic and makes no
// GL call.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/render/ImageData.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Screen.h"

namespace platform {

class Camera;
class Engine;
class RenderTexture;
class Renderer;
class Window;

// Something drawn over the cameras' image in screen pixels (bottom-left origin).
class RenderOverlay {
 public:
  virtual ~RenderOverlay() = default;
  virtual void renderOverlay(RenderDevice& device, glm::ivec2 screenSize) = 0;
};

struct RenderSettings {
  Color ambientLight{0.42f, 0.42f, 0.46f, 1.0f};
};

class RenderSystem : public EngineSystem {
 public:
  // Registers itself (and a Screen) as engine services; call engine.addSystem(&system) as well.
  RenderSystem(Engine& engine, RenderDevice& device);
  ~RenderSystem() override;

  RenderSettings settings;

  RenderDevice& device() { return device_; }
  const Screen& screen() const { return screen_; }

  // With a window the screen size follows it every frame, and (when asked) the frame is
  // presented at the end of the frame, after end-of-frame sequences had their chance to read it.
  void setWindow(Window* window, bool presentAtEndOfFrame = true);

  void onInput() override;
  void onRender() override;
  void onEndOfFrame() override;

  // Renders one camera now, into `target` when given, else into the camera's own target or the
  // screen: render on demand.
  void renderCamera(Camera& camera, RenderTexture* target = nullptr);
  void addOverlay(RenderOverlay* overlay);
  void removeOverlay(RenderOverlay* overlay);

  // The screen as drawn so far this frame (rows bottom-up). Call before Window::present().
  ImageData readScreen(int channels = 4);
  // The pixels of an offscreen target (rows bottom-up), for screenshots composed from cameras.
  ImageData readTarget(RenderTexture& target, int channels = 4);
  // Starts reading an offscreen target back without waiting for its drawing (see
  // RenderDevice::beginReadback); 0 when the device cannot, and readTarget is the way.
  ReadbackHandle beginReadTarget(RenderTexture& target);
  // Writes the screen as PNG or JPG (by extension); false when it cannot be written.
  bool saveScreenshot(const std::string& path);
  // Writes "frame_<n>.<ext>" into `directory` every `frames` frames (0 stops).
  void setScreenshotEvery(int frames, const std::string& directory,
                          const std::string& extension = "png");

  // Renderers drawn by the last camera pass (for tests and statistics).
  size_t lastDrawnRenderers() const { return lastDrawn_; }

 private:
  void syncScreen();
  void collectRenderers(std::vector<Renderer*>& out);
  Engine& engine_;
  RenderDevice& device_;
  Window* window_ = nullptr;
  bool present_ = false;
  Screen screen_;
  std::vector<RenderOverlay*> overlays_;
  int screenshotEvery_ = 0;
  std::string screenshotDir_, screenshotExt_ = "png";
  size_t lastDrawn_ = 0;
  struct Item;
  std::vector<Item> items_;
  // The soft-focus pass: its shrinking copies, rebuilt when the viewport's size changes, and the
  // quad that lays the last one back over the picture.
  void applyBlur(float amount, RenderTargetHandle target, glm::ivec4 viewport);
  std::vector<RenderTargetHandle> blurTargets_;
  glm::ivec2 blurSize_{0};
  MeshHandle blurQuad_ = 0;
  std::weak_ptr<void> deviceAlive_;
  std::unique_ptr<class SkinnedMeshDrawer> skinned_;
};

}  // namespace platform
