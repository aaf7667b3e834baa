#pragma once

#include <vector>

#include "game/Generator.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "progress/ik/IKBoneOrientation.h"

namespace game {

// A saved pose of a character: one child object per effector, each with an IKBoneOrientation.
// Serves as a level's goal pose and, at run time, as a record of the pose a character had.
class IKBoneOrientationCache : public Generator {
  MARIONETTE_COMPONENT(IKBoneOrientationCache, Generator)
 public:
  IKBoneOrientationCache() { clearOnGenerate = true; }

  platform::Ref<platform::FullBodyBipedIK> ik;
  // Filled lazily from this object and below (5 levels).
  std::vector<platform::Ref<IKBoneOrientation>> orientations;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<IKBoneOrientationCache>& b);

  // Moves onto the solver's object and records every effector's bone, in effector order.
  void generate() override;
  // A new child named after the effector kind, holding that bone's present pose.
  IKBoneOrientation* createType(platform::IKEffectorType type);
  void saveBoneOrientations();
  void saveEffectorOrientations();
  void assignToEffectors();
  void assignToBones();
  void assignBonesToAnimator();
  // First orientation of that kind, searched afresh; nullptr when there is none.
  IKBoneOrientation* getCachedOrientation(platform::IKEffectorType type);
  bool isPositionChanged(float variance);

  // Refreshes `orientations`. A cache that is not live (a template being authored) includes
  // inactive children, since nothing in a prototype counts as active.
  void collectOrientations();

 private:
  bool orientationsMissing() const;
};

}  // namespace game
