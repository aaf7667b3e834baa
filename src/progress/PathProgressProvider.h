#pragma once
// Move an object to either end of a path: 1 along the middle, falling to 0 over the last
// `progressionPathDistance` towards each end.

#include <optional>

#include "platform/core/Ref.h"
#include "platform/path/VertexPath.h"
#include "progress/ProgressProvider.h"

namespace platform {
class PathComponent;
class Transform;
}  // namespace platform

namespace game {

class PathProgressProvider : public ProgressProvider {
  MARIONETTE_COMPONENT(PathProgressProvider, ProgressProvider)
 public:
  platform::Ref<platform::PathComponent> pathCreator;
  platform::Ref<platform::Transform> movedObject;
  float progressionPathDistance = 0.0f;
  float pathLength = 0.0f;
  float lastProgress = 1.0f;

  void visitFields(platform::FieldVisitor& v) override;

  // 1 without a path (none configured, or one of no length) or without a moved object.
  float getProgress() override;
  // Takes the path creator's current path; done on creation, or on the first read when the
  // creator was set later.
  void takePath();
  const std::optional<platform::VertexPath>& path() const { return path_; }

 protected:
  void awake() override;

 private:
  std::optional<platform::VertexPath> path_;
};

}  // namespace game
