// Fuzz target: a WAD file opened as a patch WAD and merged over a small main WAD, every
// merged entry read, the small ones dumped, extracted and saved alone as the shell does, the
// compound patch WAD written; then the same file opened as a main WAD.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "gamedef/gamedef.h"
#include "tests/fuzz/fuzzsupport.h"
#include "wad/cache.h"
#include "wad/wad.h"
#include "wad/wadcmds.h"

namespace {
std::string mainWad;
FILE* nowhere = nullptr;  // the shell commands' output
// Entries up to this size also go through the shell's commands (a hex dump is slow).
constexpr int32_t kCommandEntryBytes = 2048;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  // The level names decide how a patch WAD's level entries merge.
  ReadGameDef("doom");
  std::vector<uint8_t> bytes = SmallMainWad();
  mainWad = WriteFuzzFile("main.wad", bytes.data(), bytes.size());
  nowhere = fopen("/dev/null", "wb");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string patch = WriteFuzzFile("patch.wad", data, size);
  bool merged = RunReader([&] {
    LoadMainWad(mainWad);
    LoadPatchWad(patch);
    DropUnreferencedWads();
  });
  if (merged) {
    RunReader([] {
      for (const DirEntry& entry : wads.masterDir) {
        std::string name = EntryNameText(entry.name);
        GetCachedEntry(name);
        ForgetCachedEntry(name);
      }
    });
    for (const DirEntry& entry : wads.masterDir) {
      if (entry.wadFile == wads.wadFiles.front().get() || entry.size > kCommandEntryBytes) continue;
      std::string name = EntryNameText(entry.name);
      RunReader([&] { HexDumpEntry(nowhere, name); });
      RunReader([&] { ExtractEntry(nowhere, name); });
      RunReader([&] { SaveEntryAsPwad(nowhere, name); });
    }
    RunReader([] { WriteMergedWad("group.wad", true); });
  }
  ResetProgramState(true);
  RunReader([&] { LoadMainWad(patch); });
  ResetProgramState(true);
  return 0;
}
