// Speed of the map display: DrawFullMap of freedoom2 MAP12 (10,884 LineDefs, 9,004 vertices)
// at 1024x768 in each edit mode, whole map on screen and zoomed in, with a 128-unit grid;
// as the peer, in the same run, SDL2's own software renderer drawing the same lines, crosses,
// circles, grid and bars (not the texts) into an offscreen surface. Prints the median time
// per picture of each and their ratio. With `--shots DIR` it also writes each picture.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/display.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "platform/platform.h"
#include "ui/graphics.h"
#include "ui/settings.h"
#include "wad/wad.h"
#include "bench/support/timing.h"
#include "bench/support/map12.h"

namespace {

// Works out the map picture as plain pixel shapes, then times SDL drawing them against
// DrawFullMap, which gets only the mode and grid step. Both sides depend on the shared `screen`
// state: graphics mode comes first, then the scale, and only then PeerPictureOf, whose coordinates
// are fixed once computed. The peer's projection and colour choice therefore stay outside its
// timed part.
constexpr int kRounds = 31;          // timed rounds of each side, taken in turn
constexpr int kPicturesPerRound = 3;  // pictures drawn in one timed round
// Must stay a power of two, because PeerPictureOf rounds to the grid by masking with -kGridStep.
constexpr int16_t kGridStep = 128;

// Returns the mean per picture of one round, so 31 rounds of 3 pictures give 31 samples, of which
// main takes the median.
template <typename Draw>
double TimeRound(Draw draw) {
  auto start = std::chrono::steady_clock::now();
  for (int picture = 0; picture < kPicturesPerRound; ++picture) draw();
  std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / kPicturesPerRound;
}

// What the peer draws, in screen pixels, worked out once per mode.
struct Segment {
  int x1, y1, x2, y2;
  int16_t colour;
};
struct Ring {
  int x, y, r;
  int16_t colour;
};
struct Box {
  int x1, y1, x2, y2;
  int16_t colour;
};
// DrawWithSdl relies on the order: the first box is filled before the lines and rings, the other
// boxes after them.
struct PeerPicture {
  std::vector<Box> boxes;  // the wipe first, then the bars
  std::vector<Segment> segments;
  std::vector<Ring> rings;
};

// Truncation is toward zero, so it mirrors about the centre: at scale 0.5, 3 units right gives +1
// pixel and 3 units left gives -1, where rounding down would give -2.
int ToScreenX(int mapX) { return screen.screenMidX + int(std::trunc(screen.pixelsPerUnit * float(mapX - screen.mapCenterX))); }
// The subtraction is swapped because map Y grows upward and screen Y downward.
int ToScreenY(int mapY) { return screen.screenMidY + int(std::trunc(screen.pixelsPerUnit * float(screen.mapCenterY - mapY))); }

void AddMapLine(PeerPicture& p, int x1, int y1, int x2, int y2, int16_t colour) {
  p.segments.push_back({ToScreenX(x1), ToScreenY(y1), ToScreenX(x2), ToScreenY(y2), colour});
}

// The head's strokes start 8 map units back from the end and 4 to either side. At scale 1, a line
// from pixel (100,50) to (200,50) has hx = -4 and hy = 0, so they run from (192,46) and (192,54)
// to the tip.
void AddMapArrow(PeerPicture& p, int x1, int y1, int x2, int y2, int16_t colour) {
  int sx = ToScreenX(x1), sy = ToScreenY(y1), ex = ToScreenX(x2), ey = ToScreenY(y2);
  p.segments.push_back({sx, sy, ex, ey, colour});
  double dx = sx - ex, dy = sy - ey, length = std::hypot(dx, dy);
  int hx = 0, hy = 0;
  // Both ends can fall on one pixel when zoomed out; the test avoids dividing by zero, and the
  // head shrinks to a point.
  if (length >= 1) {
    hx = int(std::trunc(4 * dx / length * screen.pixelsPerUnit));
    hy = int(std::trunc(4 * dy / length * screen.pixelsPerUnit));
  }
  int bx = ex + 2 * hx, by = ey + 2 * hy;
  p.segments.push_back({bx - hy, by + hx, ex, ey, colour});
  p.segments.push_back({bx + hy, by - hx, ex, ey, colour});
}

// The fill is inset by one pixel because it is drawn after the segments and would otherwise cover
// the frame. The light edges come last and so win the corners they share with the dark ones.
void AddPanel(PeerPicture& p, int x1, int y1, int x2, int y2) {
  p.boxes.push_back({x1 + 1, y1 + 1, x2 - 1, y2 - 1, DARKGRAY});
  p.segments.push_back({x1, y2, x2, y2, DARKERGRAY});
  p.segments.push_back({x2, y1, x2, y2, DARKERGRAY});
  p.segments.push_back({x1, y1, x2, y1, LIGHTGRAY});
  p.segments.push_back({x1, y1, x1, y2, LIGHTGRAY});
}

PeerPicture PeerPictureOf(int16_t mode) {
  PeerPicture p;
  int right = screen.screenRight, bottom = screen.screenBottom;
  // Covers just the rows between the two bars added at the end, and has to be the first box.
  p.boxes.push_back({0, 17, right, bottom - 13, BLACK});
  // The mask rounds down to a multiple of 128, for negatives too: 300 becomes 256 and -300 becomes
  // -384. The extra step carries the grid past the far edges; y0 comes from the screen's bottom,
  // where map Y is smallest.
  int x0 = MapXOf(0) & -kGridStep, x1 = (MapXOf(int16_t(right)) + kGridStep) & -kGridStep;
  int y0 = (MapYOf(int16_t(bottom)) - kGridStep) & -kGridStep, y1 = (MapYOf(0) + kGridStep) & -kGridStep;
  for (int x = x0; x <= x1; x += kGridStep) AddMapLine(p, x, y0, x, y1, DARKBLUE);
  for (int y = y0; y <= y1; y += kGridStep) AddMapLine(p, x0, y, x1, y, DARKBLUE);
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[size_t(i)];
    const Vertex& s = levelData.vertexArray[size_t(line.startVertex)];
    const Vertex& e = levelData.vertexArray[size_t(line.endVertex)];
    if (mode == OBJ_VERTEXES)
      AddMapArrow(p, s.x, s.y, e.x, e.y, DARKGRAY);
    else
      AddMapLine(p, s.x, s.y, e.x, e.y, LineDefColour(mode, i));
  }
  if (mode == OBJ_VERTEXES) {
    for (const Vertex& v : levelData.vertexArray) {
      AddMapLine(p, v.x - 1, v.y - 1, v.x + 1, v.y - 1, LIGHTGREEN);
      AddMapLine(p, v.x + 1, v.y - 1, v.x + 1, v.y + 1, LIGHTGREEN);
      AddMapLine(p, v.x - 1, v.y - 1, v.x - 1, v.y + 1, LIGHTGREEN);
      AddMapLine(p, v.x - 1, v.y + 1, v.x + 1, v.y + 1, LIGHTGREEN);
    }
  }
  // Radii are in map units, so crosses and rings scale with the zoom.
  for (const Thing& t : levelData.thingArray) {
    int r = mode == OBJ_THINGS ? ThingRadiusOf(t.type) : 14;
    int16_t colour = mode == OBJ_THINGS ? ThingColourOf(t.type) : int16_t(DARKGRAY);
    AddMapLine(p, t.x - r, t.y, t.x + r, t.y, colour);
    AddMapLine(p, t.x, t.y - r, t.x, t.y + r, colour);
    if (mode == OBJ_THINGS)
      p.rings.push_back({ToScreenX(t.x), ToScreenY(t.y), int(std::trunc(screen.pixelsPerUnit * float(r))), colour});
  }
  AddPanel(p, 0, 0, right, 16);
  AddPanel(p, 0, bottom - 12, right, bottom);
  return p;
}

