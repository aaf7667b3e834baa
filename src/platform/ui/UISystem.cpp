/*
 * Canvases are flattened into one entry list in painter's order, which geometry building walks
 * forwards and hit testing walks backwards, so whatever is drawn last is hit first. Layout must
 * run before either, because both read the rectangles and clips it stored. It runs in the input
 * phase, ahead of pointer dispatch, and again before drawing with the size being drawn. The
 * pressed target and the focused field are remembered between events, and calls into their
 * handlers go through guarded with the engine's logger.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Guard.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace platform {

UISystem::UISystem(Engine& engine, RenderSystem* render) : engine_(engine), render_(render) {
  engine_.setService<UISystem>(this);
  if (render_) render_->addOverlay(this);
}

UISystem::~UISystem() {
  if (render_) render_->removeOverlay(this);
  // Another UISystem may have registered since, and its registration must survive this one's
  // destruction.
  if (engine_.service<UISystem>() == this) engine_.setService<UISystem>(nullptr);
  // The device may already be gone, leaving meshDevice_ dangling; it is only touched while its
  // lifetime token is alive.
  if (mesh_ && meshDevice_ && !meshLifetime_.expired()) meshDevice_->destroyMesh(mesh_);
}

bool UISystem::loadDefaultFont(const std::string& fontsDir) {
  std::string error;
  auto font = Font::loadDefault(fontsDir, &error);
  // On failure the previous default font, if there is one, stays in place.
  if (!font) {
    engine_.logger().error("cannot load the UI font: " + error);
    return false;
  }
  // One of the two fonts failed: the other serves alone, said once.
  if (!error.empty()) engine_.logger().error("UI font: " + error);
  defaultFont_ = font;
  return true;
}

namespace {

// Depth-first search for the outermost canvases; an inactive object hides its whole subtree.
void collectCanvases(const SceneObject& o, std::vector<Canvas*>& out) {
  if (!o.activeInHierarchy()) return;
  if (auto* c = o.getComponent<Canvas>()) {
    out.push_back(c);
    return;  // canvases below a canvas draw as part of it
  }
  for (size_t i = 0; i < o.childCount(); ++i) collectCanvases(*o.child(i), out);
}

// Intersects two x, y, width, height rectangles. A negative width means unclipped, so the other
// one is returned unchanged. For example (0, 0, 100, 50) and (60, 20, 100, 100) give (60, 20, 40,
// 30).
vec4 intersect(vec4 a, vec4 b) {
  if (a.z < 0) return b;
  if (b.z < 0) return a;
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
  // Rectangles that don't overlap get size 0, never a negative one, which would read as unclipped
  // and show everything.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

// Places one object, records its graphic and recurses. Parents come before children because each
// child's rectangle is computed from its parent's. clip is passed by value, so narrowing it here
// affects this subtree but not the siblings.
void UISystem::layoutObject(SceneObject& o, const UiRect& parentRect, vec4 clip, float scale,
                            bool isRootCanvas) {
  RectTransform* rect = nullptr;
  Graphic* graphic = nullptr;
  HorizontalLayoutGroup* group = nullptr;
  bool mask = false;
  for (const auto& c : o.components()) {
    Component* p = c.get();
    if (p->isDestroying()) continue;
    if (!rect) rect = dynamic_cast<RectTransform*>(p);
    if (!graphic) graphic = dynamic_cast<Graphic*>(p);
    if (!group) group = dynamic_cast<HorizontalLayoutGroup*>(p);
    // The search goes on until an enabled mask is found, whereas the lookups above keep the first
    // match even if it is disabled.
    if (!mask) mask = dynamic_cast<RectMask*>(p) != nullptr && p->enabled();
  }
  // An object without a RectTransform hands its parent's rectangle on to its children.
  UiRect own = parentRect;
  if (rect) {
    // A root canvas was placed over the screen already.
    if (!isRootCanvas) rect->applyLayout(parentRect);
    own = rect->rectIn(parentRect);
  }
  // Must come after this object's own placement and before the recursion, so that the children are
  // laid out with anything the group changed.
  if (group && group->enabled()) group->arrange();
  // Narrowed before the entry is recorded, so a mask also clips the graphic on its own object.
  if (mask && rect) clip = intersect(clip, rect->screenRect());
  // Recorded ahead of the children, which puts a parent's graphic beneath theirs.
  if (graphic && graphic->enabled()) entries_.push_back({graphic, own, clip, scale});
  for (size_t i = 0; i < o.childCount(); ++i) {
    SceneObject* child = o.child(i);
    if (child->activeInHierarchy()) layoutObject(*child, own, clip, scale, false);
  }
}

void UISystem::layout(glm::ivec2 screen) {
  screen_ = screen;
  canvases_.clear();
  for (SceneObject* root : engine_.rootObjects()) collectCanvases(*root, canvases_);
  for (SceneObject* root : engine_.persistentScene().rootObjects())
    collectCanvases(*root, canvases_);
  // Lower sorting orders come first and are drawn underneath. The instance id settles ties, so the
  // order doesn't depend on which scene a canvas was collected from.
  std::stable_sort(canvases_.begin(), canvases_.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->instanceId() < b->instanceId();
  });
  entries_.clear();
  for (Canvas* canvas : canvases_) {
    canvas->fitToScreen(screen);
    RectTransform& r = canvas->rectTransform();
    layoutObject(canvas->sceneObject(), r.parentRect(), vec4(0, 0, -1, -1), canvas->scaleFactor(),
                 true);
  }
}

// Turns the entries into one shared vertex and index array plus index ranges. A graphic can join
// only the latest batch, since joining an earlier one would change what overlaps what: textures A,
// A, B, A under one clip give three batches.
const UiBatchStats& UISystem::buildBatches(RenderDevice* device) {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  stats_ = {};
  for (const Entry& e : entries_) {
    scratch_.clear();
    e.graphic->populateMesh(scratch_, e.rect, e.scale);
    // A graphic with no geometry is not counted and doesn't split a batch.
    if (scratch_.indices.empty()) continue;
    ++stats_.graphics;
    const void* key = e.graphic->textureKey();
    Graphic* source = e.graphic;
    // Untextured graphics draw with the atlas's white texel, so they batch with text.
    const bool white = key == nullptr && defaultFont_;
    const vec2 whiteUv = white ? defaultFont_->atlas().whiteUv() : vec2(0.0f);
    if (white) {
      key = defaultFont_->atlas().texture().get();
      // A null source tells the draw step to use the font atlas instead of asking a graphic for
      // its texture.
      source = nullptr;
    }
    if (batches_.empty() || batches_.back().key != key || batches_.back().clip != e.clip) {
      batches_.push_back({key, source, e.clip, uint32_t(indices_.size()), 0});
    }
    // Vertices are moved to world space here, so graphics with different transforms can share a
    // draw call.
    const mat4& m = e.graphic->transform().localToWorldMatrix();
    const uint32_t base = uint32_t(vertices_.size());
    for (const UiVertex& v : scratch_.vertices) {
      Vertex out;
      out.position = vec3(m * vec4(v.position, 0.0f, 1.0f));
      out.uv = white ? whiteUv : v.uv;
      out.color = v.color;
      vertices_.push_back(out);
    }
    // Indices from the graphic start at 0, so they are shifted past the vertices already stored:
    // with base 4, 0, 1, 2 become 4, 5, 6.
    for (uint32_t i : scratch_.indices) indices_.push_back(base + i);
    batches_.back().indexCount += uint32_t(scratch_.indices.size());
  }
  stats_.batches = int(batches_.size());
  stats_.vertices = int(vertices_.size());
  (void)device;
  return stats_;
}

void UISystem::renderOverlay(RenderDevice& device, glm::ivec2 screenSize) {
  layout(screenSize);
  buildBatches(&device);
  if (batches_.empty()) return;
  // A mesh handle belongs to the device that made it. With a new or expired device it is dropped,
  // and destroyed first only if the old device still lives.
  if (meshDevice_ != &device || meshLifetime_.expired()) {
    if (mesh_ && meshDevice_ && !meshLifetime_.expired()) meshDevice_->destroyMesh(mesh_);
    mesh_ = 0;
    meshDevice_ = &device;
    meshLifetime_ = device.lifetime();
  }
  if (!mesh_) {
    mesh_ = device.createMesh(vertices_.data(), vertices_.size(), indices_.data(), indices_.size(),
                              BufferUsage::Dynamic);
  } else {
    device.updateMesh(mesh_, vertices_.data(), vertices_.size(), indices_.data(), indices_.size());
  }
  device.beginPass({.target = 0, .clearDepth = false});
  // One world unit is one pixel with the origin at the bottom left, so on a 1080 wide screen x =
  // 540 is the middle.
  const mat4 projection =
      glm::orthoLH_NO(0.0f, float(screenSize.x), 0.0f, float(screenSize.y), -10000.0f, 10000.0f);
  for (const Batch& b : batches_) {
    DrawCall call;
    call.mesh = mesh_;
    call.firstIndex = b.firstIndex;
    call.indexCount = b.indexCount;
    call.program = ShaderProgram::Unlit;
    call.viewProjection = projection;
    call.texture = b.first ? b.first->textureForDrawing(device)
                           : defaultFont_->atlas().texture()->upload(device);
    call.blend = BlendMode::Alpha;
    // With depth testing and writing off, batch order alone decides what is on top.
    call.depthTest = false;
    call.depthWrite = false;
    if (b.clip.z >= 0) {
      call.scissor = true;
      call.scissorRect = glm::ivec4(glm::floor(b.clip.x), glm::floor(b.clip.y), glm::ceil(b.clip.z),
                                    glm::ceil(b.clip.w));
    }
    device.draw(call);
  }
}

Graphic* UISystem::raycast(vec2 screen) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    const Entry& e = *it;
    if (!e.graphic->raycastTarget || e.graphic->isDestroying()) continue;
    // Points on the clip's edge count as inside. A graphic clipped away at this point lets the
    // search go on to those beneath it.
    if (e.clip.z >= 0 && !(screen.x >= e.clip.x && screen.y >= e.clip.y &&
                           screen.x <= e.clip.x + e.clip.z && screen.y <= e.clip.y + e.clip.w))
      continue;
    if (e.graphic->containsScreenPoint(screen)) return e.graphic;
  }
  return nullptr;
}

// Climbs from the hit graphic to the nearest object with a usable handler, so pressing a label
// inside a button reaches the button. Disabled handlers are passed over and the climb continues.
Component* UISystem::pointerTargetFor(Graphic* hit) const {
  for (SceneObject* o = hit ? &hit->sceneObject() : nullptr; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (dynamic_cast<PointerEventTarget*>(c.get()) && c->isActiveAndEnabled() &&
          !c->isDestroying())
        return c.get();
    }
  }
  return nullptr;
}

// The old field is deactivated before the new one is stored. Passing null just drops the focus.
void UISystem::setFocusedField(InputField* field) {
  InputField* old = focusedInputField();
  if (old && old != field) guarded(engine_.logger(), [&] { old->deactivateInputField(); });
  focused_.reset(field);
}

// focused_ may still point at a field that has since given up focus, so the field's own state
// decides.
InputField* UISystem::focusedInputField() const {
  auto* f = dynamic_cast<InputField*>(focused_.get());
  return f && f->isFocused() ? f : nullptr;
}

void UISystem::pointerDown(vec2 screen, int pointerId) {
  Component* target = pointerTargetFor(raycast(screen));
  // Pressing anything else, empty space included, takes focus from the field before the new target
  // hears of the press.
  if (InputField* f = focusedInputField(); f && f != target)
    guarded(engine_.logger(), [&] { f->deactivateInputField(); });
  pressTarget_.reset(target);
  pressPosition_ = screen;
  if (!target) return;
  PointerEventData data{pointerId, screen, screen};
  guarded(engine_.logger(),
          [&] { dynamic_cast<PointerEventTarget*>(target)->onPointerDown(data); });
}

// The release goes to the component that was pressed, wherever the pointer is now. A click follows
// only if the release was not canceled and is still over that component.
void UISystem::pointerUp(vec2 screen, int pointerId, bool canceled) {
  Component* target = pressTarget_.get();
  // Cleared before any handler runs, so one press gets at most one release.
  pressTarget_.reset();
  if (!target) return;
  PointerEventData data{pointerId, screen, pressPosition_};
  auto* handler = dynamic_cast<PointerEventTarget*>(target);
  guarded(engine_.logger(), [&] { handler->onPointerUp(data); });
  // Checked after onPointerUp, because that handler may have disabled or destroyed the target.
  if (canceled || target->isDestroying() || !target->isActiveAndEnabled()) return;
  if (pointerTargetFor(raycast(screen)) != target) return;
  guarded(engine_.logger(), [&] { handler->onPointerClick(data); });
}

void UISystem::onInput() {
  InputSystem* input = engine_.service<InputSystem>();
  // Without a Screen service or a known input size, the last laid out size is used again.
  glm::ivec2 screen = screen_;
  if (const Screen* s = engine_.service<Screen>())
    screen = s->size();
  else if (input && input->screenSize().x > 0)
    screen = input->screenSize();
  layout(screen);
  if (!input) return;
  // Only the first touch drives the UI, and its phases other than these three send nothing.
  if (!input->touches().empty()) {
    const Touch& t = input->touches().front();
    if (t.phase == TouchPhase::Began)
      pointerDown(t.position, t.fingerId);
    else if (t.phase == TouchPhase::Ended)
      pointerUp(t.position, t.fingerId);
    else if (t.phase == TouchPhase::Canceled)
      pointerUp(t.position, t.fingerId, true);
  }
  // Looked up after the touches, so a field focused by this frame's press also gets this frame's
  // typing.
  if (InputField* f = focusedInputField()) {
    const std::string typed = input->inputString();
    const bool backspace = input->getKeyDown(KeyCode::Backspace);
    const bool submit = input->getKeyDown(KeyCode::Return);
    if (!typed.empty() || backspace || submit)
      guarded(engine_.logger(), [&] { f->handleTyping(typed, backspace, submit); });
  }
}

// With a viewport point of (0.75, 0.5), a canvas of 1000 × 2000 and a pivot of (0.5, 0.5), the
// result is (250, 0).
vec2 worldToCanvasPosition(const Camera& camera, const RectTransform& canvasRect, vec3 world) {
  vec3 viewport = camera.worldToViewportPoint(world);
  vec2 size = canvasRect.rect().size();
  return vec2(viewport) * size - size * canvasRect.pivot();
}

}  // namespace platform
