/*
 * Checks how an animator controller is hashed, parsed and bound to clips, apart from any playback.
 * Parsing and binding are separate steps: fromJson reports faults in the document itself, while
 * bindClips reports states whose clip is not among those given. Both throw AnimAssetError with the
 * file name and the JSON path of the faulty value, and the tests match on that text.
 */
#include <gtest/gtest.h>

#include "AnimTestUtil.h"
#include "platform/anim/AnimAssetError.h"
#include "platform/anim/AnimatorController.h"

namespace platform {
namespace {

TEST(AnimatorHash, IsCrc32OfTheUtf8Bytes) {
  EXPECT_EQ(animatorStringToHash("The quick brown fox jumps over the lazy dog"), int(0x414FA339));
  EXPECT_EQ(animatorStringToHash(""), 0);
  auto c = testutil::testController();
  EXPECT_EQ(c->states[1].fullPathHash, animatorStringToHash("Base Layer.b"));
  // A state is found by the hash of its full path, layer name included, or by the hash of its bare
  // name.
  EXPECT_EQ(c->findStateByHash(animatorStringToHash("Base Layer.b")), 1);
  EXPECT_EQ(c->findStateByHash(animatorStringToHash("b")), 1);
  EXPECT_EQ(c->findState("Base Layer.c"), 2);
}

TEST(AnimatorController, LoadsStatesParametersTransitionsAndClips) {
  auto c = testutil::testController();
  ASSERT_EQ(c->states.size(), 5u);
  EXPECT_EQ(c->defaultState, 0);
  EXPECT_FLOAT_EQ(c->states[3].speed, 2.0f);
  ASSERT_EQ(c->parameters.size(), 4u);
  EXPECT_EQ(c->parameters[0].type, AnimatorParameterType::Trigger);
  ASSERT_EQ(c->transitions.size(), 5u);
  EXPECT_FLOAT_EQ(c->transitions[0].duration, 0.5f);
  EXPECT_TRUE(c->transitions[4].hasExitTime);
  ASSERT_EQ(c->clips.size(), 5u);
  // A state stores an index into the controller's clips, not the clip itself, hence the double
  // lookup.
  EXPECT_EQ(c->clips[size_t(c->states[1].clip)]->name, "B");
}

TEST(AnimatorController, ErrorsNameTheFileAndThePath) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // Each document goes wrong in one respect, so the message can be tied to it. Most expected texts
  // include the JSON path, which has to lead to the exact element, as in /layers/0/states/0/name
  // for a name that is a number.
  const Case cases[] = {
      {"{", "not valid JSON"},
      {R"({"format": "marionette-animator", "version": 2, "layers": []})",
       "/version: unsupported version 2"},
      {R"({"format": "marionette-animator", "version": 1, "layers": [{"states": [{"name": "a"}]}], "extra": 1})",
       "/extra: unknown field"},
      {R"({"format": "marionette-animator", "version": 1, "layers": [{"states": [{"name": 3}]}]})",
       "/layers/0/states/0/name: expected a string"},
      {R"({"format": "marionette-animator", "version": 1, "layers": [{"states": [{"name": "a"}],
          "transitions": [{"from": "a", "to": "zz", "duration": 0.1, "hasExitTime": true}]}]})",
       "/layers/0/transitions/0/to: unknown state \"zz\""},
      {R"({"format": "marionette-animator", "version": 1, "parameters": [{"name": "p", "type": "colour"}], "layers": [{"states": [{"name": "a"}]}]})",
       "/parameters/0/type: unknown parameter type"},
      {R"({"format": "marionette-animator", "version": 1, "parameters": [{"name": "p", "type": "float"}], "layers": [{"states": [{"name": "a"}],
          "transitions": [{"from": "*", "to": "a", "conditions": [{"parameter": "p", "mode": "if"}]}]}]})",
       "conditions/0/mode: number parameters"},
      {R"({"format": "marionette-animator", "version": 1, "layers": [{"states": [{"name": "a"}],
          "transitions": [{"from": "a", "to": "a"}]}]})",
       "/layers/0/transitions/0: a transition needs a condition or an exit time"},
      {R"({"format": "marionette-animator", "version": 1, "layers": [{"states": [{"name": "a"}, {"name": "a"}]}]})",
       "duplicate state"},
  };
  for (const Case& c : cases) {
    try {
      AnimatorController::fromJson(c.json, "bad.json");
      // Reached only when fromJson did not throw. It records the failure and lets the remaining
      // cases run.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const AnimAssetError& e) {
      const std::string msg = e.what();
      // rfind with position 0 can match only at the very start, so this requires the file name as
      // a prefix.
      EXPECT_EQ(msg.rfind("bad.json: ", 0), 0u) << msg;
      EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
    }
  }
}

TEST(AnimatorController, MissingClipIsAnError) {
  // Parsing succeeds without any clips, since clip names are not resolved until bindClips.
  auto c = AnimatorController::fromJson(testutil::TEST_CONTROLLER, "test.json");
  // State a at index 0 finds its clip; b at index 1 is the first one without, which is why the
  // error points at states/1.
  const std::vector<AnimationClip> only{testutil::constantClip("A", 0)};
  try {
    c.bindClips(only);
    ADD_FAILURE();
  } catch (const AnimAssetError& e) {
    EXPECT_NE(std::string(e.what()).find("test.json: /layers/0/states/1/clip: no clip named \"B\""),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace platform
