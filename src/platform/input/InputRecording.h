#pragma once
// Recording and replaying input by frame number. The file is JSON lines, one per frame that had
// any input: {"frame": n, "touches": [[finger, x, y, "Phase"], ...], "mouse": [x, y, held,
// pressed, released], "keys": [...], "text": "...", "screen": [w, h]}.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/InputBackend.h"

namespace platform {

std::string inputFrameToJson(int64_t frame, const InputFrame& input);
// False (with `error`) for malformed lines; never throws.
bool inputFrameFromJson(const std::string& line, int64_t& frame, InputFrame& input,
                        std::string* error);

class InputRecorder {
 public:
  // False when the file cannot be created.
  bool open(const std::string& path);
  bool isOpen() const { return out_.is_open(); }
  // Writes the frame when it carries input or a new screen size; flushed at once so a crash
  // keeps everything up to the last frame.
  void record(int64_t frame, const InputFrame& input);
  void close();
  // Why recording stopped early (a full disk, a device that takes no data); empty while fine.
  const std::string& error() const { return error_; }

 private:
  std::ofstream out_;
  std::string error_;
  glm::ivec2 lastScreen_{-1};
};

// Plays a recording back: frame n of the replay gives what frame n of the recording saw.
class ReplayInputBackend : public InputBackend {
 public:
  // False with `error` (naming the line) when the file is missing or malformed.
  bool load(const std::string& path, std::string* error);
  void poll(InputFrame& frame) override;
  bool finished() const { return next_ >= frames_.size(); }
  int64_t lastFrame() const { return frames_.empty() ? -1 : frames_.back().first; }

 private:
  std::vector<std::pair<int64_t, InputFrame>> frames_;
  size_t next_ = 0;
  int64_t polled_ = 0;
  glm::ivec2 screen_{1080, 1920};
};

}  // namespace platform
