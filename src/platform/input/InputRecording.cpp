/*
 * Saves input frames as lines of JSON and plays them back. InputRecorder skips frames that carry
 * nothing new and writes the others through inputFrameToJson(). ReplayInputBackend parses the
 * whole recording with inputFrameFromJson() in load(), then poll() hands out each frame when its
 * number equals the count of polls so far. The screen size is written only when it changes, so the
 * replay carries the last one forward.
 */
#include "platform/input/InputRecording.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/SafeFile.h"

namespace platform {

// Leaves out what has nothing to report, and the reader takes a missing key as the default of an
// empty InputFrame.
std::string inputFrameToJson(int64_t frame, const InputFrame& in) {
  nlohmann::json j;
  j["frame"] = frame;
  if (!in.touches.empty()) {
    nlohmann::json touches = nlohmann::json::array();
    for (const Touch& t : in.touches)
      touches.push_back({t.fingerId, t.position.x, t.position.y, enumName(t.phase)});
    j["touches"] = touches;
  }
  // The mouse position is stored only together with a button flag; movement alone adds no entry.
  if (in.mouseHeld || in.mousePressed || in.mouseReleased)
    j["mouse"] = {in.mousePosition.x, in.mousePosition.y, in.mouseHeld, in.mousePressed,
                  in.mouseReleased};
  if (!in.keysDown.empty()) {
    nlohmann::json keys = nlohmann::json::array();
    for (KeyCode k : in.keysDown) keys.push_back(int(k));
    j["keys"] = keys;
  }
  if (!in.text.empty()) j["text"] = in.text;
  if (in.screenSize.x > 0) j["screen"] = {in.screenSize.x, in.screenSize.y};
  if (in.quitRequested) j["quit"] = true;
  // The key's presence marks the change, its value the new state.
  if (in.focusChanged) j["focus"] = in.hasFocus;
  // Invalid UTF-8 typed by a device must not stop the recording.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Fills `frame` and `in` while it checks, so after a false return they may hold part of the line.
bool inputFrameFromJson(const std::string& line, int64_t& frame, InputFrame& in,
                        std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // With exceptions switched off, malformed text comes back as a discarded value instead of a
  // throw.
  nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  auto number = [](const nlohmann::json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
  };
  if (!j.contains("frame") || !j["frame"].is_number_integer()) return fail("missing frame number");
  frame = j["frame"].get<int64_t>();
  in = InputFrame{};
  if (j.contains("touches")) {
    const nlohmann::json& ts = j["touches"];
    if (!ts.is_array()) return fail("touches is not a list");
    for (const nlohmann::json& t : ts) {
      if (!t.is_array() || t.size() != 4 || !t[0].is_number_integer() || !number(t[1]) ||
          !number(t[2]) || !t[3].is_string())
        return fail("bad touch entry");
      Touch touch;
      touch.fingerId = t[0].get<int>();
      touch.position = {t[1].get<float>(), t[2].get<float>()};
      if (!enumFromName(t[3].get<std::string>(), touch.phase)) return fail("bad touch phase");
      in.touches.push_back(touch);
    }
  }
  if (j.contains("mouse")) {
    const nlohmann::json& m = j["mouse"];
    if (!m.is_array() || m.size() != 5 || !number(m[0]) || !number(m[1]) || !m[2].is_boolean() ||
        !m[3].is_boolean() || !m[4].is_boolean())
      return fail("bad mouse entry");
    in.mousePosition = {m[0].get<float>(), m[1].get<float>()};
    in.mouseHeld = m[2].get<bool>();
    in.mousePressed = m[3].get<bool>();
    in.mouseReleased = m[4].get<bool>();
  }
  if (j.contains("keys")) {
    if (!j["keys"].is_array()) return fail("keys is not a list");
    for (const nlohmann::json& k : j["keys"]) {
      if (!k.is_number_integer()) return fail("bad key");
      in.keysDown.push_back(KeyCode(k.get<int>()));
    }
  }
  if (j.contains("text")) {
    if (!j["text"].is_string()) return fail("text is not a string");
    in.text = j["text"].get<std::string>();
  }
  if (j.contains("screen")) {
    const nlohmann::json& s = j["screen"];
    if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
        s[0].get<int>() <= 0 || s[1].get<int>() <= 0)
      return fail("bad screen size");
    in.screenSize = {s[0].get<int>(), s[1].get<int>()};
  }
  // A value of the wrong type does not fail the line here: a quit that is not a boolean reads as
  // false, a focus that is not one reads as true.
  if (j.contains("quit")) in.quitRequested = j["quit"].is_boolean() && j["quit"].get<bool>();
  if (j.contains("focus")) {
    in.focusChanged = true;
    in.hasFocus = !j["focus"].is_boolean() || j["focus"].get<bool>();
  }
  return true;
}

bool InputRecorder::open(const std::string& path) {
  error_.clear();
  out_.open(path, std::ios::out | std::ios::trunc);
  // No real size is -1, so the first frame after opening counts as a new size and is written even
  // when otherwise empty.
  lastScreen_ = glm::ivec2(-1);
  return out_.is_open();
}

void InputRecorder::record(int64_t frame, const InputFrame& input) {
  if (!out_.is_open()) return;
  bool newScreen = input.screenSize != lastScreen_;
  if (input.empty() && !newScreen) return;
  InputFrame copy = input;
  // A width of 0 makes inputFrameToJson() omit the size.
  if (!newScreen) copy.screenSize = glm::ivec2(0);
  lastScreen_ = input.screenSize;
  out_ << inputFrameToJson(frame, copy) << '\n';
  // Flushing each line makes a write error show in the test below, at the frame that caused it.
  out_.flush();
  if (!out_) {
    error_ = "writing the recording failed at frame " + std::to_string(frame) + " (disk full?)";
    // Once closed, later record() calls return at once, so error_ keeps the first failure until
    // the next open().
    out_.close();
  }
}

void InputRecorder::close() { out_.close(); }

bool ReplayInputBackend::load(const std::string& path, std::string* error) {
  std::string openError;
  const auto text = readRegularFile(path, &openError);
  if (!text) {
    if (error) *error = "cannot open replay " + path + ": " + openError;
    return false;
  }
  std::istringstream in(*text);
  // From here on the previous replay is gone; a bad line leaves just the frames read before it.
  frames_.clear();
  next_ = 0;
  polled_ = 0;
  std::string line;
  int lineNumber = 0;
  // Starting at -1 accepts frame 0 and rejects negative numbers.
  int64_t previous = -1;
  while (std::getline(in, line)) {
    ++lineNumber;
    // Blank lines are skipped after being counted, so line numbers in errors match the text.
    if (line.empty()) continue;
    int64_t frame = 0;
    InputFrame input;
    std::string why;
    if (!inputFrameFromJson(line, frame, input, &why)) {
      if (error) *error = path + ":" + std::to_string(lineNumber) + ": " + why;
      return false;
    }
    // Equal numbers fail too: poll() moves on only at an exact match, so an entry whose number had
    // passed would block those after it.
    if (frame <= previous) {
      if (error) *error = path + ":" + std::to_string(lineNumber) + ": frames out of order";
      return false;
    }
    previous = frame;
    frames_.emplace_back(frame, std::move(input));
  }
  return true;
}

void ReplayInputBackend::poll(InputFrame& frame) {
  // With frames 0 and 3 recorded, the first and fourth polls deliver them; the polls between set
  // only the screen size.
  const int64_t now = polled_++;
  if (next_ < frames_.size() && frames_[next_].first == now) {
    frame = frames_[next_].second;
    ++next_;
  }
  if (frame.screenSize.x > 0) screen_ = frame.screenSize;
  frame.screenSize = screen_;
}

}  // namespace platform
