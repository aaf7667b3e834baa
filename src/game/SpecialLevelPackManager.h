#pragma once
// An extra level pack, reduced to what the game flow uses so far: its
// name and its notification mark.

#include <string>

#include "platform/core/Engine.h"

namespace game {

class LevelDefinitionList;

class SpecialLevelPackManager : public platform::Component {
  MARIONETTE_COMPONENT(SpecialLevelPackManager, platform::Component)
 public:
  std::string name;
  platform::Ref<LevelDefinitionList> levelDefinitionList;
  // Stand-in state: how often the mark was added.
  int exclamationMarksAdded = 0;

  virtual void addExclamationMark() { ++exclamationMarksAdded; }

  // A pack left unnamed in the scene owns no level: regular levels carry an empty pack name too.
  bool ownsPackName(const std::string& levelPackName) const {
    return !name.empty() && levelPackName == name;
  }

  void visitFields(platform::FieldVisitor& v) override;
};

}  // namespace game
