#pragma once
// Whether the next level should be easy: after repeated failures or a slow previous level.

namespace game {

class Level;

class PlayerSkillTracker {
 public:
  static inline float levelStartTimestamp = 0.0f;
  static inline float lastLevelDuration = 0.0f;

  static void handleLevelLoaded(Level* level);
  static void handleLevelUnloaded(Level* level);
  // A special level of the love-story pack.
  static bool isStoryLevel(Level* level);
  static bool shouldLevelBeEasy();
};

}  // namespace game
