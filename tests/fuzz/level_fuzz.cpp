// Fuzz target: a patch WAD merged over a small main WAD, its first level loaded as the
// editor loads it, the name lists read, and the level saved twice: unchanged, copying its
// derived entries from the file, then with a rebuild of the nodes, REJECT and BLOCKMAP, as
// the command-line builder saves it.
#include <cstddef>
#include <cstdint>

#include "formats/load.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "formats/save.h"
#include "level/store.h"
#include "level/texturenames.h"
#include "tests/fuzz/fuzzsupport.h"
#include "wad/wad.h"

namespace {
std::string mainWad;

// The first level of the game definition in the master directory, or "".
std::string FirstLevel() {
  for (const DirEntry& entry : wads.masterDir) {
    if (IsLevelName(entry.name)) return EntryNameText(entry.name);
  }
  return {};
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  ReadGameDef("doom");
  std::vector<uint8_t> bytes = SmallMainWad();
  mainWad = WriteFuzzFile("main.wad", bytes.data(), bytes.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string patch = WriteFuzzFile("patch.wad", data, size);
  bool merged = RunReader([&] {
    LoadMainWad(mainWad);
    LoadPatchWad(patch);
  });
  std::string level = merged ? FirstLevel() : "";
  if (!level.empty()) {
    RunReader([] {
      LoadWallTextureNames();
      LoadFlatNames();
    });
    bool loaded = RunReader([&] {
      currentLevelName = level;
      LoadLevel();
    });
    if (loaded) {
      SaveOptions options;
      options.reload = false;
      options.rebuild = false;
      RunReader([&] { SaveLevel(FuzzPath("copied.wad"), options); });
      MarkMapChanged(levelData);
      options.rebuild = true;
      RunReader([&] { SaveLevel(FuzzPath("rebuilt.wad"), options); });
    }
  }
  ResetProgramState(true);
  return 0;
}
