#pragma once
// Levels of the main list that give the player a taste of a pack: each lets its pack's tab show
// in the store, and on completion opens the pack's advert screen instead of the next main level.

#include "story/BlendShapeLevel.h"

namespace game {

class SpecialLevelPackManager;

class LovePoseLevel : public BlendShapeLevel {
  MARIONETTE_COMPONENT(LovePoseLevel, BlendShapeLevel)
 public:
  // How many pack levels this teaser stands for.
  int levelNumberInLevelPack = 1;

  bool shouldLevelBeSkipped() override;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void awake() override;
  virtual SpecialLevelPackManager* pack() const;
  virtual LevelPackSelection selection() const { return LevelPackSelection::LovePoses; }

 private:
  void handleTeaserCompleted();
};

class CoupleDancingLevel : public LovePoseLevel {
  MARIONETTE_COMPONENT(CoupleDancingLevel, LovePoseLevel)
 protected:
  SpecialLevelPackManager* pack() const override;
  LevelPackSelection selection() const override { return LevelPackSelection::CoupleDancing; }
};

class PoleDancingLevel : public BlendShapeLevel {
  MARIONETTE_COMPONENT(PoleDancingLevel, BlendShapeLevel)
 public:
  // Once the player is this far into the pack, the teaser just moves on.
  static constexpr int PACK_LEVELS_BEFORE_PASSING = 3;

 protected:
  void awake() override;

 private:
  void handleTeaserCompleted();
};

}  // namespace game