void UseSdlColour(SDL_Renderer* renderer, int16_t colour) {
  const uint8_t* rgb = GfxPalette() + 3 * DeviceColor(colour);
  SDL_SetRenderDrawColor(renderer, rgb[0], rgb[1], rgb[2], 255);
}

void DrawWithSdl(SDL_Renderer* renderer, const PeerPicture& p, std::vector<SDL_Point>& points) {
  // No shape uses colour -1, so the first one sets its colour; after that, runs of equal colour
  // cost no further calls.
  int16_t current = -1;
  auto colour = [&](int16_t c) {
    if (c != current) UseSdlColour(renderer, current = c);
  };
  const Box& wipe = p.boxes.front();
  colour(wipe.colour);
  // Box corners are inclusive, hence the + 1 in width and height.
  SDL_Rect area{wipe.x1, wipe.y1, wipe.x2 - wipe.x1 + 1, wipe.y2 - wipe.y1 + 1};
  SDL_RenderFillRect(renderer, &area);
  for (const Segment& s : p.segments) {
    colour(s.colour);
    SDL_RenderDrawLine(renderer, s.x1, s.y1, s.x2, s.y2);
  }
  // SDL has no circle: the ring's points by the midpoint method, drawn as points.
  for (const Ring& ring : p.rings) {
    // Skips rings wholly outside the picture; the limits must follow the surface size created in
    // main.
    if (ring.x + ring.r < 0 || ring.x - ring.r > 1023 || ring.y + ring.r < 0 || ring.y - ring.r > 767) continue;
    colour(ring.colour);
    points.clear();
    // Walks one eighth of the circle and mirrors it; d decides when y steps inward. Radius 3 gives
    // (0,3), (1,3), (2,2), then x passes y and the loop ends.
    for (int x = 0, y = ring.r, d = 1 - ring.r; x <= y;) {
      const int octant[8][2] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}};
      for (const auto& o : octant) points.push_back({ring.x + o[0], ring.y + o[1]});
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
  for (size_t i = 1; i < p.boxes.size(); ++i) {
    const Box& b = p.boxes[i];
    colour(b.colour);
    SDL_Rect rect{b.x1, b.y1, b.x2 - b.x1 + 1, b.y2 - b.y1 + 1};
    SDL_RenderFillRect(renderer, &rect);
  }
  // SDL may queue drawing calls; flushing makes the work happen before the clock is read.
  SDL_RenderFlush(renderer);
}

}  // namespace

