// Feeds arbitrary bytes to the template, scene and data-asset loaders. Any crash, hang or
// sanitizer report is a bug; every input that found one goes into tests/fixtures/fuzz/.

#include <cstdint>
#include <string>

#include "FuzzComponents.h"

MARIONETTE_REGISTER_COMPONENT(fuzzing::FuzzComponent)
MARIONETTE_REGISTER_DATA_ASSET(fuzzing::FuzzData)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  static platform::AssetDatabase db(engine, MARIONETTE_FUZZ_ASSETS);
  const std::string text(reinterpret_cast<const char*>(data), size);
  db.validateText("fuzz/input.json", text);
  return 0;
}
