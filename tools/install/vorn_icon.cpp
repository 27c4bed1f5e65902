// Draws VORN's icon, a room of the level editor's map (walls, vertices, a thing on a
// grid), as PNGs in the sizes of the hicolor icon theme and as an SVG of the same shapes.
// Usage: vorn_icon OUTDIR  (writes OUTDIR/NxN/apps/vorn.png and OUTDIR/scalable/apps/vorn.svg)
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// The picture is laid out on a square of kDesign units; sizes scale it.
constexpr double kDesign = 256.0;
const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// Samples per pixel along each axis, for smooth edges.
constexpr int kSamples = 4;

struct Colour {
  uint8_t r, g, b;
};
const Colour kBackground = {0x1c, 0x22, 0x30};
const Colour kGrid = {0x2e, 0x38, 0x4c};
const Colour kWall = {0xe8, 0xe8, 0xe8};
const Colour kTwoSided = {0x8c, 0x96, 0xaa};
const Colour kSelected = {0xe0, 0x40, 0x3c};
const Colour kVertex = {0xf0, 0xc0, 0x40};
const Colour kThing = {0x48, 0xc8, 0x60};

constexpr double kMargin = 8, kCorner = 40;  // the rounded square behind it all
constexpr double kGridStep = 32, kGridWidth = 3;
constexpr double kWallWidth = 10, kVertexHalf = 9;
constexpr double kThingX = 112, kThingY = 130, kThingRadius = 22;

struct Point {
  double x, y;
};
// The room's corners; walls join each to the next, the last to the first.
const Point kRoom[] = {{56, 72}, {152, 52}, {204, 108}, {188, 196}, {92, 208}, {48, 148}};
constexpr int kRoomCorners = sizeof(kRoom) / sizeof(kRoom[0]);
constexpr int kSelectedWall = 3;                 // from corner 3 to corner 4
const Point kSplit[2] = {{152, 52}, {92, 208}};  // a two-sided line across the room

double SegmentDistance(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool InRoundedSquare(Point p) {
  double low = kMargin + kCorner, high = kDesign - kMargin - kCorner;
  double cx = std::clamp(p.x, low, high), cy = std::clamp(p.y, low, high);
  return std::hypot(p.x - cx, p.y - cy) <= kCorner;
}

// The colour at a design point, with `unit` the design units of one pixel at this size
// (strokes and marks never shrink below a pixel or two); false where it is transparent.
bool ColourAt(Point p, double unit, Colour& colour) {
  if (!InRoundedSquare(p)) return false;
  colour = kBackground;
  if (unit < kGridWidth * 1.5) {  // the grid only where it is more than a blur
    double gx = std::fmod(p.x, kGridStep), gy = std::fmod(p.y, kGridStep);
    double half = kGridWidth / 2;
    if (gx < half || gx > kGridStep - half || gy < half || gy > kGridStep - half) colour = kGrid;
  }
  double wall = std::max(kWallWidth, 1.3 * unit) / 2;
  if (SegmentDistance(p, kSplit[0], kSplit[1]) <= wall * 0.7) colour = kTwoSided;
  for (int i = 0; i < kRoomCorners; ++i) {
    if (SegmentDistance(p, kRoom[i], kRoom[(i + 1) % kRoomCorners]) <= wall) {
      colour = i == kSelectedWall ? kSelected : kWall;
    }
  }
  double thing = std::max(kThingRadius, 1.6 * unit);
  if (std::hypot(p.x - kThingX, p.y - kThingY) <= thing ||
      SegmentDistance(p, {kThingX, kThingY}, {kThingX + thing * 1.8, kThingY}) <= wall * 0.8) {
    colour = kThing;
  }
  double vertex = std::max(kVertexHalf, 0.8 * unit);
  for (const Point& corner : kRoom) {
    bool inside = std::fabs(p.x - corner.x) <= vertex && std::fabs(p.y - corner.y) <= vertex;
    if (inside) colour = kVertex;
  }
  return true;
}

std::vector<uint8_t> DrawIcon(int size) {
  std::vector<uint8_t> rgba(size_t(size) * size * 4, 0);
  double unit = kDesign / size;  // design units per pixel
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          Point p = {(x + (sx + 0.5) / kSamples) * unit, (y + (sy + 0.5) / kSamples) * unit};
          Colour c;
          if (!ColourAt(p, unit, c)) continue;
          r += c.r, g += c.g, b += c.b, covered += 1;
        }
      }
      uint8_t* out = &rgba[(size_t(y) * size + x) * 4];
      if (covered == 0) continue;
      out[0] = uint8_t(r / covered + 0.5);
      out[1] = uint8_t(g / covered + 0.5);
      out[2] = uint8_t(b / covered + 0.5);
      out[3] = uint8_t(255 * covered / (kSamples * kSamples) + 0.5);
    }
  }
  return rgba;
}

