/*
 * Draws the cameras into an offscreen target for each configured size and turns the pixels into
 * image files. A request from the K key, the update flag, generate() or the enable delay ends in
 * CaptureScreenshot(), which either reads the pixels at once or queues a read-back in pending_.
 * collectCaptures() later takes queued entries from the front, lets a writer copy the mapped
 * pixels, and releases each buffer once that copy is done. The kept targets are shared between
 * captures, so a new capture first drains the queue.
 */
#include "components/ScreenshotRecorder.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <regex>

#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"

MARIONETTE_REGISTER_COMPONENT(game::ScreenshotRecorder)

namespace game {

namespace fs = std::filesystem;

namespace {

// A function-local static is built on first use, so the folder can be set or read at any point of
// start-up. All recorders share it.
std::string& dataFolder() {
  static std::string folder;
  return folder;
}

// The highest number of any "screen_WxH_N.ext" in the folder, plus one: all sizes share one
// counter, so a new run must not reuse a number any size already has.
int nextFreeNumber(const std::string& folder, const std::string& extension) {
  // The extension is part of the pattern, so each format counts separately: with "png", a file
  // screen_1920x1080_7.png gives 8, while a ppm file numbered 20 has no effect.
  const std::regex pattern("screen_[0-9]+x[0-9]+_([0-9]+)\\." + extension);
  int next = 0;
  // With an error code, a missing or unreadable folder ends the loop instead of throwing, and
  // numbering starts at 0.
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::smatch m;
    const std::string name = it->path().filename().string();
    if (std::regex_match(name, m, pattern)) {
      try {
        next = std::max(next, std::stoi(m[1].str()) + 1);
      } catch (const std::exception&) {
        // A number too large for an int cannot be continued; it is left alone.
      }
    }
  }
  return next;
}

}  // namespace

// Affects recorders whose folder is still empty. Once uniqueFilename() has filled in a recorder's
// folder, a later change here does not move it.
void ScreenshotRecorder::setDataFolder(std::string folder) { dataFolder() = std::move(folder); }

// The base class's fields come first. rect, renderTexture and screenShot are left out because
// captures fill them while running.
void ScreenshotRecorder::visitFields(platform::FieldVisitor& v) {
  Generator::visitFields(v);
  v("captureWidths", captureWidths);
  v("captureHeights", captureHeights);
  v("hideSceneObject", hideSceneObject);
  v("optimizeForManyScreenshots", optimizeForManyScreenshots);
  v("waitForEndOfFrame", waitForEndOfFrame);
  v("format", format);
  v("folder", folder);
  v("counter", counter);
  v("captureScreenshotOnUpdate", captureScreenshotOnUpdate);
  v("transparentBackground", transparentBackground);
  v("onlyCaptureMainCamera", onlyCaptureMainCamera);
  v("useKeyboardShortcuts", useKeyboardShortcuts);
  v("overrideFileName", overrideFileName);
  v("selectCreatedAsset", selectCreatedAsset);
  v("captureOnEnabled", captureOnEnabled);
  v("delayBeforeCaptureOnEnabled", delayBeforeCaptureOnEnabled);
}

void ScreenshotRecorder::onEnable() {
  if (!captureOnEnabled) return;
  // The lambda captures nothing and takes its values as parameters, which are copied into the
  // coroutine. Captures would be gone after the first wait, since the lambda itself is a
  // temporary.
  startSequence([](ScreenshotRecorder* self, float delay) -> platform::Sequence {
    co_await platform::seconds(delay);
    self->CaptureScreenshot();
  }(this, delayBeforeCaptureOnEnabled));
}

// Waits, because update() no longer collects for a disabled recorder.
void ScreenshotRecorder::onDisable() { collectCaptures(true); }

void ScreenshotRecorder::onDestroy() { collectCaptures(true); }