int main(int argc, char** argv) {
  std::string shots = argc == 3 && std::string(argv[1]) == "--shots" ? argv[2] : "";
  LoadFreedoom2Map12();
  uiSettings.video = 4;
  EnterGraphicsMode();
  ShowWholeMap();

  // 32-bit pixels: SDL's software renderer draws these faster than an 8-bit surface with a
  // palette (about 2 to 9 times, measured here), so it is the harder peer.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (renderer == nullptr) {
    fprintf(stderr, "no SDL software renderer: %s\n", SDL_GetError());
    return 1;
  }
  printf("\nfreedoom2 MAP12: %d LineDefs, %d vertices, %d Things; 1024x768, grid %d\n",
         levelData.lineDefCount(), levelData.vertexCount(), levelData.thingCount(), kGridStep);
  printf("peer: SDL2 software renderer (32-bit ARGB surface) drawing the same lines, circles and bars\n");
  std::vector<SDL_Point> points;
  const int16_t modes[] = {OBJ_THINGS, OBJ_LINEDEFS, OBJ_VERTEXES, OBJ_SECTORS};
  // Saved before the loop overwrites the scale that ShowWholeMap chose.
  const float wholeMap = screen.pixelsPerUnit;
  for (float scale : {wholeMap, 1.0f}) {
    screen.pixelsPerUnit = scale;
    printf("\n%s (scale %g)\n", scale == wholeMap ? "whole map on screen" : "zoomed in at the centre", double(scale));
    printf("%-20s %16s %16s %8s\n", "mode", "VORN ms/picture", "SDL2 ms/picture", "ratio");
    for (int16_t mode : modes) {
      PeerPicture peerPicture = PeerPictureOf(mode);
      std::vector<double> vorn, peer;
      // Taking turns spreads any drift in machine speed over both sides.
      for (int round = 0; round < kRounds; ++round) {
        vorn.push_back(TimeRound([&] { DrawFullMap(mode, kGridStep, true); }));
        peer.push_back(TimeRound([&] { DrawWithSdl(renderer, peerPicture, points); }));
      }
      double vornMedian = Median(vorn), peerMedian = Median(peer);
      printf("%-20s %16.3f %16.3f %8.2f\n", EditModeNameOf(mode), vornMedian, peerMedian, vornMedian / peerMedian);
      if (!shots.empty()) {
        DrawFullMap(mode, kGridStep, true);
        // The name holds whole map units per pixel: a scale of 0.06 gives 16.
        GfxWritePng(shots + "/map12-scale" + std::to_string(int(1 / scale)) + "-mode" + std::to_string(mode) + ".png");
      }
    }
  }
  // The renderer draws into the surface, so it goes first.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  LeaveGraphicsMode();
  return 0;
}
