// The scratch folder, the state resets and the small main WAD shared by the fuzz targets.
#include "tests/fuzz/fuzzsupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "formats/load.h"
#include "formats/settings.h"
#include "frame/fatal.h"
#include "frame/settings.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "gamedef/settings.h"
#include "level/level.h"
#include "level/texturenames.h"
#include "platform/files.h"
#include "tests/fuzz/fuzzbuild.h"
#include "wad/cache.h"
#include "wad/settings.h"
#include "wad/wad.h"

namespace {

// Gives a fuzz process a private folder and a known program state. FuzzSetUp comes first: it fills
// scratchFolder, on which FuzzPath and WriteFuzzFile build their paths and which the exit handler
// deletes. A target then writes its input, runs the readers through RunReader, and clears the
// global state before the next input.
std::string scratchFolder;

void RemoveScratchFolder() {
  if (scratchFolder.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(scratchFolder, error);
}

}  // namespace

void FuzzSetUp() {
  setenv("VORN_BACKEND", "headless", 1);
  // Every run writes its input as a file: in memory when the machine offers a place for it.
  std::error_code error;
  // A TMPDIR set by the user wins, because temp_directory_path honours it.
  std::string folder = getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", error) &&
                               access("/dev/shm", W_OK) == 0
                           ? std::string("/dev/shm")
                           : std::filesystem::temp_directory_path().string();
  // mkdtemp replaces the six X in place, so afterwards the pattern is the real path.
  std::string pattern = folder + "/vorn-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    perror("vorn fuzz: mkdtemp");
    abort();
  }
  scratchFolder = pattern;
  atexit(RemoveScratchFolder);
  // Targets also use bare names such as "a.def" and "group.wad", which land here only after this
  // move.
  if (chdir(scratchFolder.c_str()) != 0) abort();
  // libFuzzer reports on the error output; the readers' warnings would drown it.
  if (freopen("/dev/null", "w", stdout) == nullptr) abort();
  InstallPlatformFailureHandler();
  ResetFuzzSettings();
}

void ResetFuzzSettings() {
  ResetFrameSettings();
  ResetWadSettings();
  ResetGameDefSettings();
  ResetSaveSettings();
  // Must follow ResetFrameSettings, which would undo both values.
  frameSettings.quiet = 1;
  frameSettings.quieter = 1;
}

std::string FuzzPath(const std::string& name) { return scratchFolder + "/" + name; }

std::string WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = FuzzPath(name);
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  // An empty input skips fwrite and leaves an empty file.
  if (size > 0 && fwrite(data, 1, size, file) != size) abort();
  fclose(file);
  return path;
}

bool RunReader(const std::function<void()>& reader) {
  CaughtFatal caught = RunCatchingFatal(reader);
  // VORN_FUZZ_TRACE=1 shows why a replayed input stopped where it did.
  static const bool trace = getenv("VORN_FUZZ_TRACE") != nullptr;
  if (trace) fprintf(stderr, "  %s\n", caught.failed ? caught.message.c_str() : "(read)");
  return !caught.failed;
}

// The level and WAD targets pass true because they read their definition just once, at start-up.
void ResetProgramState(bool keepGameDef) {
  FreeLevel();
  levelData = LevelData();
  FreeWallTextureNames();
  FreeFlatNames();
  ForgetAllCachedEntries();
  CloseAllWads();
  DiscardAllOutputFiles();
  currentLevelName.clear();
  if (!keepGameDef) ResetGameDef();
}

// "A\n%%file\nB" gives "A\n" and "B": the mark's first newline stays with the piece before it.
// There is at least one piece, perhaps empty.
std::vector<std::string> SplitFiles(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> files;
  const std::string mark = "\n%%file\n";
  size_t start = 0;
  for (;;) {
    size_t at = text.find(mark, start);
    if (at == std::string::npos) break;
    files.push_back(text.substr(start, at - start + 1));
    start = at + mark.size();
  }
  files.push_back(text.substr(start));
  return files;
}

std::vector<uint8_t> SmallMainWad() {
  SeedWad wad;
  wad.magic = "IWAD";
  wad.Add("PLAYPAL", std::vector<uint8_t>(768 * 14, 0));
  wad.Add("COLORMAP", std::vector<uint8_t>(256 * 34, 0));
  AddSquareLevel(wad, "E1M1", 0);
  AddTextureEntries(wad);
  return wad.Build();
}
