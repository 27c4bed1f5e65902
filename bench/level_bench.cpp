// Reading the largest level of freedoom2.wad (MAP12) through the master directory, against
// a peer in the same run that reads the same five entries with one fread each and nothing
// else; and building the wall texture and flat name lists. Report the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/load.h"
#include "frame/fatal.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/texturenames.h"
#include "wad/cache.h"
#include "wad/wad.h"

namespace {

const std::string kGameWad = std::string(FREEDOOM_DIR) + "/freedoom2.wad";
const char* const kLevel = "MAP12";
const char* const kParts[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"};

void LoadGame() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  ReadGameDef("doom2");
  LoadMainWad(kGameWad);
}

void LoadLargestLevel(benchmark::State& state) {
  LoadGame();
  currentLevelName = kLevel;
  for (auto _ : state) {
    FreeLevel();
    LoadLevel();
    benchmark::DoNotOptimize(levelData.vertexArray.data());
  }
  state.counters["lineDefs"] = levelData.lineDefCount();
  state.counters["vertices"] = levelData.vertexCount();
}

// The peer: the level's five entries read whole into memory, one seek and one read each.
void ReadLevelEntriesWhole(benchmark::State& state) {
  LoadGame();
  DirIndex marker = FindEntry(0, kLevel);
  std::vector<std::vector<uint8_t>> buffers(5);
  for (auto _ : state) {
    for (size_t i = 0; i < 5; ++i) {
      const DirEntry& entry = wads.masterDir[FindEntry(marker, kParts[i])];
      buffers[i].resize(static_cast<size_t>(entry.size));
      SeekInWad(entry.wadFile, entry.offset);
      ReadFromWad(entry.wadFile, buffers[i].data(), entry.size);
    }
    benchmark::DoNotOptimize(buffers.data());
  }
}

void LoadNameLists(benchmark::State& state) {
  LoadGame();
  FILE* saved = stdout;
  stdout = fopen("/dev/null", "w");  // the two progress lines per round
  for (auto _ : state) {
    ForgetAllCachedEntries();
    LoadWallTextureNames();
    LoadFlatNames();
  }
  fclose(stdout);
  stdout = saved;
  state.counters["textures"] = static_cast<double>(nameLists.wallTextureNames.size());
  state.counters["flats"] = static_cast<double>(nameLists.flatNames.size());
}

BENCHMARK(LoadLargestLevel)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(ReadLevelEntriesWhole)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(LoadNameLists)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
