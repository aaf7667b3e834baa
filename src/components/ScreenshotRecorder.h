#pragma once
// Store and marketing images from the running game: renders the scene's cameras into offscreen
// images of every configured size and writes each to a numbered file in a screenshots folder.
// Encoding and writing happen on the writers' threads (ScreenshotWriters). Where the renderer
// reads back without waiting (pixel buffers), a capture costs its frame only the drawing calls:
// the pixels are collected on later frames, once they have landed, and copied out on the writer's
// thread; elsewhere the read-back happens on the frame.

#include <deque>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "components/ScreenshotWriter.h"
#include "game/Generator.h"
#include "platform/render/ImageData.h"

namespace platform {
class RenderTexture;
}

namespace game {

class ScreenshotRecorder : public Generator {
  MARIONETTE_COMPONENT(ScreenshotRecorder, Generator)
 public:
  using Format = ScreenshotFormat;

  std::vector<int> captureWidths;
  std::vector<int> captureHeights;
  platform::Ref<platform::SceneObject> hideSceneObject;
  bool optimizeForManyScreenshots = true;
  bool waitForEndOfFrame = false;
  Format format = Format::PPM;
  std::string folder;
  platform::vec4 rect{0.0f};
  std::shared_ptr<platform::RenderTexture> renderTexture;
  std::shared_ptr<const platform::ImageData> screenShot;
  int counter = 0;
  bool captureScreenshotOnUpdate = false;
  bool transparentBackground = false;
  bool onlyCaptureMainCamera = false;
  bool useKeyboardShortcuts = true;
  std::string overrideFileName;
  bool selectCreatedAsset = false;
  bool captureOnEnabled = false;
  float delayBeforeCaptureOnEnabled = 0.0f;

  void generate() override;
  void clearGenerated() override {}
  void CaptureScreenshot();
  std::string uniqueFilename(int width, int height);
  // Captures whose pixels are still on their way back.
  size_t pendingCaptures() const { return pending_.size(); }
  // Collects every pending capture now, waiting for its pixels (disabling and destroying the
  // recorder do this too).
  void finishCaptures() { collectCaptures(true); }
  // What every frame does: hands over the captures whose pixels have landed.
  void collectReadyCaptures() { collectCaptures(false); }
  // Seconds the last CaptureScreenshot() spent drawing the cameras into its targets; the rest of
  // the call is the write path (read-backs started, names given, writers handed their pixels).
  double lastCaptureDrawingSeconds() const { return lastDrawingSeconds_; }

  // Where the folder is when none is configured: "<data folder>/screenshots". Set by the host
  // (the application's persistent data folder); empty means the working directory.
  static void setDataFolder(std::string folder);

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<ScreenshotRecorder>& b) {
    b.add("CaptureScreenshot", &ScreenshotRecorder::CaptureScreenshot);
  }

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;

 private:
  struct PendingCapture {
    uint32_t readback = 0;
    std::string file;
    int width = 0, height = 0, channels = 4;
    Format format = Format::PPM;
    // Ready once the writer has copied the pixels out of the read-back buffer.
    std::shared_future<std::shared_ptr<const platform::ImageData>> copied;
  };
  // In capture order: a later capture of the same file must not be written first.
  void collectCaptures(bool wait);
  std::deque<PendingCapture> pending_;
  std::map<std::pair<int, int>, std::shared_ptr<platform::RenderTexture>> targets_;

  // Only the first name seeds the counter; later sizes share it.
  bool counterSeeded_ = false;
  double lastDrawingSeconds_ = 0.0;
};

}  // namespace game

MARIONETTE_ENUM(game::ScreenshotFormat, "RAW", "JPG", "PNG", "PPM");
