// Fuzz target: the configuration file reader, on a file of the input's bytes.
#include <cstddef>
#include <cstdint>

#include "frame/settings.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file = WriteFuzzFile("vorn.ini", data, size);
  RunReader([&] { ApplyConfigFile(file); });
  ResetSettings();
  settings.quiet = 1;
  settings.quieter = 1;
  return 0;
}