// Each entry passes two stages: its read-back lands and goes to a writer, then the writer's copy
// completes. Without `wait`, the first unfinished entry ends the call, so later ones stay behind
// it and keep their order.
void ScreenshotRecorder::collectCaptures(bool wait) {
  auto* render = engine().service<platform::RenderSystem>();
  while (!pending_.empty()) {
    PendingCapture& c = pending_.front();
    if (!render) {  // the renderer is gone, and its buffers with it
      pending_.pop_front();
      continue;
    }
    platform::RenderDevice& device = render->device();
    // A valid future means the writer already has this entry, so a later frame skips the mapping
    // and only checks the copy.
    if (!c.copied.valid()) {
      if (!wait && !device.readbackReady(c.readback)) return;
      const uint8_t* mapped = device.mapReadback(c.readback);
      if (!mapped) {
        engine().logger().error("ScreenshotRecorder: the pixels of " + c.file + " were lost");
        device.releaseReadback(c.readback);
        pending_.pop_front();
        continue;
      }
      // Shared ownership keeps the promise alive after this call and lets the lambda be copied.
      auto copy = std::make_shared<std::promise<std::shared_ptr<const platform::ImageData>>>();
      c.copied = copy->get_future().share();
      // Local copies keep the writer's lambda free of references to the queue entry and the
      // recorder.
      const int w = c.width, h = c.height, channels = c.channels;
      ScreenshotWriters::write(
          c.file,
          [mapped, w, h, channels, copy] {
            platform::ImageData rgba(w, h, 4);
            std::memcpy(rgba.pixels.data(), mapped, rgba.pixels.size());
            auto image = std::make_shared<const platform::ImageData>(
                channels == 4 ? std::move(rgba) : rgba.withChannels(channels));
            copy->set_value(image);  // the buffer may be released from here on
            return image;
          },
          c.format, &engine().logger());
    }
    if (!wait && c.copied.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    std::shared_ptr<const platform::ImageData> image = c.copied.get();
    // Released only after get() has returned: until then the writer may still be reading the
    // mapped memory.
    device.releaseReadback(c.readback);
    if (optimizeForManyScreenshots) screenShot = std::move(image);
    pending_.pop_front();
  }
}

void ScreenshotRecorder::update() {
  collectCaptures(false);
  if (useKeyboardShortcuts) {
    // The key only raises the flag, so the capture below follows in the same frame.
    auto* input = engine().service<platform::InputSystem>();
    if (input && input->getKeyDown(platform::KeyCode::K)) captureScreenshotOnUpdate = true;
  }
  if (captureScreenshotOnUpdate) {
    // Cleared before capturing, so one request gives one capture.
    captureScreenshotOnUpdate = false;
    CaptureScreenshot();
  }
}

void ScreenshotRecorder::generate() {
  if (!waitForEndOfFrame || !sceneObject().activeInHierarchy()) {
    CaptureScreenshot();
    return;
  }
  startSequence([](ScreenshotRecorder* self) -> platform::Sequence {
    co_await platform::endOfFrame();
    self->CaptureScreenshot();
  }(this));
}

// The first call also settles the folder, creates it and seeds the counter. With the counter at 7,
// a 1920x1080 capture is named screen_1920x1080_7 plus the extension, and the next size gets 8.
std::string ScreenshotRecorder::uniqueFilename(int width, int height) {
  const std::string ext = screenshotExtension(format);
  if (folder.empty()) {
    const std::string base = dataFolder().empty() ? std::string(".") : dataFolder();
    folder = (fs::path(base) / "screenshots").lexically_normal().generic_string();
  }
  if (!counterSeeded_) {
    // A configured folder is created too: a missing one would lose every capture silently.
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The larger value wins: a configured 10 stays 10 when the files end at 4, but becomes 13 when
    // they end at 12.
    counter = std::max(counter, nextFreeNumber(folder, ext));
    counterSeeded_ = true;
  }
  return folder + "/screen_" + std::to_string(width) + "x" + std::to_string(height) + "_" +
         std::to_string(counter++) + "." + ext;
}

void ScreenshotRecorder::CaptureScreenshot() {
  // The targets are drawn into again: what is still being read from them is collected first.
  collectCaptures(true);
  lastDrawingSeconds_ = 0.0;
  auto* render = engine().service<platform::RenderSystem>();
  platform::Camera* mainCamera = platform::Camera::main(engine());
  for (size_t i = 0; i < captureWidths.size(); ++i) {
    // Widths and heights pair up by index. With two widths and one height, the first size is
    // captured and the second ends the call with an error.
    if (i >= captureHeights.size()) {
      engine().logger().error("ScreenshotRecorder: no height for capture width " +
                              std::to_string(captureWidths[i]) + " (index " + std::to_string(i) +
                              ")");
      return;
    }
    const int w = captureWidths[i], h = captureHeights[i];
    // A bad size is skipped before a name is taken, so it uses up no number.
    if (w <= 0 || h <= 0) {
      engine().logger().error("ScreenshotRecorder: capture size " + std::to_string(w) + "x" +
                              std::to_string(h) + " is not positive");
      continue;
    }
    // No return or continue lies between here and the setActive(true) below; an early exit added
    // in between would leave the object hidden.
    if (hideSceneObject) hideSceneObject->setActive(false);
    rect = platform::vec4(0, 0, w, h);
    if (!renderTexture || renderTexture->width() != w || renderTexture->height() != h) {
      // Kept per size while many screenshots are taken: a new target of a few million pixels
      // costs the frame more than drawing into it.
      std::shared_ptr<platform::RenderTexture>& kept = targets_[{w, h}];
      if (!kept) kept = std::make_shared<platform::RenderTexture>(w, h);
      renderTexture = kept;
      // The target survives this clear because renderTexture still holds it; the reset at the end
      // of the loop lets it go.
      if (!optimizeForManyScreenshots) targets_.clear();
    }
    const int channels = transparentBackground ? 4 : 3;

    std::vector<platform::Camera*> others;
    if (!onlyCaptureMainCamera) {
      for (platform::Camera* c : platform::Camera::allCameras(engine()))
        if (c != mainCamera) others.push_back(c);
    }
    platform::ImageData pixels;
    uint32_t readback = 0;
    if (render) {
      const auto drawingStart = std::chrono::steady_clock::now();
      if (mainCamera) {
        if (transparentBackground) {
          mainCamera->clearFlags = platform::CameraClearFlags::SolidColor;
          // Zero alpha leaves the areas nothing draws on transparent in the four-channel image.
          mainCamera->backgroundColor = platform::Color(0, 0, 0, 0);
        }
        render->renderCamera(*mainCamera, renderTexture.get());
      }
      for (platform::Camera* c : others) render->renderCamera(*c, renderTexture.get());
      lastDrawingSeconds_ +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - drawingStart).count();
      // A kept target is read back on later frames; one dropped after the capture is read now.
      if (optimizeForManyScreenshots) readback = render->beginReadTarget(*renderTexture);
      // A zero handle means no delayed read-back was started, so the pixels are read on this
      // frame.
      if (!readback) pixels = render->readTarget(*renderTexture, channels);
    } else {
      pixels = platform::ImageData(w, h, channels);  // nothing draws without a renderer
    }

    // Called even when the name is overridden, because it also resolves and creates the folder
    // used on the next line.
    std::string file = uniqueFilename(w, h);
    if (!overrideFileName.empty()) file = folder + "/" + overrideFileName;
    engine().logger().log("Capturing screenshots: " + folder + " Filename: " + file);
    if (readback) {
      // The empty future marks the entry as not yet handed to a writer.
      pending_.push_back(PendingCapture{readback, file, w, h, channels, format, {}});
    } else {
      // The writer shares the pixels with screenShot: no copy on the frame.
      auto shot = std::make_shared<const platform::ImageData>(std::move(pixels));
      if (optimizeForManyScreenshots) screenShot = shot;
      ScreenshotWriters::write(file, std::move(shot), format, &engine().logger());
    }

    if (hideSceneObject) hideSceneObject->setActive(true);
    if (!optimizeForManyScreenshots) {
      renderTexture.reset();
      screenShot.reset();
    }
  }
}

}  // namespace game
