// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "platform/assets/AssetDatabase.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/BendModifier.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlur.h"
#include "platform/render/ContactShadow.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/TexturePaint.h"

namespace platform {
void registerImageImporters(ImporterRegistry& registry);
void registerMaterialImporter(ImporterRegistry& registry);
}  // namespace platform

namespace platform_render {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<platform::BendModifier>();
  types.registerComponent<platform::Camera>();
  types.registerComponent<platform::CameraBlur>();
  types.registerComponent<platform::ContactShadow>();
  types.registerComponent<platform::Light>();
  types.registerComponent<platform::LineRenderer>();
  types.registerComponent<platform::ParticleEmitter>();
  types.registerComponent<platform::Renderer>();
  types.registerComponent<platform::MeshFilter>();
  types.registerComponent<platform::MeshRenderer>();
  types.registerComponent<platform::ShapeRenderer>();
  types.registerComponent<platform::PaintableSurface>();
  types.registerComponent<platform::PaintBrushTip>();
  types.registerComponent<platform::PaintChangeCounter>();
  platform::registerImageImporters(platform::ImporterRegistry::global());
  platform::registerMaterialImporter(platform::ImporterRegistry::global());
}

}  // namespace platform_render
