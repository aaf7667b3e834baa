/*
 * Feeds touches to one input manager and compares the toggles and movement deltas it announces
 * with expected lists. Some tests call handleTouch directly, with no engine frame in between;
 * others script the device backend and step the engine, so the touch also passes through the input
 * system. The class subscribes two listeners in SetUp, and their two vectors are the record that
 * the tests read. Order matters throughout, since each delta is measured from the last position
 * the manager took in. The final test leaves touches aside and checks ListenerList alone.
 */
#include "TouchSceneFixture.h"
#include "game/GameManager.h"

namespace touchtest {
namespace {

struct Event {
  int finger;
  TouchPhase phase;
  vec2 position;
};

// One row of the table: the two switches and the frames are input, the remaining fields are what
// must have been announced once all frames are fed.
struct ReductionCase {
  const char* name;
  bool multiTouch;
  bool inputEnabled;
  std::vector<std::vector<Event>> frames;  // touch events fed in each frame
  std::vector<bool> toggles;               // announced, in order
  std::vector<vec2> moves;                 // announced deltas, in order
  bool downAtEnd;
};

// Nothing is cleared between gestures within a test, so the vectors hold all that was announced
// since SetUp unless a test empties them.
class InputManagerTest : public TouchSceneFixture {
 protected:
  std::vector<bool> toggles;
  std::vector<vec2> moves;
  // The base class builds the scene in its constructor, so inputManager already exists here.
  void SetUp() override {
    inputManager->toggleListeners().add(this, 1, [this](bool b) { toggles.push_back(b); });
    inputManager->movementListeners().add(this, 2, [this](vec2 d) { moves.push_back(d); });
  }
};

// Single-pointer reduction: whatever the fingers do, listeners see one pointer.
TEST_F(InputManagerTest, ReducesTouchesToOnePointer) {
  // The deltas show which point a move is measured from. With two fingers, the second press at
  // (500, 500) announces no toggle but becomes the reference, so finger 0 moving to (120, 100)
  // gives (120 - 500, 100 - 500) = (-380, -400). After a cancel the pointer is still down, so the
  // press at (300, 300) is silent too, yet the move to (310, 300) gives (10, 0) and not a jump
  // from (100, 100).
  const std::vector<ReductionCase> cases{
      {"press, move, release",
       true,
       true,
       {{{0, TouchPhase::Began, {100, 100}}},
        {{0, TouchPhase::Moved, {110, 100}}},
        {{0, TouchPhase::Ended, {110, 100}}}},
       {true, false},
       {{10, 0}},
       false},
      {"second finger in the same frame",
       true,
       true,
       {{{0, TouchPhase::Began, {100, 100}}, {1, TouchPhase::Began, {500, 500}}},
        {{0, TouchPhase::Moved, {120, 100}}}},
       {true},
       {{-380, -400}},
       true},
      {"same pixel moves announce nothing",
       true,
       true,
       {{{0, TouchPhase::Began, {100, 100}}},
        {{0, TouchPhase::Moved, {100, 100}}},
        {{0, TouchPhase::Stationary, {100, 100}}}},
       {true},
       {},
       true},
      {"cancelled touch stays down until a later end",
       true,
       true,
       {{{0, TouchPhase::Began, {100, 100}}},
        {{0, TouchPhase::Canceled, {100, 100}}},
        {{0, TouchPhase::Began, {300, 300}}},
        {{0, TouchPhase::Moved, {310, 300}}},
        {{0, TouchPhase::Ended, {310, 300}}}},
       {true, false},
       {{10, 0}},
       false},
      {"input disabled ignores a new touch for its whole life",
       true,
       false,
       {{{0, TouchPhase::Began, {100, 100}}},
        {{0, TouchPhase::Moved, {150, 100}}},
        {{0, TouchPhase::Ended, {150, 100}}}},
       {},
       {},
       false},
  };
  for (const ReductionCase& c : cases) {
    SCOPED_TRACE(c.name);
    toggles.clear();
    moves.clear();
    // Two rows end with the pointer still down. Without this reset the next row's first press
    // would not count as a touch down and its leading true would be missing.
    inputManager->touchDown = false;
    inputManager->supportMultiTouch = c.multiTouch;
    inputManager->inputEnabled = c.inputEnabled;
    // The frames only group events here; the engine is not stepped, so its clock stands still for
    // the whole row.
    for (const auto& frame : c.frames) {
      // What the device reports in one frame, in its order.
      for (const Event& e : frame) inputManager->handleTouch(e.finger, e.position, e.phase);
    }
    // Toggles and moves are compared as separate lists: count and order are checked within each,
    // but not how the two interleave.
    EXPECT_EQ(toggles, c.toggles);
    EXPECT_EQ(moves, c.moves);
    EXPECT_EQ(inputManager->touchDown, c.downAtEnd);
  }
}

TEST_F(InputManagerTest, DisablingInputLetsADownTouchFinish) {
  inputManager->handleTouch(0, {100, 100}, TouchPhase::Began);
  // The switch is turned off after the press. The same switch turned off before a press silences
  // the whole touch, as in the table above; here the move of 130 - 100 = 30 and the end still
  // arrive.
  inputManager->inputEnabled = false;
  inputManager->handleTouch(0, {130, 100}, TouchPhase::Moved);
  inputManager->handleTouch(0, {130, 100}, TouchPhase::Ended);
  EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
  EXPECT_EQ(moves, (std::vector<vec2>{{30, 0}}));
  EXPECT_EQ(inputManager->endTouch, vec2(130, 100));
  EXPECT_EQ(inputManager->startTouch, vec2(100, 100));
}

TEST_F(InputManagerTest, TimestampsFollowTheFrameClock) {
  // Moves the clock off zero, so a timestamp that was never written cannot pass for the right one.
  step(3);
  inputManager->handleTouch(0, {100, 100}, TouchPhase::Began);
  const float downAt = inputManager->touchToggledTimestamp;
  EXPECT_FLOAT_EQ(downAt, static_cast<float>(engine.time().time));
  step(2);
  // Same pixel as the press, so the movement timestamp must keep its initial zero even though the
  // phase says Moved.
  inputManager->handleTouch(0, {100, 100}, TouchPhase::Moved);
  EXPECT_EQ(inputManager->touchMovedTimestamp, 0.0f);  // nothing moved
  inputManager->handleTouch(0, {101, 100}, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(inputManager->touchMovedTimestamp, static_cast<float>(engine.time().time));
  // A move leaves the toggle timestamp at the moment of the press.
  EXPECT_FLOAT_EQ(inputManager->touchToggledTimestamp, downAt);
}

TEST_F(InputManagerTest, SecondFingerOnTheDeviceMovesThePointerWithMultiTouch) {
  inputManager->supportMultiTouch = true;
  // Both fingers go down before the single step, so the manager meets them in the same frame. One
  // toggle is announced, and the start point is that of the second finger.
  backend->press({100, 100}, 0);
  backend->press({400, 400}, 1);
  step();
  EXPECT_EQ(toggles, (std::vector<bool>{true}));
  EXPECT_EQ(inputManager->startTouch, vec2(400, 400));
  backend->move({410, 400}, 1);
  step();
  EXPECT_EQ(moves, (std::vector<vec2>{{10, 0}}));
}

TEST_F(InputManagerTest, SecondFingerOnTheDeviceIsIgnoredWithoutMultiTouch) {
  inputManager->supportMultiTouch = false;
  backend->press({100, 100}, 0);
  // Had this press been taken, the next move would be measured from (500, 500). The expected delta
  // of 120 - 100 = 20 shows that it was not, and the release of finger 1 leaves the pointer down.
  backend->press({500, 500}, 1);
  step();
  backend->move({120, 100}, 0);
  backend->release({500, 500}, 1);
  step();
  EXPECT_EQ(toggles, (std::vector<bool>{true}));
  EXPECT_EQ(moves, (std::vector<vec2>{{20, 0}}));
  EXPECT_TRUE(inputManager->touchDown);
}

// The game's switch reaches the device layer, which reports every finger unless told otherwise.
TEST_F(InputManagerTest, GameManagerSwitchTurnsOffDeviceMultiTouch) {
  for (const bool enabled : {false, true}) {
    SCOPED_TRACE(enabled);
    // Starts from the opposite value, so the equality below can only come from the game manager's
    // first frame.
    input->multiTouchEnabled = !enabled;
    SceneObject* o = engine.createObject("GameManager");
    auto* gm = o->addComponent<GameManager>();
    gm->loadLevelOnStart = false;
    gm->multiTouchEnabled = enabled;
    step();
    EXPECT_EQ(input->multiTouchEnabled, enabled);
    backend->press({100, 100}, 0);
    backend->press({400, 400}, 1);
    step();
    EXPECT_EQ(input->touches().size(), enabled ? 2u : 1u);
    // Both fingers are lifted and the manager is destroyed before the next pass, which must start
    // with no touches and create its own manager.
    backend->release({100, 100}, 0);
    backend->release({400, 400}, 1);
    step(2);
    engine.destroy(o);
    step();
  }
}

TEST_F(InputManagerTest, ReadsTheDeviceEveryFrame) {
  backend->press({200, 300});
  step();
  EXPECT_EQ(toggles, (std::vector<bool>{true}));
  backend->move({260, 300});
  step();
  backend->release({260, 300});
  // The release is at the last moved position, so it adds a toggle but no further movement.
  step(2);
  EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
  EXPECT_EQ(moves, (std::vector<vec2>{{60, 0}}));
  // The ratio is the last position divided by the screen size of 1080 by 1920, and it can still be
  // read after the touch has ended.
  EXPECT_EQ(inputManager->getTouchPositionRatio(), vec2(260.0f / 1080.0f, 300.0f / 1920.0f));
}

TEST_F(InputManagerTest, RemovingDeletesTheLastEqualPairAndAnnouncesOverASnapshot) {
  ListenerList<int> list;
  std::vector<int> calls;
  int receiver = 0;
  // This listener adds another one each time it runs, which changes the list in the middle of an
  // announcement. Announcing over a snapshot keeps that from disturbing the loop or calling the
  // newcomer early.
  list.add(&receiver, 1, [&](int v) {
    calls.push_back(v);
    list.add(&receiver, 3, [&](int w) { calls.push_back(100 + w); });
  });
  list.add(&receiver, 2, [&](int v) { calls.push_back(10 + v); });
  list.announce(1);
  EXPECT_EQ(calls, (std::vector<int>{1, 11}));  // the listener added meanwhile waits
  // A listener is identified by receiver and number together: all three share the receiver, and
  // only the one added under 3 goes. The size is then back to 2.
  list.remove(&receiver, 3);
  list.remove(&receiver, 42);  // no match: nothing happens
  EXPECT_EQ(list.size(), 2u);
  calls.clear();
  // The first listener adds a new third one again, and it waits again, so only 2 and 10 + 2 = 12
  // are recorded.
  list.announce(2);
  EXPECT_EQ(calls, (std::vector<int>{2, 12}));
}

}  // namespace
}  // namespace touchtest
