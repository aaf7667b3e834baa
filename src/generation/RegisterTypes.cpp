// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "generation/CourseGenerators.h"
#include "generation/LevelGenerator.h"
#include "generation/LevelGeneratorPlugins.h"
#include "generation/PathGeneration.h"
#include "generation/PrimitiveShape.h"
#include "generation/RoadSurface.h"
#include "generation/RollercoasterPath.h"
#include "platform/core/TypeRegistry.h"

namespace game_generation {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::PlatformRandomGenerator>();
  types.registerComponent<game::CollectibleRandomGenerator>();
  types.registerComponent<game::Platform>();
  types.registerComponent<game::BouncyObstacle>();
  types.registerComponent<game::Wall>();
  types.registerComponent<game::PlatformSteps>();
  types.registerComponent<game::LevelGeneratorColorConfig>();
  types.registerComponent<game::OrientationTransformer>();
  types.registerComponent<game::IdentitiyOrientationTransformer>();
  types.registerComponent<game::PathOrientationTransformer>();
  types.registerComponent<game::LevelGeneratorPlugin>();
  types.registerComponent<game::LevelGenerator>();
  types.registerComponent<game::SingleTemplateLevelGeneratorPlugin>();
  types.registerComponent<game::CarLevelGeneratorPlugin>();
  types.registerComponent<game::StairsLevelGeneratorPlugin>();
  types.registerComponent<game::FanLevelGeneratorPlugin>();
  types.registerComponent<game::BalancePlatformLevelGeneratorPlugin>();
  types.registerComponent<game::RingLevelGeneratorPlugin>();
  types.registerComponent<game::DominoLevelGeneratorPlugin>();
  types.registerComponent<game::FinishRampLevelGeneratorPlugin>();
  types.registerComponent<game::PlatformLevelGeneratorPlugin>();
  types.registerComponent<game::SpringPlatformLevelGeneratorPlugin>();
  types.registerComponent<game::CarControlGuideLevelGeneratorPlugin>();
  types.registerComponent<game::RedObstacleLevelGeneratorPlugin>();
  types.registerComponent<game::CollectibleLevelGeneratorPlugin>();
  types.registerComponent<game::PathSnappable>();
  types.registerComponent<game::SnapToPathGenerator>();
  types.registerComponent<game::GenerateInGrid>();
  types.registerComponent<game::GenerateAlongPath>();
  types.registerComponent<game::SnapToClosestPathPoint>();
  types.registerComponent<game::MoveConstantlyAlongPath>();
  types.registerComponent<game::PrimitiveShape>();
  types.registerComponent<game::RoadSurfaceDefinition>();
  types.registerComponent<game::PathHolder>();
  types.registerComponent<game::RollercoasterPath>();
}

}  // namespace game_generation
