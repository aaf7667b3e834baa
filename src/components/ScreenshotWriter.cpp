/*
 * Encodes captured images and writes them to disk, by default on a worker thread started for that
 * file. Both write() overloads end in the one taking a producer function. It finds the latest
 * write to the same path, records its own future as the newest and starts a thread that makes the
 * image, waits for its predecessor, then encodes and writes. One shared State, guarded by its
 * mutex, holds the threading switch, the newest future per path and the threads still to be
 * joined. Without thread support that state is compiled out and the write runs in the caller.
 */
#include "components/ScreenshotWriter.h"

#include <cstdio>
#include <future>
#include <list>
#include <map>
#include <mutex>

#include "platform/core/Logger.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define MARIONETTE_NO_THREADS 1
#else
#include <thread>
#endif

namespace game {

namespace {

void writeNow(const std::string& path, const platform::ImageData& image, ScreenshotFormat format,
              platform::Logger* logger) {
  size_t header = 0;
  const std::vector<uint8_t> bytes = encodeScreenshot(image, format, &header);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;  // the recorder does not handle disk errors; the file is simply missing
  const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // The logged size leaves out the header: 27 bytes written with a 15-byte header give 12. The
  // comparison keeps a short write from wrapping the unsigned subtraction; it logs 0 instead.
  if (logger)
    logger->log("Wrote screenshot " + path + " of size " +
                std::to_string(written > header ? written - header : 0));
}

#ifndef MARIONETTE_NO_THREADS
struct Pending {
  std::thread thread;
  std::shared_future<void> done;
};

struct State {
  std::mutex mutex;
  bool threaded = true;
  // The last write asked for per path: the next write to that path waits for it.
  std::map<std::string, std::shared_future<void>> lastByPath;
  std::list<Pending> pending;

  // Joins finished threads so the list does not grow with every capture.
  void reap() {
    // A zero timeout polls without blocking. The future becomes ready in the worker's last
    // statement, so join() has next to nothing left to wait for.
    for (auto it = pending.begin(); it != pending.end();) {
      if (it->done.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        it->thread.join();
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
    // A finished write needs no successor to wait for it, so its path entry can go.
    for (auto it = lastByPath.begin(); it != lastByPath.end();) {
      if (it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        it = lastByPath.erase(it);
      else
        ++it;
    }
  }
};

State& state() {
  static State* s = new State();  // outlives static destructors of writers still running
  return *s;
}
#endif

}  // namespace

std::string screenshotExtension(ScreenshotFormat format) {
  switch (format) {
    case ScreenshotFormat::RAW:
      return "raw";
    case ScreenshotFormat::JPG:
      return "jpg";
    case ScreenshotFormat::PNG:
      return "png";
    case ScreenshotFormat::PPM:
      return "ppm";
  }
  return "raw";
}

std::vector<uint8_t> encodeScreenshot(const platform::ImageData& image, ScreenshotFormat format,
                                      size_t* headerSize) {
  if (headerSize) *headerSize = 0;
  switch (format) {
    case ScreenshotFormat::RAW:
      return image.pixels;
    case ScreenshotFormat::PNG:
      return platform::encodePng(image);
    case ScreenshotFormat::JPG:
      return platform::encodeJpg(image);
    case ScreenshotFormat::PPM:
      return platform::encodePpm(image, headerSize);
  }
  // Reached only by a value outside the four enumerators.
  return {};
}

void ScreenshotWriters::write(std::string path, std::shared_ptr<const platform::ImageData> image,
                              ScreenshotFormat format, platform::Logger* logger) {
  write(
      std::move(path), [image = std::move(image)] { return image; }, format, logger);
}

void ScreenshotWriters::write(std::string path,
                              std::function<std::shared_ptr<const platform::ImageData>()> produce,
                              ScreenshotFormat format, platform::Logger* logger) {
#ifdef MARIONETTE_NO_THREADS
  writeNow(path, *produce(), format, logger);
#else
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.reap();
  // Inline mode still honours the per-path order, since threads started before setThreaded(false)
  // may be running.
  if (!s.threaded) {
    // An earlier threaded write to this path must not land after this one.
    if (auto it = s.lastByPath.find(path); it != s.lastByPath.end()) it->second.wait();
    // The mutex is held while produce() runs here, so the producer must not call back into
    // ScreenshotWriters. It must also return a non-null image, as the result is dereferenced.
    writeNow(path, *produce(), format, logger);
    return;
  }
  std::shared_future<void> before;
  // Read before lastByPath is overwritten below; otherwise the thread would wait for its own
  // future. Three writes to one path form a chain: the third waits for the second, the second for
  // the first.
  if (auto it = s.lastByPath.find(path); it != s.lastByPath.end()) before = it->second;
  auto promise = std::make_shared<std::promise<void>>();
  std::shared_future<void> done = promise->get_future().share();
  s.lastByPath[path] = done;
  // The worker uses the raw logger pointer, so the logger must live until this write is done;
  // waitAll() gives such a point.
  std::thread thread([path, produce = std::move(produce), format, logger, before, promise]() {
    // Made first: a read-back buffer waits for nothing but its copy.
    const std::shared_ptr<const platform::ImageData> image = produce();
    // With no earlier write, `before` has no shared state, and waiting on it would be undefined.
    if (before.valid()) before.wait();
    writeNow(path, *image, format, logger);
    promise->set_value();
  });
  s.pending.push_back(Pending{std::move(thread), done});
#endif
}

void ScreenshotWriters::waitAll() {
#ifndef MARIONETTE_NO_THREADS
  State& s = state();
  std::list<Pending> all;
  {
    // The list is taken over under the lock but joined outside it, so other callers are not held
    // up by slow disk writes.
    std::lock_guard lock(s.mutex);
    all.swap(s.pending);
    s.lastByPath.clear();
  }
  for (Pending& p : all) p.thread.join();
#endif
}

void ScreenshotWriters::setThreaded(bool threaded) {
#ifndef MARIONETTE_NO_THREADS
  // Affects later write() calls; threads already started run on to their end.
  std::lock_guard lock(state().mutex);
  state().threaded = threaded;
#else
  (void)threaded;
#endif
}

bool ScreenshotWriters::threaded() {
#ifndef MARIONETTE_NO_THREADS
  std::lock_guard lock(state().mutex);
  return state().threaded;
#else
  return false;
#endif
}

}  // namespace game
