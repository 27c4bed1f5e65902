// Speed of the level checks: the closure, cross-reference, missing-texture and texture-name
// checks one after the other on freedoom2 MAP12, every report passed over and every repair
// declined. Prints the median of the runs and, as the peer measured in the same run, the
// median time of reading the same level from the WAD.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "checks/checks.h"
#include "frame/settings.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/texturenames.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "ui/graphics.h"
#include "wad/wad.h"

namespace {

constexpr int kRuns = 15;
constexpr int kAnswers = 4000;  // keys queued per run: more than the reports and questions

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Millis(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// "n" declines a repair and, not being Esc, passes over a report.
std::string Answers() {
  std::string script;
  for (int i = 0; i < kAnswers; ++i) script += "key n\n";
  return script;
}

}  // namespace

int main() {
  setenv("VORN_BACKEND", "headless", 1);
  PlatformStart();
  ReadGameDef("doom2");
  LoadMainWad(std::string(FREEDOOM_DIR) + "/freedoom2.wad");
  LoadWallTextureNames();
  LoadFlatNames();
  settings.video = 3;  // 800 x 600
  EnterGraphicsMode();
  currentLevelName = "MAP12";

  struct Check {
    const char* name;
    void (*run)();
    std::vector<double> samples;
  } checks[] = {{"VerifySectorsClosed", VerifySectorsClosed, {}},
                {"VerifyReferences", VerifyReferences, {}},
                {"VerifyMissingTextures", VerifyMissingTextures, {}},
                {"VerifyTextureNames", VerifyTextureNames, {}}};
  std::vector<double> readSamples, checkSamples;
  const std::string answers = Answers();
  int reports = 0;
  for (int run = 0; run < kRuns; ++run) {
    FreeLevel();
    Clock::time_point start = Clock::now();
    LoadLevel();
    readSamples.push_back(Millis(start));

    HeadlessLoadScript(answers);
    double total = 0;
    for (Check& check : checks) {
      start = Clock::now();
      check.run();
      check.samples.push_back(Millis(start));
      total += check.samples.back();
    }
    checkSamples.push_back(total);
    reports = HeadlessBeepCount();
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
  FreeLevel();
  return 0;
}
