/*
 * Builds the small controller and clips that the animator tests share, without touching any file.
 * The JSON text is parsed first and the clips are then bound to its states by name, so the clip
 * names here and in the JSON must agree. Each constant clip holds the bone at its own x value,
 * which lets a test read the playing state or the progress of a fade from a single number.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"

namespace platform::testutil {

// A clip holding bone "bone" at x = value for its whole length, and one moving "mixamorig:Hips"
// along z by `travel` per loop.
inline AnimationClip constantClip(const std::string& name, float x, float length = 1.0f) {
  AnimationClip c;
  c.name = name;
  c.length = length;
  BoneTrack t;
  t.bone = "bone";
  t.translation.times = {0.0f, length};
  t.translation.values = {{x, 0, 0}, {x, 0, 0}};
  c.tracks.push_back(t);
  return c;
}

inline AnimationClip walkClip(float travel, float length = 1.0f) {
  AnimationClip c;
  c.name = "walk";
  c.length = length;
  BoneTrack t;
  t.bone = "mixamorig:Hips";
  t.translation.times = {0.0f, length};
  // The height stays at 1 while z travels, so tests can tell the motion that is taken out from the
  // part of the pose that must remain.
  t.translation.values = {{0, 1, 0}, {0, 1, travel}};
  c.tracks.push_back(t);
  return c;
}

// Tests address states, parameters and transitions by their position in these lists (states[1] is
// b, transitions[4] is the exit-time one), so inserting an entry ahead of others shifts those
// indices.
inline const char* const TEST_CONTROLLER = R"({
  "format": "marionette-animator", "version": 1,
  "parameters": [
    {"name": "Go", "type": "trigger"},
    {"name": "Flag", "type": "bool"},
    {"name": "Level", "type": "float", "default": 0},
    {"name": "Count", "type": "int"}
  ],
  "layers": [{
    "name": "Base Layer", "defaultState": "a",
    "states": [
      {"name": "a", "clip": "A"}, {"name": "b", "clip": "B"}, {"name": "c", "clip": "C"},
      {"name": "d", "clip": "D", "speed": 2}, {"name": "walk", "clip": "walk"}
    ],
    "transitions": [
      {"from": "a", "to": "b", "conditions": [{"parameter": "Go", "mode": "if"}], "duration": 0.5},
      {"from": "a", "to": "c", "conditions": [{"parameter": "Flag", "mode": "if"}], "duration": 0},
      {"from": "a", "to": "d", "conditions": [{"parameter": "Level", "mode": "greater", "threshold": 0.5}], "duration": 0},
      {"from": "c", "to": "a", "conditions": [{"parameter": "Count", "mode": "equals", "threshold": 3}], "duration": 0},
      {"from": "b", "to": "a", "hasExitTime": true, "exitTime": 1.5, "duration": 0}
    ]
  }]
})";

inline std::shared_ptr<AnimatorController> testController() {
  auto c = std::make_shared<AnimatorController>(
      AnimatorController::fromJson(TEST_CONTROLLER, "test.json"));
  const std::vector<AnimationClip> clips{constantClip("A", 0.0f), constantClip("B", 1.0f, 2.0f),
                                         constantClip("C", 5.0f), constantClip("D", 7.0f),
                                         walkClip(2.0f)};
  c->bindClips(clips);
  return c;
}

}  // namespace platform::testutil
