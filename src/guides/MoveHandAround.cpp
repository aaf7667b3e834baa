/*
 * Adds up the distance travelled each frame and places the object at that distance along the path.
 */
#include "guides/MoveHandAround.h"

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(MoveHandAround)

void MoveHandAround::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("rectTransform", rectTransform);
  v("end", end);
  v("pathCreator", pathCreator);
  v("speed", speed);
  v("dstTravelled", dstTravelled);
}

void MoveHandAround::update() {
  // Counts even while no path is set, so a path assigned later is entered at the distance reached
  // by then.
  dstTravelled += speed * static_cast<float>(engine().time().deltaTime);
  PathComponent* path = pathCreator.get();
  if (!path) return;
  const VertexPath& vertices = path->path();
  if (vertices.numPoints() == 0) return;
  transform().setPosition(vertices.pointAtDistance(dstTravelled, end));
}

}  // namespace game