std::string Hex(Colour c) {
  char text[8];
  snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

std::string Line(Point a, Point b, Colour c, double width) {
  char text[200];
  snprintf(text, sizeof text,
           "  <line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"%s\" stroke-width=\"%g\"/>\n",
           a.x, a.y, b.x, b.y, Hex(c).c_str(), width);
  return text;
}

// The same shapes as DrawIcon at full size, for the scalable icon.
std::string IconSvg() {
  char text[400];
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 256 256\">\n";
  snprintf(text, sizeof text,
           "  <clipPath id=\"tile\"><rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" "
           "rx=\"%g\"/></clipPath>\n  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" "
           "rx=\"%g\" fill=\"%s\"/>\n  <g clip-path=\"url(#tile)\">\n",
           kMargin, kMargin, kDesign - 2 * kMargin, kDesign - 2 * kMargin, kCorner, kMargin,
           kMargin, kDesign - 2 * kMargin, kDesign - 2 * kMargin, kCorner,
           Hex(kBackground).c_str());
  svg += text;
  for (double at = 0; at <= kDesign; at += kGridStep) {
    svg += Line({at, 0}, {at, kDesign}, kGrid, kGridWidth);
    svg += Line({0, at}, {kDesign, at}, kGrid, kGridWidth);
  }
  svg += "  </g>\n";
  svg += Line(kSplit[0], kSplit[1], kTwoSided, kWallWidth * 0.7);
  for (int i = 0; i < kRoomCorners; ++i) {
    std::string wall = Line(kRoom[i], kRoom[(i + 1) % kRoomCorners],
                            i == kSelectedWall ? kSelected : kWall, kWallWidth);
    svg += wall.substr(0, wall.size() - 3) + " stroke-linecap=\"round\"/>\n";
  }
  snprintf(text, sizeof text, "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"%s\"/>\n", kThingX,
           kThingY, kThingRadius, Hex(kThing).c_str());
  svg += text;
  std::string heading =
      Line({kThingX, kThingY}, {kThingX + kThingRadius * 1.8, kThingY}, kThing, kWallWidth * 0.8);
  svg += heading.substr(0, heading.size() - 3) + " stroke-linecap=\"round\"/>\n";
  for (const Point& corner : kRoom) {
    snprintf(text, sizeof text,
             "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"%s\"/>\n",
             corner.x - kVertexHalf, corner.y - kVertexHalf, 2 * kVertexHalf, 2 * kVertexHalf,
             Hex(kVertex).c_str());
    svg += text;
  }
  return svg + "</svg>\n";
}

bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

bool WriteText(const std::string& path, const std::string& text) {
  FILE* file = fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  bool ok = fputs(text.c_str(), file) >= 0;
  return fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "Usage: vorn_icon OUTDIR\n");
    return 2;
  }
  std::string root = argv[1];
  for (int size : kSizes) {
    std::string folder = root + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    if (!MakeFolders(folder) || !WriteRgbaPng(folder + "/vorn.png", size, size, DrawIcon(size))) {
      fprintf(stderr, "vorn_icon: cannot write %s/vorn.png\n", folder.c_str());
      return 1;
    }
  }
  std::string scalable = root + "/scalable/apps";
  if (!MakeFolders(scalable) || !WriteText(scalable + "/vorn.svg", IconSvg())) {
    fprintf(stderr, "vorn_icon: cannot write %s/vorn.svg\n", scalable.c_str());
    return 1;
  }
  return 0;
}
