// Fuzz target: the configuration file reader, on a file of the input's bytes.
#include <cstddef>
#include <cstdint>

#include "formats/settings.h"
#include "frame/settings.h"
#include "gamedef/settings.h"
#include "tests/fuzz/fuzzsupport.h"
#include "wad/settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  BindFrameSettings();
  BindGameDefSettings();
  BindWadSettings();
  BindSaveSettings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file = WriteFuzzFile("vorn.ini", data, size);
  RunReader([&] { ApplyConfigFile(file); });
  ResetFuzzSettings();
  return 0;
}
