// Every seed of the loader fuzzer and every input it ever crashed on must load or fail cleanly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../../fuzz/FuzzComponents.h"

MARIONETTE_REGISTER_COMPONENT(fuzzing::FuzzComponent)
MARIONETTE_REGISTER_DATA_ASSET(fuzzing::FuzzData)

namespace fs = std::filesystem;

TEST(FuzzRegression, SeedsAndFoundInputsNeverCrashTheLoader) {
  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  platform::AssetDatabase db(engine, std::string(MARIONETTE_SOURCE_DIR) + "/assets");
  int files = 0;
  for (const char* dir : {"/fuzz/corpus/template_loader", "/tests/fixtures/fuzz/template_loader"}) {
    const fs::path p = std::string(MARIONETTE_SOURCE_DIR) + dir;
    if (!fs::is_directory(p)) continue;
    for (const auto& f : fs::directory_iterator(p)) {
      std::ifstream in(f.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      db.validateText("fuzz/input.json", ss.str());
      ++files;
    }
  }
  EXPECT_GT(files, 0);
  // The seeds that describe sound files really are sound.
  std::ifstream in(std::string(MARIONETTE_SOURCE_DIR) +
                   "/fuzz/corpus/template_loader/every_field.json");
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_TRUE(db.validateText("fuzz/every_field.json", ss.str()).empty());
}
