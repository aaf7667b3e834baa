#pragma once

namespace platform {

class Button;
class Canvas;
class Engine;

// A UI screen for the window smoke test, the golden image and the benchmarks: a background
// image, radial and linear filled images, Latin and Chinese labels and a button. Returns the
// canvas; `button` (optional) receives the button.
Canvas* buildUiTestScreen(Engine& engine, Button** button = nullptr);

}  // namespace platform
