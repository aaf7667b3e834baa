#pragma once
// The game in a browser page: the page calls one frame per animation frame instead of a loop.

#include <memory>

#include "app/GameHost.h"
#include "app/Options.h"

namespace app {

#ifdef __EMSCRIPTEN__
// Takes the host over and hands the frame loop to the browser; returns at once, the game going
// on from the browser's animation frames.
int runInBrowser(std::unique_ptr<GameHost> host, const Options& options);
#endif

}  // namespace app
