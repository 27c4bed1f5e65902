// Small levels built in code, and the state resets shared by the level tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

// Level parts from records given field by field, in WAD order.
struct ThingFields {
  int x, y, angle, type, flags;
};
struct LineDefFields {
  int start, end, flags = 0, type = 0, tag = 0, right = 0, left = -1;
};
struct SideDefFields {
  int xOffset, yOffset;
  std::string upper, lower, normal;
  int sector;
};
struct VertexFields {
  int x, y;
};
struct SectorFields {
  int floor, ceiling;
  std::string floorFlat, ceilingFlat;
  int light, type, tag;
};
Bytes ThingBytes(const std::vector<ThingFields>& things);
Bytes LineDefBytes(const std::vector<LineDefFields>& lineDefs);
Bytes SideDefBytes(const std::vector<SideDefFields>& sideDefs);
Bytes VertexBytes(const std::vector<VertexFields>& vertices);
Bytes SectorBytes(const std::vector<SectorFields>& sectors);

// A texture definition entry (TEXTURE1, TEXTURE2): the count, the offsets, then each
// definition as its name followed by the rest of a definition with no patches (14 bytes).
Bytes TextureEntry(const std::vector<std::string>& names);

// A square room of four LineDefs over raw vertices 1, 2, 4 and 5; raw vertices 0, 3 and 6
// are used by nothing (as the extra vertices a node builder adds). One thing, one sector.
void AddSquareRoom(WadBuilder& wad, const std::string& level);

// Runs each test in a fresh folder with empty WAD, level, name-list and game-definition
// state; fatal errors throw. The level names E1M1..E1M9 are known.
struct LevelTest : testing::Test {
  TempFolder folder;
  FatalTrap trap;
  void SetUp() override;
  void TearDown() override;
  // Writes the WAD as an IWAD and loads it as the main WAD (its messages swallowed).
  static void UseAsMainWad(WadBuilder wad);
  // Empties the store and loads the named level.
  static void Load(const std::string& level);
};

// The message of the fatal error that `action` raises, or "(no fatal error)"; what it
// prints is swallowed.
std::string FatalMessageOf(const std::function<void()>& action);
