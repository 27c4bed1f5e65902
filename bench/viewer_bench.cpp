// Speed of the wall texture chooser: Down through every texture of freedoom2.wad, each one
// drawn (its patches read, composed and put on the screen) before the next key, on the
// headless 640x480 screen. Prints the median time per step of the chooser and per picture,
// against one 60 Hz frame, and as a peer measured in the same run, deutex extracting every
// patch of the same WAD as an image (median of three runs, per patch).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedef/gamedef.h"
#include "level/texturenames.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "ui/dialogs.h"
#include "ui/graphics.h"
#include "ui/settings.h"
#include "ui/textures.h"
#include "wad/wad.h"
#include "bench/support/timing.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kPasses = 3;

struct Timings {
  std::vector<Clock::time_point> starts;  // when each picture began, one per chooser step
  std::vector<double> paintMs;            // time inside the painter
};
Timings timings;

// The chooser's painter, timed.
void TimedPainter(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& name) {
  Clock::time_point start = Clock::now();
  timings.starts.push_back(start);
  PlotWallTexture(x1, y1, x2, y2, name);
  timings.paintMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
}

// Runs the chooser over every name once; returns the medians (step, painter) in ms.
std::pair<double, double> RunChooserPass(const std::vector<std::string>& names) {
  std::string script;
  // Each picture is drawn before the next key: the painter's key tests see idle polls.
  for (size_t i = 1; i < names.size(); ++i) script += "idle 200\nkey Down\n";
  script += "idle 200\nkey Esc\n";
  HeadlessLoadScript(script);
  timings = Timings{};
  std::string name = names.front();
  ChooseFromList(0, -1, "Choose Normal Texture", names, 11, name, 256, 128, TimedPainter);
  if (timings.starts.size() != names.size()) {
    fprintf(stderr, "the chooser drew %zu pictures for %zu names\n", timings.starts.size(), names.size());
  }
  std::vector<double> steps;
  for (size_t i = 1; i < timings.starts.size(); ++i) {
    steps.push_back(std::chrono::duration<double, std::milli>(timings.starts[i] - timings.starts[i - 1]).count());
  }
  return {Median(steps), Median(timings.paintMs)};
}

// deutex extracting every patch of the WAD as PPM images; ms per patch, median of runs.
double DeutexPerPatch(const std::string& wadPath) {
  const char* deutex = DEUTEX_PROGRAM;
  if (deutex[0] == 0) return -1;
  std::string folder = "/tmp/vorn-viewer-bench-" + std::to_string(getpid());
  std::filesystem::create_directories(folder + "/iwad");
  std::filesystem::create_symlink(wadPath, folder + "/iwad/doom2.wad");
  std::vector<double> perPatch;
  for (int run = 0; run < kPasses; ++run) {
    std::filesystem::remove_all(folder + "/out");
    std::filesystem::create_directories(folder + "/out");
    std::string command = std::string(deutex) + " -doom2 " + folder + "/iwad -dir " + folder +
                          "/out -ppm -patches -xtract >/dev/null 2>&1";
    Clock::time_point start = Clock::now();
    int status = system(command.c_str());
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    size_t patches = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder + "/out/patches")) {
      patches += file.path().extension() == ".ppm" ? 1 : 0;
    }
    if (status != 0 || patches == 0) break;
    perPatch.push_back(ms / static_cast<double>(patches));
  }
  std::filesystem::remove_all(folder);
  return perPatch.empty() ? -1 : Median(perPatch);
}

}  // namespace

int main() {
  std::string wadPath = std::string(FREEDOOM_DIR) + "/freedoom2.wad";
  setenv("VORN_BACKEND", "headless", 1);
  PlatformStart();
  LoadMainWad(wadPath);
  if (!ReadInstalledGameDef("doom2")) {
    fprintf(stderr, "the doom2 game definition is missing\n");
    return 1;
  }
  LoadWallTextureNames();
  const std::vector<std::string>& names = nameLists.wallTextureNames;
  uiSettings.video = 2;
  EnterGraphicsMode();

  std::vector<double> stepMedians, paintMedians;
  for (int pass = 0; pass < kPasses; ++pass) {
    auto [step, paint] = RunChooserPass(names);
    stepMedians.push_back(step);
    paintMedians.push_back(paint);
  }
  LeaveGraphicsMode();
  double step = Median(stepMedians), paint = Median(paintMedians);
  double deutex = DeutexPerPatch(wadPath);

  printf("Wall texture chooser on freedoom2.wad: %zu names, Down through all, each drawn\n", names.size());
  printf("  median per step (key, list, picture): %8.3f ms  = %.3f of a 60 Hz frame\n", step, step / kFrameMs);
  printf("  median per picture (PlotWallTexture): %8.3f ms  = %.3f of a 60 Hz frame\n", paint, paint / kFrameMs);
  if (deutex >= 0) {
    printf("  peer: deutex extracting each patch as an image: %.3f ms per patch; one chooser step = %.2f x that\n",
           deutex, step / deutex);
  } else {
    printf("  peer: deutex not found\n");
  }
  return step < kFrameMs ? 0 : 1;
}
