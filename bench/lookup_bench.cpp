// Speed of the pointer lookup: FindObjectAt on freedoom2 MAP12 (10,884 LineDefs) in each
// edit mode, for the pointer swept across a 1024x768 screen with the ±4-pixel box of the
// editor loop. Prints the median time per call and, as the peer measured in the same run,
// the median time of one bare pass over the same records (the floor of any full scan).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "map/lookup.h"
#include "gamedef/types.h"
#include "tests/builder/levels.h"
#include "ui/graphics.h"
#include "wad/endian.h"
#include "bench/support/timing.h"

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kSweepStep = 16;  // pixels between pointer positions of the sweep
constexpr int kPointerReach = 4;  // pixels, as in the editor loop
constexpr int kRounds = 9;       // sweeps per mode; each screen row of a sweep is one sample

using Clock = std::chrono::steady_clock;

// The level reader of the builder tests leaves the Things out; they are read here.
bool ReadThings(const std::string& path, const std::string& level) {
  std::ifstream in(path, std::ios::binary);
  uint8_t header[12];
  if (!in.read(reinterpret_cast<char*>(header), 12)) return false;
  std::vector<uint8_t> directory(static_cast<size_t>(ReadLE32(header + 4)) * 16);
  in.seekg(ReadLE32(header + 8));
  if (!in.read(reinterpret_cast<char*>(directory.data()), std::streamsize(directory.size()))) return false;
  bool inLevel = false;
  for (size_t at = 0; at < directory.size(); at += 16) {
    const char* name = reinterpret_cast<const char*>(&directory[at + 8]);
    if (strncmp(name, level.c_str(), 8) == 0) inLevel = true;
    if (!inLevel || strncmp(name, "THINGS", 8) != 0) continue;
    std::vector<uint8_t> data(static_cast<size_t>(ReadLE32(&directory[at + 4])));
    in.seekg(ReadLE32(&directory[at]));
    if (!in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()))) return false;
    for (size_t i = 0; i + 10 <= data.size(); i += 10) {
      levelData.thingArray.push_back(Thing{int16_t(ReadLE16(&data[i])), int16_t(ReadLE16(&data[i + 2])),
                                           int16_t(ReadLE16(&data[i + 4])), int16_t(ReadLE16(&data[i + 6])),
                                           int16_t(ReadLE16(&data[i + 8]))});
    }
    return true;
  }
  return false;
}

// One bare pass over the records a lookup of the mode reads: every coordinate summed.
int64_t BarePass(int16_t mode) {
  int64_t sum = 0;
  switch (mode) {
    case OBJ_THINGS:
      for (const Thing& t : levelData.thingArray) sum += t.x + t.y;
      break;
    case OBJ_VERTEXES:
      for (const Vertex& v : levelData.vertexArray) sum += v.x + v.y;
      break;
    default:
      for (const LineDef& line : levelData.lineDefArray) {
        const Vertex& s = levelData.vertexArray[line.startVertex];
        const Vertex& e = levelData.vertexArray[line.endVertex];
        sum += s.x + s.y + e.x + e.y + line.firstSideDef;
      }
      break;
  }
  return sum;
}

struct Figures {
  double lookupMicros;  // median per call
  double peerMicros;    // median per bare pass
  int found;            // calls of one sweep that found an object
  int calls;            // calls of one sweep
};

Figures Measure(int16_t mode) {
  std::vector<double> lookupSamples, peerSamples;
  Figures figures{0, 0, 0, 0};
  volatile int64_t sink = 0;
  for (int round = 0; round < kRounds; ++round) {
    int found = 0, calls = 0;
    for (int y = kSweepStep / 2; y < kScreenHeight; y += kSweepStep) {
      const int16_t top = MapYOf(int16_t(y - kPointerReach)), bottom = MapYOf(int16_t(y + kPointerReach));
      int rowCalls = 0;
      Clock::time_point start = Clock::now();
      for (int x = kSweepStep / 2; x < kScreenWidth; x += kSweepStep) {
        int16_t n = FindObjectAt(mode, MapXOf(int16_t(x - kPointerReach)), top, MapXOf(int16_t(x + kPointerReach)),
                                 bottom);
        found += n >= 0 ? 1 : 0;
        ++rowCalls;
      }
      double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      lookupSamples.push_back(micros / rowCalls);
      calls += rowCalls;

      start = Clock::now();
      for (int i = 0; i < rowCalls; ++i) sink = sink + BarePass(mode);
      micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      peerSamples.push_back(micros / rowCalls);
    }
    figures.found = found;
    figures.calls = calls;
  }
  figures.lookupMicros = Median(lookupSamples);
  figures.peerMicros = Median(peerSamples);
  return figures;
}

}  // namespace

int main() {
  const std::string wad = std::string(FREEDOOM_DIR) + "/freedoom2.wad";
  if (!ReadWadLevel(wad, "MAP12") || !ReadThings(wad, "MAP12")) {
    std::fprintf(stderr, "cannot read MAP12 of %s\n", wad.c_str());
    return 1;
  }
  // The whole map on the screen, as a mapper first sees it.
  const int width = levelData.boundMaxX - levelData.boundMinX, height = levelData.boundMaxY - levelData.boundMinY;
  screen.screenRight = kScreenWidth - 1;
  screen.screenBottom = kScreenHeight - 1;
  screen.screenMidX = kScreenWidth / 2 - 1;
  screen.screenMidY = kScreenHeight / 2 - 1;
  screen.mapCenterX = int16_t((levelData.boundMinX + levelData.boundMaxX) / 2);
  screen.mapCenterY = int16_t((levelData.boundMinY + levelData.boundMaxY) / 2);
  const float wholeMap = std::min(float(kScreenWidth) / float(width), float(kScreenHeight) / float(height));
  std::printf("freedoom2 MAP12: %d Things, %d LineDefs, %d vertices, %d Sectors\n", levelData.thingCount(),
              levelData.lineDefCount(), levelData.vertexCount(), levelData.sectorCount());
  std::printf("pointer sweep every %d pixels of %dx%d, box of +-%d pixels, %d sweeps per mode\n", kSweepStep,
              kScreenWidth, kScreenHeight, kPointerReach, kRounds);
  const struct {
    int16_t mode;
    const char* name;
  } modes[] = {{OBJ_THINGS, "Things"}, {OBJ_LINEDEFS, "LineDefs"}, {OBJ_VERTEXES, "Vertices"}, {OBJ_SECTORS, "Sectors"}};
  for (float scale : {wholeMap, 1.0f}) {
    screen.pixelsPerUnit = scale;
    std::printf("\nscale %.4f (%s), centred on the map\n", scale, scale == 1.0f ? "1:1" : "the whole map");
    std::printf("%-10s %14s %14s %8s %10s\n", "mode", "median/call", "bare pass", "ratio", "found");
    for (const auto& m : modes) {
      Figures f = Measure(m.mode);
      std::printf("%-10s %11.2f us %11.2f us %7.2fx %5d/%d\n", m.name, f.lookupMicros, f.peerMicros,
                  f.lookupMicros / f.peerMicros, f.found, f.calls);
    }
  }
  return 0;
}
