// Speed of texture alignment along a chain of 500 LineDefs appended to freedoom2 MAP12
// (10,884 LineDefs), which must fit in one 60 Hz frame (16.7 ms), on X and on Y with texture
// checking. Peer in the same run: writing the same 500 offsets straight through the store's
// writer. Prints medians and ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/load.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/store.h"
#include "ops/align.h"
#include "platform/platform.h"
#include "ui/textures.h"
#include "wad/wad.h"
#include "bench/support/timing.h"

namespace {

constexpr int kRounds = 31;
constexpr int16_t kChainLength = 500;
constexpr double kFrameMs = 1000.0 / 60.0;

// A wall texture the IWAD defines.
std::string SomeWallTexture() {
  for (const char* name : {"STARTAN3", "BROWN1", "STONE2", "GRAY1", "BRICK1"}) {
    if (FindTextureDef(name)) return name;
  }
  return "";
}

// A zigzag of kChainLength two-sided LineDefs after the level's own, each with two new
// SideDefs facing Sectors 0 and 1, whose vertices are also new. The selection, newest first,
// so that the chain runs from its first LineDef.
MarkList AppendChain(const std::string& texture) {
  const int16_t firstVertex = levelData.vertexCount();
  for (int16_t i = 0; i <= kChainLength; ++i) {
    AppendVertex(levelData, Vertex{int16_t(-30000 + 96 * i), int16_t(-30000 + (i % 2) * 40)});
  }
  SideDef side;
  memcpy(side.normalTexture, texture.data(), std::min<size_t>(texture.size(), 8));
  memcpy(side.upperTexture, "-", 1);
  memcpy(side.lowerTexture, "-", 1);
  MarkList selection;
  for (int16_t i = 0; i < kChainLength; ++i) {
    side.sector = 0;
    int16_t right = AppendSideDef(levelData, side);
    side.sector = 1;
    int16_t left = AppendSideDef(levelData, side);
    int16_t n = AppendLineDef(levelData, LineDef{int16_t(firstVertex + i), int16_t(firstVertex + i + 1), 4, 0, 0,
                                                 right, left});
    selection.push_front(n);
  }
  return selection;
}

}  // namespace

int main() {
  setenv("VORN_BACKEND", "headless", 1);
  PlatformStart();
  ReadGameDef("doom2");
  LoadMainWad(std::string(FREEDOOM_DIR) + "/freedoom2.wad");
  currentLevelName = "MAP12";
  LoadLevel();
  const std::string texture = SomeWallTexture();
  if (texture.empty()) {
    fprintf(stderr, "no known wall texture in freedoom2.wad\n");
    return 1;
  }
  const MarkList chain = AppendChain(texture);
  printf("\nfreedoom2 MAP12 with a chain of %d LineDefs appended: %d LineDefs; texture %s; one 60 Hz frame %.1f ms\n",
         kChainLength, levelData.lineDefCount(), texture.c_str(), kFrameMs);

  std::vector<double> onX, onY, peer;
  for (int round = 0; round < kRounds; ++round) {
    onX.push_back(TimeMs([&] { ChainAlignX(chain, true, false); }));
    onY.push_back(TimeMs([&] { ChainAlignY(chain, true, false); }));
    peer.push_back(TimeMs([&] {
      for (int16_t n : chain) {
        const int16_t s = levelData.lineDefArray[n].firstSideDef;
        SideDef side = levelData.sideDefArray[s];
        side.xOffset = static_cast<int16_t>(n & 127);
        SetSideDef(levelData, s, side);
      }
    }));
  }
  ChainAlignX(chain, true, false);
  const SideDef& last = levelData.sideDefArray[levelData.lineDefArray[chain.front()].firstSideDef];
  printf("  the chain's last side after both: xOffset %d, yOffset %d\n", last.xOffset, last.yOffset);
  printf("  ChainAlignX  median %7.3f ms  (%.3f of a frame)\n", Median(onX), Median(onX) / kFrameMs);
  printf("  ChainAlignY  median %7.3f ms  (%.3f of a frame)\n", Median(onY), Median(onY) / kFrameMs);
  printf("  peer: the same %d offsets written straight  median %7.3f ms  ratios X %.1fx, Y %.1fx\n", kChainLength,
         Median(peer), Median(onX) / Median(peer), Median(onY) / Median(peer));
  return 0;
}
