/*
 * Builds one fixed screen as a small object tree: a canvas on the root, a panel below it and the
 * remaining widgets below the panel. `element` creates a placed object, `label` puts centred text
 * on one, and images and the button are added as components afterwards. Sizes, colours and fill
 * amounts are constants, so repeated calls ask for the same layout, each under a new root.
 */
#include "authoring/TestScreen.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

// One point serves as both anchors, so the rect keeps `size` instead of stretching with its
// parent; `pos` is the offset from that point.
SceneObject* element(Engine& engine, SceneObject* parent, const char* name, vec2 size, vec2 pos,
                     vec2 anchor = vec2(0.5f)) {
  SceneObject* o = engine.createObject(name, parent);
  RectTransform& r = ensureRectTransform(*o);
  r.setAnchors(anchor, anchor);
  r.setSizeDelta(size);
  r.setAnchoredPosition(pos);
  return o;
}

Text* label(Engine& engine, SceneObject* parent, const char* name, const char* text, int size,
            vec2 box, vec2 pos, Color color) {
  Text* t = element(engine, parent, name, box, pos)->addComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = color;
  return t;
}

}  // namespace

Canvas* buildUiTestScreen(Engine& engine, Button** buttonOut) {
  SceneObject* root = engine.createObject("UiTestScreen");
  Canvas* canvas = root->addComponent<Canvas>();
  canvas->sortingOrder = 1;

  SceneObject* panel = element(engine, root, "Panel", {900, 1500}, {0, 0});
  Image* bg = panel->addComponent<Image>();
  bg->color = {1, 1, 1, 0.85f};
  Material* gradient = bg->ownMaterial();
  gradient->setColor("_Color", {0.2f, 0.25f, 0.55f, 1});
  gradient->setColor("_Color2", {0.55f, 0.3f, 0.6f, 1});

  label(engine, panel, "Title", "闯关成功!", 110, {800, 160}, {0, 600}, {1, 0.92f, 0.3f, 1});
  label(engine, panel, "Subtitle", "Level complete\n解锁后续 3个舞蹈!", 56, {800, 180}, {0, 430},
        {1, 1, 1, 1});

  Image* radial = element(engine, panel, "Radial", {320, 320}, {-200, 80})->addComponent<Image>();
  radial->type = ImageType::Filled;
  radial->fillMethod = FillMethod::Radial360;
  radial->fillOrigin = 2;
  radial->fillAmount = 0.62f;
  radial->color = {0.3f, 0.9f, 0.5f, 1};

  Image* track = element(engine, panel, "Track", {320, 60}, {200, 80})->addComponent<Image>();
  track->color = {0, 0, 0, 0.4f};
  // A sibling of the track with the same rectangle, created after it so that it draws on top. At a
  // fill of 0.35 it covers 112 of the 320 units and leaves the dark track visible in the other
  // 208.
  Image* bar = element(engine, track->sceneObject().parent(), "Bar", {320, 60}, {200, 80})
                   ->addComponent<Image>();
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->fillAmount = 0.35f;
  bar->color = {1, 0.45f, 0.2f, 1};

  SceneObject* buttonObject = element(engine, panel, "Button", {520, 150}, {0, -400});
  Image* face = buttonObject->addComponent<Image>();
  face->color = {0.95f, 0.5f, 0.25f, 1};
  Button* button = buttonObject->addComponent<Button>();
  // Parented to the button, so {0, 0} is relative to the button, not the panel.
  label(engine, buttonObject, "Label", "继续挑战 Next", 60, {500, 130}, {0, 0}, {1, 1, 1, 1});
  if (buttonOut) *buttonOut = button;
  return canvas;
}

}  // namespace platform
