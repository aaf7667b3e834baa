/*
 * Times the preference store in two ways: writing 100 changed integers and flushing them to a
 * file, and reading integers back from an in-memory store. The file lives in a temporary directory
 * that exists only as long as the benchmark function runs.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/Preferences.h"

namespace {

// The store lives on the real disk, as the game's does: flush cost is mostly fsync.
class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs_bench_XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real directory name only after it
    // succeeds.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(path_, ec);
  }
  std::string file() const { return (path_ / "prefs.db").string(); }

 private:
  std::filesystem::path path_;
};

std::vector<std::string> makeKeys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back("ClaimedRewardConfig" + std::to_string(i));
  return keys;
}

void BM_Flush100ChangedKeys(benchmark::State& state) {
  // Declared before prefs, so the store is destroyed before its directory is removed.
  BenchDir dir;
  platform::Preferences prefs = platform::Preferences::openFile(dir.file());
  const std::vector<std::string> keys = makeKeys(100);
  int generation = 0;
  for (auto _ : state) {
    // A new number each round makes every key differ from its stored value, so each flush has 100
    // changes to write.
    ++generation;
    for (const std::string& key : keys) prefs.setInt(key, generation);
    if (!prefs.flush()) state.SkipWithError(prefs.lastError().c_str());
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Flush100ChangedKeys)->Unit(benchmark::kMillisecond);

void BM_GetInt(benchmark::State& state) {
  platform::Preferences prefs = platform::Preferences::inMemory();
  const std::vector<std::string> keys = makeKeys(100);
  for (const std::string& key : keys) prefs.setInt(key, 1);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(prefs.getInt(keys[i++ % keys.size()]));
  }
}
BENCHMARK(BM_GetInt);

}  // namespace
