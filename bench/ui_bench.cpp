// UI costs per frame: laying out and batching a 500-element screen, and laying out text.

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UISystem.h"

namespace platform {
namespace {

// The static is initialised on the first call, which both benchmarks make before their timed
// loops. Later calls only copy the shared pointer, so loading the font files is never measured.
std::shared_ptr<Font> font() {
  static auto f = Font::loadDefault(std::string(MARIONETTE_SOURCE_DIR) + "/assets/fonts");
  return f;
}

// 50 rows (a panel image, a layout group) each holding 8 images and a label: 500 elements.
void BM_UiLayoutAndBatch500(benchmark::State& state) {
  // Declared before the UI system, which is built on it, so that it is also destroyed after it.
  Engine engine({.consoleLog = false});
  UISystem ui(engine);
  ui.setDefaultFont(font());
  SceneObject* root = engine.createObject("Canvas");
  root->addComponent<Canvas>();
  // Counted while building, without the canvas root: 50 * (1 row + 8 cells + 1 label) = 500.
  int elements = 0;
  for (int row = 0; row < 50; ++row) {
    SceneObject* r = engine.createObject("Row", root);
    RectTransform& rr = ensureRectTransform(*r);
    rr.setSizeDelta({1000, 36});
    // A step of 37 leaves a gap of 1 between rows 36 high. Positions run from 900 to -913, so with
    // one row's height the stack covers 1,849 of the 1,920 laid out below.
    rr.setAnchoredPosition({0, 900.0f - row * 37.0f});
    r->addComponent<Image>()->color = {0, 0, 0, 0.3f};
    r->addComponent<HorizontalLayoutGroup>()->spacing = 4;
    ++elements;
    for (int i = 0; i < 8; ++i) {
      SceneObject* cell = engine.createObject("Cell", r);
      // A row's children fit its width of 1000: 8 * 90 + 200 for the label + 8 gaps of 4 = 952.
      ensureRectTransform(*cell).setSizeDelta({90, 30});
      Image* image = cell->addComponent<Image>();
      // One cell in eight is partly filled, so batching also meets images that are not drawn
      // whole.
      if (i == 3) {
        image->type = ImageType::Filled;
        image->fillAmount = 0.6f;
      }
      ++elements;
    }
    SceneObject* label = engine.createObject("Label", r);
    ensureRectTransform(*label).setSizeDelta({200, 30});
    label->addComponent<Text>()->text = "Level " + std::to_string(row) + " 关卡";
    ++elements;
  }
  // Kept outside the loop so that the last iteration's counts can be reported after timing ends.
  UiBatchStats stats;
  for (auto _ : state) {
    ui.layout({1080, 1920});
    stats = ui.buildBatches(nullptr);
    benchmark::DoNotOptimize(stats);
  }
  state.counters["elements"] = elements;
  state.counters["batches"] = stats.batches;
  state.counters["vertices"] = stats.vertices;
}
BENCHMARK(BM_UiLayoutAndBatch500)->Unit(benchmark::kMillisecond);

void BM_TextLayout1000Glyphs(benchmark::State& state) {
  std::string text;
  const char* words[] = {"Marionette ", "dance ", "解锁后续 ", "poses ", "闯关成功! ", "level "};
  std::vector<uint32_t> cps;
  // The limit is on decoded code points, not bytes, because each Chinese character here takes
  // three bytes in UTF-8. The check comes before each append, so the text ends on a whole phrase.
  for (int i = 0; cps.size() < 1000; ++i) {
    text += words[i % 6];
    decodeUtf8(text, cps);
  }
  TextLayoutSettings s{
      .fontSize = 40, .alignment = TextAnchor::MiddleCenter, .wrap = true, .boxSize = {900, 4000}};
  TextLayoutResult out;
  layoutText(*font(), text, s, out);  // rasterise once; a frame re-lays out cached glyphs
  for (auto _ : state) {
    layoutText(*font(), text, s, out);
    benchmark::DoNotOptimize(out.glyphs.data());
  }
  state.counters["codepoints"] = double(cps.size());
  state.counters["glyphs"] = double(out.glyphs.size());
}
BENCHMARK(BM_TextLayout1000Glyphs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform
