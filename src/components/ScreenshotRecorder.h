#pragma once
// Store and marketing images from the running game: renders the scene's cameras into offscreen
// images of every configured size and writes each to a numbered file in a screenshots folder.
// Encoding and writing happen on the writers' threads (ScreenshotWriters), so a capture costs
// the frame only the rendering and the read-back.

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

  // Where the folder is when none is configured: "<data folder>/screenshots". Set by the host
  // (the application's persistent data folder); empty means the working directory.
  static void setDataFolder(std::string folder);

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<ScreenshotRecorder>& b) {
    b.add("CaptureScreenshot", &ScreenshotRecorder::CaptureScreenshot);
  }

 protected:
  void onEnable() override;
  void update() override;

 private:
  // Only the first name seeds the counter; later sizes share it.
  bool counterSeeded_ = false;
  // One offscreen target per size while optimizeForManyScreenshots is set.
  std::map<std::pair<int, int>, std::shared_ptr<platform::RenderTexture>> targets_;
};

}  // namespace game

MARIONETTE_ENUM(game::ScreenshotFormat, "RAW", "JPG", "PNG", "PPM");
