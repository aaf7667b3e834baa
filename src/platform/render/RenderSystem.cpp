/*
 * Turns the scene into draw calls once per frame. onRender refreshes the screen size, clears the
 * screen, runs renderCamera for each camera, then lets the overlays draw on top. renderCamera
 * gathers ordinary renderers and the meshes from SkinnedMeshDrawer into items_, sorts them,
 * submits them, and finishes with the optional blur. items_ and lastDrawn_ are refilled by every
 * renderCamera call, so they describe the latest camera only. Reading the screen belongs after
 * onRender and before onEndOfFrame, which presents the window.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <filesystem>

#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlur.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshDrawer.h"
#include "platform/render/Window.h"

namespace platform {

// One submesh waiting to be drawn, with the keys it is sorted by: the material's queue first, then
// the distance along the camera's forward axis.
struct RenderSystem::Item {
  DrawCall call;
  int queue;
  float distance;
  uint64_t order;
};

RenderSystem::RenderSystem(Engine& engine, RenderDevice& device)
    : engine_(engine), device_(device), skinned_(std::make_unique<SkinnedMeshDrawer>()) {
  // Held weakly so the destructor can tell whether the device still exists. device_ is a plain
  // reference and cannot tell by itself.
  deviceAlive_ = device_.lifetime();
  // The size is read before the Screen is published, so whoever looks it up finds the device's
  // size and not the 1080 × 1920 defaults.
  syncScreen();
  engine_.setService<RenderSystem>(this);
  engine_.setService<Screen>(&screen_);
}

RenderSystem::~RenderSystem() {
  if (!deviceAlive_.expired()) {
    for (RenderTargetHandle t : blurTargets_) device_.destroyRenderTarget(t);
    if (blurQuad_) device_.destroyMesh(blurQuad_);
  }
  // Each service is withdrawn only while it still points here. If another RenderSystem has
  // registered since, its registration must survive this destructor.
  if (engine_.service<RenderSystem>() == this) engine_.setService<RenderSystem>(nullptr);
  if (engine_.service<Screen>() == &screen_) engine_.setService<Screen>(nullptr);
}

// The window is not owned and must outlive its use here. Passing null detaches it: the size then
// comes from the device alone and nothing is presented.
void RenderSystem::setWindow(Window* window, bool presentAtEndOfFrame) {
  window_ = window;
  present_ = presentAtEndOfFrame;
  syncScreen();
}

void RenderSystem::onEndOfFrame() {
  if (window_ && present_) window_->present();
}

void RenderSystem::syncScreen() {
  if (window_) window_->refreshSize();
  glm::ivec2 s = device_.screenSize();
  // Both sides are kept at 1 or more, so a window shrunk to 0 × 0 still gives later code a usable
  // size.
  screen_.width = std::max(s.x, 1);
  screen_.height = std::max(s.y, 1);
}

void RenderSystem::onInput() { syncScreen(); }

// Adding the same overlay twice has no effect, so it is drawn once, at the place of its first
// addition. The pointer is not owned: remove the overlay before destroying it.
void RenderSystem::addOverlay(RenderOverlay* overlay) {
  if (std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end())
    overlays_.push_back(overlay);
}

void RenderSystem::removeOverlay(RenderOverlay* overlay) { std::erase(overlays_, overlay); }

namespace {

template <class T>
void collect(const SceneObject& o, std::vector<T*>& out) {
  // Returning here skips the children as well, since nothing below an inactive object is active in
  // the hierarchy.
  if (!o.activeInHierarchy()) return;
  // The cast also matches derived classes, so asking for Renderer finds every kind of renderer.
  for (const auto& c : o.components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && !t->isDestroying()) out.push_back(t);
  for (size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i), out);
}

// The order of the result matters for lights: renderCamera takes the first enabled one, so a light
// under the engine's roots wins over one in the persistent scene.
template <class T>
std::vector<T*> collectAll(Engine& engine) {
  std::vector<T*> out;
  for (SceneObject* root : engine.rootObjects()) collect(*root, out);
  for (SceneObject* root : engine.persistentScene().rootObjects()) collect(*root, out);
  return out;
}

}  // namespace

void RenderSystem::collectRenderers(std::vector<Renderer*>& out) {
  out = collectAll<Renderer>(engine_);
  std::erase_if(out, [](Renderer* r) { return !r->enabled(); });
}

void RenderSystem::renderCamera(Camera& camera, RenderTexture* target) {
  // An explicit target wins over the camera's own texture, and handle 0 stands for the screen.
  RenderTexture* output = target ? target : camera.targetTexture.get();
  RenderTargetHandle handle = output ? output->target(device_) : 0;
  glm::ivec2 size = output ? glm::ivec2(output->width(), output->height()) : screen_.size();
  // camera.rect holds fractions of the output. On a 1080 × 1920 screen, a rect of (0.5, 0, 0.5, 1)
  // gives the viewport (540, 0, 540, 1920).
  glm::ivec4 viewport(int(camera.rect.x * size.x), int(camera.rect.y * size.y),
                      int(camera.rect.z * size.x), int(camera.rect.w * size.y));
  RenderPass pass;
  pass.target = handle;
  pass.viewport = viewport;
  // Depth is cleared for every flag except Nothing, but colour only for SolidColor. With other
  // flags the camera draws over whatever the target already holds.
  pass.clearDepth = camera.clearFlags != CameraClearFlags::Nothing;
  if (camera.clearFlags == CameraClearFlags::SolidColor) pass.clearColor = camera.backgroundColor;
  device_.beginPass(pass);

  LightingState lighting;
  lighting.ambient = vec3(settings.ambientLight);
  // Zero intensity stays in force when no enabled light is found, which leaves the ambient term
  // alone.
  lighting.intensity = 0.0f;
  for (Light* light : collectAll<Light>(engine_)) {
    if (!light->enabled()) continue;
    lighting.direction = light->transform().forward();
    lighting.color = vec3(light->color);
    lighting.intensity = light->intensity;
    break;
  }
  device_.setLighting(lighting);

  // The camera's aspect follows the output it draws into.
  const mat4 view = camera.viewMatrix();
  const float aspect = viewport.w > 0 ? float(viewport.z) / float(viewport.w) : 1.0f;
  // The camera's own aspect is used only when drawing to the screen. With a texture target the
  // ratio comes from the viewport, as the screen's shape says nothing about the texture. The
  // projection is left-handed with depth from -1 to 1.
  const mat4 projection = glm::perspectiveLH_NO(
      glm::radians(camera.fieldOfView),
      camera.aspect() > 0 && !camera.targetTexture && !target ? camera.aspect() : aspect,
      camera.nearClipPlane, camera.farClipPlane);
  const mat4 viewProjection = projection * view;
  const vec3 eye = camera.transform().position();
  const vec3 forward = camera.transform().forward();

  std::vector<Renderer*> renderers;
  collectRenderers(renderers);
  items_.clear();
  lastDrawn_ = 0;
  uint64_t order = 0;
  static const std::shared_ptr<Material> fallback = std::make_shared<Material>();
  // One item per submesh with a material; extra submeshes without one are not drawn.
  auto addItems = [&](Mesh* mesh, const mat4& model,
                      const std::vector<std::shared_ptr<Material>>& materials) {
    // The result tells whether at least one submesh was queued. That makes lastDrawn_ count
    // renderers, not draws: a mesh with three drawable submeshes adds three items but one to the
    // count.
    if (!mesh || mesh->indices.empty()) return false;
    const MeshHandle meshHandle = mesh->upload(device_);
    // Depth of the model's origin along the view direction, shared by all its submeshes. With the
    // eye at z = -10 looking along +z, an origin at z = 5 gives 15; origins behind the eye give
    // negative values.
    const float distance = glm::dot(vec3(model[3]) - eye, forward);
    bool drawn = false;
    for (size_t i = 0; i < mesh->subMeshCount(); ++i) {
      const Material* m = i < materials.size() ? materials[i].get() : nullptr;
      // An empty material list means the fallback for every submesh, while a list with a gap means
      // skip. With two materials and three submeshes, the third is not drawn.
      if (!m && !materials.empty()) continue;
      if (!m) m = fallback.get();
      Mesh::SubMesh sub = mesh->subMesh(i);
      if (sub.indexCount == 0) continue;
      Item item;
      item.call.mesh = meshHandle;
      item.call.firstIndex = sub.firstIndex;
      item.call.indexCount = sub.indexCount;
      item.call.program = m->program();
      item.call.model = model;
      item.call.viewProjection = viewProjection;
      item.call.color = m->color();
      item.call.texture = m->mainTexture ? m->mainTexture->upload(device_) : 0;
      item.call.tilingOffset = vec4(m->mainTextureScale, m->mainTextureOffset);
      const bool transparent = m->isTransparent();
      item.call.blend = transparent ? BlendMode::Alpha : BlendMode::Opaque;
      // Transparent surfaces leave depth untouched, so one of them cannot hide another that is
      // drawn later.
      item.call.depthWrite = !transparent;
      item.queue = m->renderQueue();
      item.distance = distance;
      item.order = order++;
      items_.push_back(item);
      drawn = true;
    }
    return drawn;
  };
  const uint32_t mask = uint32_t(camera.cullingMask);
  for (Renderer* r : renderers) {
    // The layer is a bit position: layer 3 tests bit value 8, so a mask of 8 draws layer 3 alone.
    // Layers must stay within 0 to 31, because a larger shift is undefined.
    if (!(mask & (1u << uint32_t(r->sceneObject().layer())))) continue;
    if (addItems(r->meshForDrawing(camera), r->drawMatrix(), r->sharedMaterials())) ++lastDrawn_;
  }
  // The drawables point into storage that skinned_ keeps, and the next collect() may discard it.
  // Use them within this loop and do not store them.
  for (const SkinnedMeshDrawer::Drawable& d : skinned_->collect(engine_)) {
    if (!(mask & (1u << uint32_t(d.renderer->sceneObject().layer())))) continue;
    // Skinned vertices are already in world space.
    if (addItems(d.mesh, mat4(1.0f), *d.materials)) ++lastDrawn_;
  }
  // The queue outranks distance: an item in queue 2000 at distance 50 is drawn before one in queue
  // 3000 at distance 5. Full ties keep the order of collection.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    // Opaque front to back saves fill; transparent back to front blends correctly.
    if (a.queue >= 2500) return a.distance > b.distance;
    return a.distance < b.distance;
  });
  for (const Item& item : items_) device_.draw(item.call);
  // The blur needs the finished picture, so it follows the draws. Overlays come later, in
  // onRender, and stay sharp.
  if (auto* blur = camera.sceneObject().getComponent<CameraBlur>();
      blur && blur->isActiveAndEnabled() && blur->blurAmount > 0.0f) {
    applyBlur(std::min(blur->blurAmount, 1.0f), handle, viewport);
  }
}

// Copies the viewport into ever smaller targets, then stretches the smallest back over it. The
// lost detail is the blur, and amount is the opacity of that layer.
void RenderSystem::applyBlur(float amount, RenderTargetHandle target, glm::ivec4 viewport) {
  const glm::ivec2 size(viewport.z, viewport.w);
  if (size.x < 2 || size.y < 2) return;
  if (size != blurSize_) {
    for (RenderTargetHandle t : blurTargets_) device_.destroyRenderTarget(t);
    blurTargets_.clear();
    glm::ivec2 s = size;
    for (int i = 0; i < CameraBlur::HALVINGS; ++i) {
      // A viewport of 1080 × 1920 starts with copies of 540 × 960 and 270 × 480. The lower limit
      // matters for thin viewports: 2 × 64 goes to 1 × 32, then 1 × 16, and never reaches zero
      // width.
      s = glm::max(s / 2, glm::ivec2(1));
      blurTargets_.push_back(device_.createRenderTarget(s.x, s.y));
    }
    blurSize_ = size;
  }
  // Clip-space corners do not depend on the viewport's size, so the quad is made once and survives
  // the rebuilding of the targets.
  if (!blurQuad_) {
    // Corners in clip space: drawn with no transform, it covers the pass's viewport.
    const Vertex corners[4] = {{{-1, -1, 0}, {0, 0, -1}, {0, 0}, glm::vec4(1.0f)},
                               {{1, -1, 0}, {0, 0, -1}, {1, 0}, glm::vec4(1.0f)},
                               {{1, 1, 0}, {0, 0, -1}, {1, 1}, glm::vec4(1.0f)},
                               {{-1, 1, 0}, {0, 0, -1}, {0, 1}, glm::vec4(1.0f)}};
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    blurQuad_ = device_.createMesh(corners, 4, indices, 6, BufferUsage::Static);
  }
  // Only this first copy reads a part of its source, the camera's viewport. The later ones read
  // the whole of the copy before.
  device_.copyToTarget(target, viewport, blurTargets_[0]);
  for (size_t i = 1; i < blurTargets_.size(); ++i) {
    const glm::ivec2 s = device_.renderTargetSize(blurTargets_[i - 1]);
    device_.copyToTarget(blurTargets_[i - 1], glm::ivec4(0, 0, s.x, s.y), blurTargets_[i]);
  }
  // Nothing is cleared, because the sharp picture must remain underneath. An amount of 0.25 mixes
  // a quarter of the blurred layer with three quarters of the picture.
  device_.beginPass({.target = target, .viewport = viewport, .clearDepth = false});
  DrawCall call;
  call.mesh = blurQuad_;
  call.program = ShaderProgram::Unlit;
  call.texture = device_.renderTargetTexture(blurTargets_.back());
  call.color = glm::vec4(1.0f, 1.0f, 1.0f, amount);
  call.blend = BlendMode::Alpha;
  // The scene's depth is still in the target and would otherwise cut holes in the quad.
  call.depthTest = false;
  call.depthWrite = false;
  device_.draw(call);
}

void RenderSystem::onRender() {
  syncScreen();
  // The screen starts black so nothing stale shows where no camera draws.
  device_.beginPass({.target = 0, .clearColor = glm::vec4(0, 0, 0, 1), .clearDepth = true});
  for (Camera* camera : Camera::allCameras(engine_)) {
    renderCamera(*camera);
  }
  for (RenderOverlay* overlay : overlays_) overlay->renderOverlay(device_, screen_.size());

  // Taken after the overlays and before the window is presented, so the image holds the complete
  // frame. The test for a positive interval comes first and keeps the modulo from dividing by
  // zero. An interval of 10 saves frames 10, 20, 30 and so on.
  if (screenshotEvery_ > 0 && engine_.time().frameCount % screenshotEvery_ == 0) {
    std::error_code ec;
    // With an error code this does not throw. If the folder cannot be made, the failure shows up
    // as the logged error when saving.
    std::filesystem::create_directories(screenshotDir_, ec);
    std::string path =
        (std::filesystem::path(screenshotDir_) /
         ("frame_" + std::to_string(engine_.time().frameCount) + "." + screenshotExt_))
            .string();
    if (!saveScreenshot(path)) engine_.logger().error("cannot write screenshot " + path);
  }
}

ImageData RenderSystem::readScreen(int channels) {
  // Begins a pass just to select the screen for reading. No clear is requested, so the picture is
  // kept.
  device_.beginPass({.target = 0, .clearDepth = false});
  return device_.readPixels(0, 0, screen_.width, screen_.height, channels);
}

ImageData RenderSystem::readTarget(RenderTexture& target, int channels) {
  device_.beginPass({.target = target.target(device_), .clearDepth = false});
  return device_.readPixels(0, 0, target.width(), target.height(), channels);
}

ReadbackHandle RenderSystem::beginReadTarget(RenderTexture& target) {
  device_.beginPass({.target = target.target(device_), .clearDepth = false});
  return device_.beginReadback(0, 0, target.width(), target.height());
}

bool RenderSystem::saveScreenshot(const std::string& path) {
  ImageData image = readScreen(4);
  return saveImage(image, path);
}

void RenderSystem::setScreenshotEvery(int frames, const std::string& directory,
                                      const std::string& extension) {
  // Negative intervals become 0, which turns the screenshots off.
  screenshotEvery_ = std::max(frames, 0);
  screenshotDir_ = directory;
  screenshotExt_ = extension.empty() ? "png" : extension;
}

}  // namespace platform
