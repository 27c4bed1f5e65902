// Speed of the level checks: the closure, cross-reference, missing-texture and texture-name
// checks one after the other on freedoom2 MAP12, every report passed over and every repair
// declined. Prints the medians of the runs and, as peers measured in the same run, reading
// the same level from the WAD and the closure check's second pass done with the editor's
// lookup, one scan of every LineDef per side.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/checkmenu.h"
#include "formats/load.h"
#include "map/lookup.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/texturenames.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "ui/graphics.h"
#include "ui/settings.h"
#include "wad/wad.h"
#include "bench/support/timing.h"

namespace {

constexpr int kRuns = 15;
constexpr int kScanRuns = 3;  // the scanning peer takes about half a second a run
constexpr int kAnswers = 4000;  // keys queued per run: more than the reports and questions

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Answers(const char* key) {
  std::string script;
  for (int i = 0; i < kAnswers; ++i) script += std::string("key ") + key + "\n";
  return script;
}

// The closure check's second pass as the editor's lookup answers it; the count of sides whose
// Sector differs, so that the work is not optimised away.
int ScanEverySide() {
  int differing = 0;
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
    const LineDef& line = levelData.lineDefArray[n];
    for (int16_t side : {1, 0}) {
      const int16_t sideDef = side == 1 ? line.firstSideDef : line.secondSideDef;
      if (!ValidSideDef(sideDef)) continue;
      differing += FacingSector(n, side) != levelData.sideDefArray[sideDef].sector;
    }
  }
  return differing;
}

}  // namespace

int main() {
  setenv("VORN_BACKEND", "headless", 1);
  PlatformStart();
  ReadGameDef("doom2");
  LoadMainWad(std::string(FREEDOOM_DIR) + "/freedoom2.wad");
  LoadWallTextureNames();
  LoadFlatNames();
  uiSettings.video = 3;  // 800 x 600
  EnterGraphicsMode();
  currentLevelName = "MAP12";

  // "n" passes over a report and declines a question; the missing-texture check takes any
  // key but Esc as yes to its default, so there Esc declines (and ends the check).
  struct Check {
    const char* name;
    void (*run)();
    const char* key;
    std::vector<double> samples;
  } checks[] = {{"VerifySectorsClosed", VerifySectorsClosed, "n", {}},
                {"VerifyReferences", VerifyReferences, "n", {}},
                {"VerifyMissingTextures", VerifyMissingTextures, "Esc", {}},
                {"VerifyTextureNames", VerifyTextureNames, "n", {}}};
  std::vector<double> readSamples, checkSamples;
  int reports = 0;
  for (int run = 0; run < kRuns; ++run) {
    FreeLevel();
    Clock::time_point start = Clock::now();
    LoadLevel();
    readSamples.push_back(Millis(start));

    double total = 0;
    int beeps = 0;
    for (Check& check : checks) {
      HeadlessLoadScript(Answers(check.key));
      start = Clock::now();
      check.run();
      check.samples.push_back(Millis(start));
      total += check.samples.back();
      beeps += HeadlessBeepCount();
    }
    checkSamples.push_back(total);
    reports = beeps;
  }
  std::vector<double> scanSamples;
  int differing = 0;
  for (int run = 0; run < kScanRuns; ++run) {
    const Clock::time_point start = Clock::now();
    differing = ScanEverySide();
    scanSamples.push_back(Millis(start));
  }
  LeaveGraphicsMode();
  const double all = Median(checkSamples), read = Median(readSamples);
  std::printf("freedoom2 MAP12: %d LineDefs, %d SideDefs, %d vertices, %d Sectors; %d reports per run\n",
              levelData.lineDefCount(), levelData.sideDefCount(), levelData.vertexCount(),
              levelData.sectorCount(), reports);
  std::printf("median of %d runs %18s\n", kRuns, "ms");
  for (const Check& check : checks) std::printf("%-34s %10.2f\n", check.name, Median(check.samples));
  std::printf("%-34s %10.2f\n", "all four checks, repairs declined", all);
  std::printf("%-34s %10.2f\n", "reading the level (peer)", read);
  std::printf("%-34s %9.2fx\n", "ratio", all / read);
  std::printf("%-34s %10.2f (%d sides differ)\n", "second pass by scanning (peer)", Median(scanSamples),
              differing);
  std::printf("%-34s %9.2fx\n", "VerifySectorsClosed / scan peer", Median(checks[0].samples) / Median(scanSamples));
  FreeLevel();
  return 0;
}
