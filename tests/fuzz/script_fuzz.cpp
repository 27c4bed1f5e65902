// Fuzz target: the reader of the headless backend's input scripts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/script.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ScriptItem> items;
  std::string error;
  ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), &items, &error);
  return 0;
}
