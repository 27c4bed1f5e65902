// The ground of the checks' tests: the editor tests' headless screen and level store, name
// lists of their own, the log read back, and small levels built in code that are sound
// except for the one fault each is named after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/editor/loop_fixture.h"

struct ChecksTest : EditorLoopTest {
  TempFolder folder;  // VORN.LOG lands here

  void SetUp() override;
  void TearDown() override;

  // Runs a check with the script as its keys. Returns the report lines the log recorded
  // (each without its tab), in order.
  std::vector<std::string> Run(void (*check)(), const std::string& keys);
  // Whether the keys of the last Run were all taken.
  static bool AllKeysTaken();
  // The map point the view is centred on.
  static std::pair<int, int> ViewCentre();
};

// Flats and wall textures the builders use; the name lists hold exactly these (and "-").
inline constexpr const char* kFloorFlat = "FLOOR4_8";
inline constexpr const char* kCeilingFlat = "CEIL3_5";
inline constexpr const char* kSkyFlat = "F_SKY1";
inline constexpr const char* kWall = "STARTAN3";
inline constexpr const char* kOtherWall = "BROWN1";

// The sound square room (0,0)-(128,128): Sector 0 (floor 0, ceiling 128), walls 0..3 from
// vertex 0 (0,0) through 1 (0,128), 2 (128,128), 3 (128,0), each impassable with SideDef n.
void MakeSoundRoom();
// The sound pair of rooms (0,0)-(128,128), Sector 0, and (128,0)-(256,128), Sector 1, both
// floor 0 and ceiling 128. Vertices 0 (0,0), 1 (0,128), 2 (128,128), 3 (128,0), 4 (256,128),
// 5 (256,0). LineDefs 0..2 west walls, 3 the two-sided line 2->3 (SideDef 3 facing west,
// 4 east, no textures), 4..6 east walls (SideDefs 5..7).
void MakeSoundTwoRooms();

// The texture field as a string.
std::string Field(const char (&name)[8]);
