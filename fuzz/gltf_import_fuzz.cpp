// Feeds arbitrary bytes to the glTF importer and uses what it returns. Any crash, hang or
// sanitizer report is a bug; every input that found one goes into tests/fixtures/fuzz/.

#include <cstdint>

#include "GltfFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::importAndExercise({data, size});
  return 0;
}
