/*
 * Builds a UI scene that runs on a null render device by default: an engine, a renderer, scripted
 * input and the UI system wired together in one object. A test creates canvases and elements
 * through the helpers, then advances frames by stepping the engine or by tapping. Pointer events
 * go in through a raw script pointer, while the backend behind it is handed to the input system.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace platform::test {

inline std::string fontsDir() { return std::string(MARIONETTE_SOURCE_DIR) + "/assets/fonts"; }

// The default font, loaded once for the whole test program.
inline std::shared_ptr<Font> defaultFont() {
  static std::shared_ptr<Font> font = Font::loadDefault(fontsDir());
  return font;
}

// An engine with the null renderer, scripted input and the UI system, in frame order.
struct UiWorld {
  explicit UiWorld(glm::ivec2 screen = {1080, 1920}, RenderDevice* device = nullptr)
      : engine({.consoleLog = false}),
        nullDevice(screen),
        render(engine, device ? *device : nullDevice),
        input(engine, makeScript(screen)),
        ui(engine, &render) {
    engine.addSystem(&render);
    engine.addSystem(&input);
    engine.addSystem(&ui);
    ui.setDefaultFont(defaultFont());
  }
  std::unique_ptr<ScriptedInputBackend> makeScript(glm::ivec2 screen) {
    auto s = std::make_unique<ScriptedInputBackend>(screen);
    // The raw pointer is kept before ownership moves to the caller, so tests can still script
    // input afterwards.
    script = s.get();
    return s;
  }
  Canvas* canvas(const std::string& name, int sortingOrder = 0) {
    SceneObject* o = engine.createObject(name);
    Canvas* c = o->addComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
  }
  // A child element with a rectangle; anchors and pivot at the centre unless changed.
  SceneObject* element(SceneObject* parent, const std::string& name, vec2 size, vec2 pos = {}) {
    SceneObject* o = engine.createObject(name, parent);
    RectTransform& r = ensureRectTransform(*o);
    r.setSizeDelta(size);
    r.setAnchoredPosition(pos);
    return o;
  }
  Image* image(SceneObject* parent, const std::string& name, vec2 size, vec2 pos = {}) {
    return element(parent, name, size, pos)->addComponent<Image>();
  }
  void tap(vec2 p) {
    // Press and release get a frame each, so the UI sees the pointer down in one step and up in
    // the next.
    script->press(p);
    engine.step();
    script->release(p);
    engine.step();
  }

  Engine engine;
  NullRenderDevice nullDevice;
  RenderSystem render;
  // Must stay declared before input: constructing input calls makeScript, which sets this pointer,
  // and with a later declaration the nullptr initialiser would run afterwards and overwrite it.
  ScriptedInputBackend* script = nullptr;
  InputSystem input;
  UISystem ui;
};

}  // namespace platform::test
