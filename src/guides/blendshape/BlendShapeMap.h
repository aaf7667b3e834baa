#pragma once
// Shape names to indices on one skinned mesh. Guide lines, saved states and level files name
// shapes; the mesh stores them by index.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
class SkinnedMeshRenderer;
}  // namespace platform

namespace game {

class BlendShapeMap : public platform::Component {
  MARIONETTE_COMPONENT(BlendShapeMap, platform::Component)
 public:
  std::map<std::string, int> map;
  std::map<int, std::string> reverseMap;
  // The object whose skinned mesh is mapped; empty means the map's own object.
  platform::Ref<platform::SceneObject> target;

  void visitFields(platform::FieldVisitor& v) override;

  // The shape names of the object's skinned mesh, in index order (empty without a mesh).
  static std::vector<std::string> getBlendShapeNames(const platform::SceneObject& object);
  void generateMaps();
  // A miss is logged with the mapped object's name.
  std::optional<int> tryGetBlendShapeIndex(const std::string& name) const;
  // A miss is logged and then thrown as std::out_of_range.
  int getBlendShapeIndex(const std::string& name) const;
  std::string getBlendShapeName(int index) const;
  platform::SkinnedMeshRenderer* mesh() const;

 protected:
  void awake() override { generateMaps(); }

 private:
  void logMissing(const std::string& what) const;
};

// Gives every skinned mesh of a character a BlendShapeMap, so lines and saved states can name
// its shapes.
class BlendShapeModel : public platform::Component {
  MARIONETTE_COMPONENT(BlendShapeModel, platform::Component)
 public:
  static constexpr int SEARCH_DEPTH = 5;
  void addMaps();

 protected:
  void awake() override { addMaps(); }
};

}  // namespace game
