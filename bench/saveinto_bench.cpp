// Timed harness for saving into an episode: MAP05 of freedoom2, a Thing turned, saved with the
// editor's Save into a PWAD that holds all 32 of freedoom2's levels (the backup copy of the
// open file, the new file with the 31 other levels copied byte for byte, the renames and the
// reload), against copying that file once with `cp` in the same run. Prints the medians and
// their ratio.
// Usage: saveinto_bench [runs]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/timing.h"
#include "editor/savelevel.h"
#include "formats/load.h"
#include "formats/settings.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/store.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/builder/levels.h"
#include "ui/graphics.h"
#include "wad/wad.h"

extern char** environ;

namespace {

const std::string kGameWad = std::string(FREEDOOM_DIR) + "/freedoom2.wad";

double TimedCopy(const std::string& from, const std::string& to) {
  std::vector<std::string> command = {"/bin/cp", from, to};
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  return TimeMs([&] {
    pid_t child;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) exit(1);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) exit(1);
  });
}

// Turns Thing 0 by 45 degrees, as the editor's "," does.
void TurnThing() {
  Thing turned = levelData.thingArray[0];
  turned.angle = static_cast<int16_t>((turned.angle + 45) % 360);
  SetThing(levelData, 0, turned);
  MarkLevelChanged(levelData);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  const std::string folder = "/tmp/vorn-saveinto-bench-" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  if (chdir(folder.c_str()) != 0) return 1;
  const std::vector<uint8_t> episode = LevelsOnlyWad(kGameWad, WadLevelNames(kGameWad));
  if (episode.size() < 12) {
    fprintf(stderr, "%s is missing\n", kGameWad.c_str());
    return 1;
  }
  FILE* out = fopen("EPISODE.WAD", "wb");
  fwrite(episode.data(), 1, episode.size(), out);
  fclose(out);

  setenv("VORN_BACKEND", "headless", 1);
  PlatformStart();
  ReadGameDef("doom2");
  saveSettings.bsp = 0;  // a turned Thing needs no rebuild
  LoadMainWad(kGameWad);
  LoadPatchWad("EPISODE.WAD");
  currentLevelName = "MAP05";
  LoadLevel();
  EnterGraphicsMode();

  std::vector<double> saves, copies;
  for (int run = 0; run < runs; ++run) {
    copies.push_back(TimedCopy("EPISODE.WAD", "COPY.WAD"));
    TurnThing();
    HeadlessLoadScript("key Enter\n");  // the proposed name, EPISODE.WAD
    bool saved = false;
    saves.push_back(TimeMs([&] { saved = SaveCurrentLevel(); }));
    if (!saved) {
      fprintf(stderr, "the save failed\n");
      return 1;
    }
  }
  LeaveGraphicsMode();
  printf("EPISODE.WAD: %zu bytes, 32 levels; %d runs\n", episode.size(), runs);
  printf("  Save of MAP05 into it   median %8.2f ms\n", Median(saves));
  printf("  cp of the file          median %8.2f ms\n", Median(copies));
  printf("  ratio to cp             %.2f\n", Median(saves) / Median(copies));
  CloseAllWads();
  std::filesystem::remove_all(folder);
  return 0;
}
