#pragma once
// Runs the UI: lays out every canvas for the screen, dispatches the primary pointer to the
// topmost pointer target across canvases (sort order, then creation order, then hierarchy order),
// feeds typed text to the focused input field, and draws the canvases over the cameras in as few
// batches as texture and clip changes allow.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace platform {

class Canvas;
class Engine;
class InputField;

struct UiBatchStats {
  int graphics = 0;
  int batches = 0;
  int vertices = 0;
};

class UISystem : public EngineSystem, public RenderOverlay {
 public:
  // Registers itself as an engine service and, when given a render system, as its overlay.
  // Add it to the engine after the input system so it sees this frame's input.
  UISystem(Engine& engine, RenderSystem* render = nullptr);
  ~UISystem() override;

  // The font of Text components that name none. loadDefaultFont reads DejaVu Sans with Droid
  // Sans Fallback (for CJK) from a fonts folder; false when neither can be read.
  bool loadDefaultFont(const std::string& fontsDir);
  void setDefaultFont(std::shared_ptr<Font> font) { defaultFont_ = std::move(font); }
  const std::shared_ptr<Font>& defaultFont() const { return defaultFont_; }

  void onInput() override;
  void renderOverlay(RenderDevice& device, glm::ivec2 screenSize) override;

  // Lays out every canvas for a screen of this size.
  void layout(glm::ivec2 screen);
  // Builds this frame's geometry and batches from the last layout (device: for texture handles).
  const UiBatchStats& buildBatches(RenderDevice* device);
  const UiBatchStats& stats() const { return stats_; }

  // The topmost pointer target under a screen point (pixels), from the last layout.
  Graphic* raycast(vec2 screen) const;
  // Pointer events as the input phase sends them; tests may call them directly.
  void pointerDown(vec2 screen, int pointerId = 0);
  void pointerUp(vec2 screen, int pointerId = 0, bool canceled = false);

  InputField* focusedInputField() const;
  // Input fields report themselves here when they take focus.
  void setFocusedField(InputField* field);

 private:
  struct Entry {
    Graphic* graphic;
    UiRect rect;
    vec4 clip;  // screen pixels x, y, w, h; w < 0 means unclipped
    float scale;
  };
  struct Batch {
    const void* key;
    Graphic* first;  // whose texture the batch draws; nullptr: the font atlas
    vec4 clip;
    uint32_t firstIndex, indexCount;
  };
  void layoutObject(SceneObject& o, const UiRect& parentRect, vec4 clip, float scale,
                    bool isRootCanvas);
  Component* pointerTargetFor(Graphic* hit) const;

  Engine& engine_;
  RenderSystem* render_;
  std::shared_ptr<Font> defaultFont_;
  std::vector<Canvas*> canvases_;
  std::vector<Entry> entries_;
  std::vector<Batch> batches_;
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  UiMeshBuilder scratch_;
  UiBatchStats stats_;
  MeshHandle mesh_ = 0;
  RenderDevice* meshDevice_ = nullptr;
  std::weak_ptr<void> meshLifetime_;
  Ref<Component> pressTarget_;
  vec2 pressPosition_{0.0f};
  Ref<Component> focused_;
  glm::ivec2 screen_{1080, 1920};
};

// World point → anchored position on a canvas: the point's viewport position × the canvas
// size − canvas size × pivot. Meant for elements anchored at the canvas pivot.
class Camera;
class RectTransform;
vec2 worldToCanvasPosition(const Camera& camera, const RectTransform& canvasRect, vec3 world);

}  // namespace platform
