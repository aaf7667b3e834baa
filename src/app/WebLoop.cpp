#include "app/WebLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "autoplay/AutoplayBot.h"

namespace app {

namespace {

// Browsers start sound suspended until the player touches the page; the first touch, click or
// key wakes every sound context OpenAL made.
EM_JS(void, unlockAudioOnFirstTouch, (), {
  var unlock = function() {
    if (typeof AL != "undefined" && AL.contexts) {
      for (var id in AL.contexts) {
        var c = AL.contexts[id];
        if (c && c.audioCtx && c.audioCtx.state != "running") c.audioCtx.resume();
      }
    }
    [ "touchstart", "touchend", "mousedown", "keydown" ].forEach(
        function(type) { window.removeEventListener(type, unlock, true); });
  };
  [ "touchstart", "touchend", "mousedown", "keydown" ].forEach(
      function(type) { window.addEventListener(type, unlock, true); });
});

// The page reads these (the browser test and anyone looking at the console).
EM_JS(void, reportFirstFrame, (), {
  Module.firstFrameMs = performance.now();
  console.log("web: first frame at " + Module.firstFrameMs.toFixed(0) + " ms after page load");
});
EM_JS(void, reportFrameTimes, (double median, double p95, int frames),
      { Module.frameMs = {median : median, p95 : p95, frames : frames}; });

struct Session {
  std::unique_ptr<GameHost> host;
  std::unique_ptr<game::AutoplayBot> bot;
  bool firstFrameShown = false;
  bool botFinished = false;
  // Wasm time of each gameplay frame (engine step and draw calls), for the page to read.
  std::vector<double> frameTimes;
};

void reportTimes(Session& s) {
  if (s.frameTimes.empty()) return;
  std::vector<double> t = s.frameTimes;
  std::sort(t.begin(), t.end());
  reportFrameTimes(t[t.size() / 2], t[std::min(t.size() - 1, t.size() * 95 / 100)], int(t.size()));
}

void frame(void* arg) {
  Session& s = *static_cast<Session*>(arg);
  if (s.bot && !s.botFinished) {
    s.bot->beforeFrame();
    if (s.bot->done()) {
      s.botFinished = true;
      s.host->flush();
      std::printf("autoplay: done\n");
      std::fflush(stdout);
    }
  }
  const double start = emscripten_get_now();
  s.host->step();
  const double took = emscripten_get_now() - start;
  if (!s.firstFrameShown) {
    s.firstFrameShown = true;
    reportFirstFrame();
  } else if (!s.host->paused()) {
    s.frameTimes.push_back(took);
    if (s.frameTimes.size() % 60 == 0) reportTimes(s);
    if (s.frameTimes.size() > 36000)
      s.frameTimes.erase(s.frameTimes.begin(), s.frameTimes.begin() + 18000);
  }
  if (s.host->engine().quitRequested()) {
    s.host->flush();
    emscripten_cancel_main_loop();
  }
}

// A page being hidden, closed or reloaded runs no further frame: what the game wrote since the
// last flush is stored now.
EM_BOOL flushWhenHidden(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
  if (e->hidden) static_cast<Session*>(arg)->host->flush();
  return EM_FALSE;
}
const char* flushBeforeUnload(int, const void*, void* arg) {
  static_cast<Session*>(arg)->host->flush();
  return nullptr;  // no "leave this page?" question
}

}  // namespace

int runInBrowser(std::unique_ptr<GameHost> host, const Options& options) {
  // Lives as long as the page: the browser keeps calling frame() after main has returned.
  auto* session = new Session{std::move(host), nullptr};
  if (options.autoplay) {
    session->bot = std::make_unique<game::AutoplayBot>(session->host->engine());
    session->bot->levelsToPlay = options.autoplayLevels;
    session->bot->continueAfterLast = options.autoplayLevels > 0;
    session->bot->onResult = [](const game::AutoplayBot::Result& r) {
      if (r.solved)
        std::printf("level %d solved in %ld frames\n", r.levelIndex, r.frames);
      else
        std::printf("level %d not solved: %s\n", r.levelIndex, r.reason.c_str());
      std::fflush(stdout);
    };
  }
  unlockAudioOnFirstTouch();
  emscripten_set_visibilitychange_callback(session, EM_FALSE, flushWhenHidden);
  emscripten_set_beforeunload_callback(session, flushBeforeUnload);
  emscripten_set_main_loop_arg(frame, session, 0, false);
  return 0;
}

}  // namespace app
