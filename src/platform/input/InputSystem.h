#pragma once
// The per-frame input snapshot the game reads. Taken once per frame in the input phase from the
// backend (SDL devices, a script or a replay); optionally recorded to a file by frame number.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/EngineSystem.h"
#include "platform/input/InputBackend.h"
#include "platform/input/InputRecording.h"

namespace platform {

class Engine;

class InputSystem : public EngineSystem {
 public:
  // Registers itself as an engine service; call engine.addSystem(&system) as well.
  InputSystem(Engine& engine, std::unique_ptr<InputBackend> backend);
  ~InputSystem() override;

  void onInput() override;

  InputBackend& backend() { return *backend_; }
  // Replaces the source (for example with a replay) from the next frame on.
  void setBackend(std::unique_ptr<InputBackend> backend) { backend_ = std::move(backend); }
  // Writes every following frame's input to `path`; false when the file cannot be created.
  bool startRecording(const std::string& path);
  void stopRecording() { recorder_.close(); }
  const std::string& recordingError() const { return recorder_.error(); }
  // Frames polled so far; frame numbers of recordings count from 0 at the first poll.
  int64_t polledFrames() const { return polled_; }

  // With multi-touch off only the first touch is reported.
  bool multiTouchEnabled = true;

  int touchCount() const { return int(touches_.size()); }
  const Touch& touch(int i) const { return touches_.at(size_t(i)); }
  const std::vector<Touch>& touches() const { return touches_; }

  // Button 0 is the left button (finger 0 on touch screens).
  bool getMouseButton(int button) const { return button == 0 && frame_.mouseHeld; }
  bool getMouseButtonDown(int button) const { return button == 0 && frame_.mousePressed; }
  bool getMouseButtonUp(int button) const { return button == 0 && frame_.mouseReleased; }
  glm::vec2 mousePosition() const { return frame_.mousePosition; }

  bool getKeyDown(KeyCode key) const;
  bool getKey(KeyCode key) const;
  bool backPressed() const { return getKeyDown(BACK_KEY); }
  // Text typed this frame (UTF-8).
  const std::string& inputString() const { return frame_.text; }

  glm::ivec2 screenSize() const { return frame_.screenSize; }
  bool hasFocus() const { return frame_.hasFocus; }
  bool quitRequested() const { return frame_.quitRequested; }
  // Called when the window gains (true) or loses (false) focus, so the game can pause.
  std::function<void(bool)> onFocusChanged;

  const InputFrame& frame() const { return frame_; }

 private:
  Engine& engine_;
  std::unique_ptr<InputBackend> backend_;
  InputRecorder recorder_;
  InputFrame frame_;
  std::vector<Touch> touches_;
  std::vector<Touch> previous_;
  int64_t polled_ = 0;
};

}  // namespace platform
