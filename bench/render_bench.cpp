// The 3D view's frame on freedoom2's MAP12, one core: from Player 1's start and from the most
// crowded view found among the Things' places, at 1920x1080, 640x480 and the game's 320x200,
// median of many frames. Beside it, for scale, the game's own frame time at 320x200:
// chocolate-doom playing a demo that stands still at MAP12's start as fast as it can
// (-timedemo, under a virtual X display), median of three runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/map12.h"
#include "bench/support/timing.h"
#include "map/lookup.h"
#include "render/render.h"

namespace {

constexpr int kFrames = 60;
constexpr int kTarget1080Ms = 8;

struct Size {
  int width, height;
};
const Size kSizes[] = {{1920, 1080}, {640, 480}, {320, 200}};

void PlaceEye(RenderCamera& camera) {
  const int16_t x = static_cast<int16_t>(camera.x), y = static_cast<int16_t>(camera.y);
  camera.sector = FindObjectAt(OBJ_SECTORS, x, y, x, y);
  if (camera.sector >= 0) camera.z = levelData.sectorArray[camera.sector].floorHeight + kPlayerEyeHeight;
}

double FrameMs(const RenderCamera& camera, int width, int height, int frames, RenderResult* result = nullptr) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  RenderTarget target{pixels.data(), width, height, width, !(width == 320 && height == 200)};
  RenderOptions options;
  options.sky = "SKY2";
  options.pickX = width / 2;
  options.pickY = height / 2;
  RenderFrame(levelData, camera, options, target);  // the pictures decoded, the tree read
  std::vector<double> times;
  for (int i = 0; i < frames; ++i) {
    times.push_back(TimeMs([&] {
      RenderResult r = RenderFrame(levelData, camera, options, target);
      if (result != nullptr) *result = r;
    }));
  }
  return Median(times);
}

// The view with the most to draw at 640x480 (walls, planes and sprites together) among each
// Thing's place looking eight ways; counted, not timed, so that it is the same on every run.
RenderCamera MostCrowdedView() {
  RenderCamera best;
  int most = -1;
  for (const Thing& thing : levelData.thingArray) {
    for (int turn = 0; turn < 8; ++turn) {
      RenderCamera camera;
      camera.x = thing.x;
      camera.y = thing.y;
      camera.angle = 45.0 * turn;
      PlaceEye(camera);
      if (camera.sector < 0) continue;
      RenderResult result;
      FrameMs(camera, 640, 480, 1, &result);
      const int work = result.drawSegs + result.visplanes + result.sprites;
      if (work > most) {
        most = work;
        best = camera;
      }
    }
  }
  return best;
}

// The game's milliseconds per frame at 320x200 standing at MAP12's start, or -1 when it cannot
// be run here.
double GameFrameMs() {
  const std::string folder = "/tmp/vorn-render-bench";
  std::string command = "mkdir -p " + folder;
  if (system(command.c_str()) != 0) return -1;
  // A demo of version 1.9: skill 3, episode 1, map 12, no monsters, player 1 alone, then 700
  // tics of standing still.
  std::vector<uint8_t> demo = {109, 2, 1, 12, 0, 0, 0, 1, 0, 1, 0, 0, 0};
  demo.resize(demo.size() + 4 * 700, 0);
  demo.push_back(0x80);
  FILE* file = fopen((folder + "/still.lmp").c_str(), "wb");
  if (file == nullptr) return -1;
  fwrite(demo.data(), 1, demo.size(), file);
  fclose(file);
  file = fopen((folder + "/default.cfg").c_str(), "w");
  if (file == nullptr) return -1;
  fputs("screenblocks 11\ndetaillevel 0\n", file);
  fclose(file);
  file = fopen((folder + "/extra.cfg").c_str(), "w");
  if (file == nullptr) return -1;
  fputs("fullscreen 0\naspect_ratio_correct 0\nwindow_width 320\nwindow_height 200\n", file);
  fclose(file);
  std::vector<double> runs;
  for (int run = 0; run < 3; ++run) {
    // The game ends a timed demo with an error naming the time (-nogui: on the terminal only).
    command = "cd " + folder + " && HOME=" + folder + " SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -s "
              "'-screen 0 320x200x24' /usr/games/chocolate-doom -iwad " FREEDOOM_DIR "/freedoom2.wad -nosound "
              "-nomusic -window -nogui -config default.cfg -extraconfig extra.cfg -timedemo still.lmp > timedemo.log 2>&1";
    if (system(command.c_str()) == -1) return -1;
    FILE* log = fopen((folder + "/timedemo.log").c_str(), "r");
    if (log == nullptr) return -1;
    char line[256];
    while (fgets(line, sizeof line, log) != nullptr) {
      int tics = 0, realtics = 0;
      if (sscanf(line, "timed %d gametics in %d realtics", &tics, &realtics) == 2 && tics > 0) {
        runs.push_back(realtics * 1000.0 / 35 / tics);
      }
    }
    fclose(log);
  }
  return runs.empty() ? -1 : Median(runs);
}

}  // namespace

int main() {
  LoadFreedoom2Map12();
  RenderCamera start;
  CameraAtPlayerStart(levelData, start);
  PlaceEye(start);
  printf("Looking for the most crowded view of MAP12...\n");
  const RenderCamera crowded = MostCrowdedView();
  printf("  at (%.0f, %.0f) facing %.0f degrees\n", crowded.x, crowded.y, crowded.angle);
  const struct {
    const char* name;
    const RenderCamera* camera;
  } views[] = {{"start", &start}, {"crowded", &crowded}};
  double worst1080 = 0;
  for (const auto& view : views) {
    for (const Size& size : kSizes) {
      RenderResult result;
      const double ms = FrameMs(*view.camera, size.width, size.height, kFrames, &result);
      printf("MAP12 %-8s %4dx%-4d  median %6.2f ms  (%d segs drawn, %d planes, %d sprites)\n", view.name, size.width,
             size.height, ms, result.drawSegs, result.visplanes, result.sprites);
      if (size.width == 1920) worst1080 = std::max(worst1080, ms);
    }
  }
  const double game = GameFrameMs();
  if (game > 0) {
    printf("The game's own frame at 320x200 from the start (chocolate-doom -timedemo, with presenting): %.2f ms\n", game);
  } else {
    printf("The game's own frame could not be measured (chocolate-doom and xvfb-run are needed)\n");
  }
  printf("Target: at most %d ms at 1920x1080: %s (%.2f ms)\n", kTarget1080Ms,
         worst1080 <= kTarget1080Ms ? "met" : "NOT met", worst1080);
  return 0;
}
