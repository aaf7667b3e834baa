// Every seed of the glTF fuzzer and every input it ever crashed on must import or fail cleanly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../../fuzz/GltfFuzzInput.h"

namespace fs = std::filesystem;

TEST(GltfFuzzRegression, SeedsAndFoundInputsNeverCrashTheImporter) {
  int files = 0, imported = 0;
  for (const char* dir : {"/fuzz/corpus/gltf_import", "/tests/fixtures/fuzz/gltf_import"}) {
    const fs::path p = std::string(MARIONETTE_SOURCE_DIR) + dir;
    if (!fs::is_directory(p)) continue;
    for (const auto& f : fs::directory_iterator(p)) {
      std::ifstream in(f.path(), std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
      imported += fuzzing::importAndExercise(bytes);
      ++files;
    }
  }
  EXPECT_GT(files, 10);
  // The sound seeds (the mannequin, the hand-written cases, the viewless sparse one) import.
  EXPECT_GE(imported, 5);
}
