// Speed of map drawing: 10,000 map lines and 2,000 circles into the 1024x768 mode, through
// VORN's framebuffer and, in the same run, through SDL2's own software renderer into an
// offscreen surface. Prints the median time per frame of each and their ratio.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/platform.h"
#include "ui/graphics.h"
#include "bench/support/timing.h"
#include "ui/settings.h"

namespace {

// Two scenes share the same pseudo-random geometry and differ only in scale. For each scene, main
// alternates timed rounds of the two renderers, so that a slow spell of the machine can fall on
// both, and then compares the medians. The scale reaches VORN through the global screen state,
// while the SDL side takes it from the scene and converts coordinates itself. Graphics mode is
// entered before the first draw and left after the last.
constexpr int kLines = 10000;
constexpr int kCircles = 2000;
constexpr int kRounds = 31;         // timed rounds of each side, taken in turn
constexpr int kFramesPerRound = 5;  // frames drawn in one timed round

struct MapLine {
  int16_t x1, y1, x2, y2;
};
struct MapCircle {
  int16_t x, y, r;
};
struct Scene {
  const char* name;
  float pixelsPerUnit;
  std::vector<MapLine> lines;
  std::vector<MapCircle> circles;
};

// A level-like map: short walls and things over 6000 x 6000 map units around (0, 0).
Scene MakeScene(const char* name, float pixelsPerUnit) {
  Scene scene{name, pixelsPerUnit, {}, {}};
  // The fixed seed restarts the sequence on each call, so both scenes hold identical lines and
  // circles.
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> place(-3000, 3000), step(-256, 256), radius(16, 64);
  for (int i = 0; i < kLines; ++i) {
    int x = place(random), y = place(random);
    // Ends lie at most 3000 + 256 = 3256 from the origin on either axis, so the casts to int16_t
    // lose nothing.
    scene.lines.push_back({int16_t(x), int16_t(y), int16_t(x + step(random)), int16_t(y + step(random))});
  }
  for (int i = 0; i < kCircles; ++i)
    scene.circles.push_back({int16_t(place(random)), int16_t(place(random)), int16_t(radius(random))});
  return scene;
}

void DrawWithVorn(const Scene& scene) {
  screen.pixelsPerUnit = scene.pixelsPerUnit;
  WipeScreen();
  UseColor(WHITE);
  for (const MapLine& line : scene.lines) PlotMapLine(line.x1, line.y1, line.x2, line.y2);
  UseColor(LIGHTGREEN);
  for (const MapCircle& circle : scene.circles) PlotMapCircle(circle.x, circle.y, circle.r);
}

// The same conversion as the map display, for the peer.
int ToScreenX(int mapX, float ppu) { return 511 + int(std::trunc(ppu * float(mapX))); }
// Map y grows upwards and screen y downwards, hence the minus sign. At scale 0.125, y = 3000 gives
// 383 - 375 = 8.
int ToScreenY(int mapY, float ppu) { return 383 + int(std::trunc(ppu * float(-mapY))); }

// The caller lends points so that its capacity survives between circles and frames, which keeps
// repeated allocation out of the timing.
void DrawWithSdl(SDL_Renderer* renderer, const Scene& scene, std::vector<SDL_Point>& points) {
  float ppu = scene.pixelsPerUnit;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  for (const MapLine& line : scene.lines) {
    SDL_Point ends[2] = {{ToScreenX(line.x1, ppu), ToScreenY(line.y1, ppu)},
                         {ToScreenX(line.x2, ppu), ToScreenY(line.y2, ppu)}};
    SDL_RenderDrawLines(renderer, ends, 2);
  }
  // SDL has no circle: the ring's points by the midpoint method, drawn as points.
  SDL_SetRenderDrawColor(renderer, 85, 255, 85, 255);
  for (const MapCircle& circle : scene.circles) {
    int cx = ToScreenX(circle.x, ppu), cy = ToScreenY(circle.y, ppu);
    int r = int(std::trunc(ppu * float(circle.r)));
    if (cx + r < 0 || cx - r > 1023 || cy + r < 0 || cy - r > 767) continue;
    points.clear();
    // One eighth of the ring is walked and mirrored eight ways; d decides whether y drops. With r
    // = 2, (0, 2) has d = -1, so y stays and d becomes 2; (1, 2) then lowers y to 1, and x = 2
    // ends the loop.
    for (int x = 0, y = r, d = 1 - r; x <= y;) {
      const int octant[8][2] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}};
      for (const auto& p : octant) points.push_back({cx + p[0], cy + p[1]});
      ++x;
      if (d < 0) {
        d += 2 * x + 1;
      } else {
        --y;
        d += 2 * (x - y) + 1;
      }
    }
    SDL_RenderDrawPoints(renderer, points.data(), int(points.size()));
  }
  // SDL may batch draw calls; running the queue here keeps all of the frame's drawing inside the
  // timed round.
  SDL_RenderFlush(renderer);
}

template <typename Draw>
double TimeRound(Draw draw) {
  auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < kFramesPerRound; ++frame) draw();
  std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / kFramesPerRound;
}

}  // namespace

int main() {
  setenv("VORN_BACKEND", "headless", 1);
  PlatformStart();
  uiSettings.video = 4;
  EnterGraphicsMode();

  // The indexed surface is tried first, with 32-bit ARGB as the fallback. The report names the one
  // used, since pixel size affects the peer's time.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  const char* peerFormat = "8-bit indexed";
  if (renderer == nullptr) {
    if (surface != nullptr) SDL_FreeSurface(surface);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    peerFormat = "32-bit ARGB";
  }
  if (renderer == nullptr) {
    fprintf(stderr, "no SDL software renderer: %s\n", SDL_GetError());
    return 1;
  }
  printf("%d map lines and %d circles per frame, 1024x768; peer: SDL2 software renderer, %s\n",
         kLines, kCircles, peerFormat);
  printf("%-34s %14s %14s %8s\n", "scene", "VORN ms/frame", "SDL2 ms/frame", "ratio");
  std::vector<SDL_Point> points;
  const Scene scenes[] = {MakeScene("whole map on screen (1/8 zoom)", 0.125f),
                          MakeScene("zoomed in, most lines off (x1)", 1.0f)};
  for (const Scene& scene : scenes) {
    std::vector<double> vorn, peer;
    for (int round = 0; round < kRounds; ++round) {
      vorn.push_back(TimeRound([&] { DrawWithVorn(scene); }));
      peer.push_back(TimeRound([&] { DrawWithSdl(renderer, scene, points); }));
    }
    double vornMedian = Median(vorn), peerMedian = Median(peer);
    // A ratio below 1 means VORN is faster: 2 ms against 4 ms prints 0.50.
    printf("%-34s %14.3f %14.3f %8.2f\n", scene.name, vornMedian, peerMedian, vornMedian / peerMedian);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  LeaveGraphicsMode();
  return 0;
}
