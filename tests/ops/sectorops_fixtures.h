// Shared ground of the Sector operation tests: the whole level as bytes (to see that a refusal
// changed nothing), texture fields, and small levels whose results can be worked out by hand.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/editor/objects_fixtures.h"

using SectorOpsTest = ObjectsTest;

// Every record of the level, the bounds and both change flags, as one string of bytes.
std::string LevelBytes();

// Writes `name` into a texture field (NUL-padded).
void PutTexture(char (&field)[8], const std::string& name);
// Sets the three textures of SideDef n.
void SetTextures(int16_t n, const std::string& upper, const std::string& normal, const std::string& lower);

// The Sectors that the sides of LineDef i face: {first side, second side}, -1 for none.
std::pair<int, int> SidesOf(int16_t i);

// Three rooms in a row along y = 0..128: west (Sector 0) from x = 0 to 128, middle (1) to
// 160, east (2) to 288. The shared walls: LineDef 3 runs (128,128)->(128,0) with the west
// room on its first side; LineDef 6 runs (160,0)->(160,128) with the middle room on its
// first side. The middle room's walls at y = 128 and y = 0 are LineDefs 4 and 5.
void MakeThreeRooms();

// The room (0,0)-(256,256) with a notch cut into it from the top, x = 96..160 down to y = 64;
// vertices 0..7 clockwise from (0,0): (0,0) (0,256) (96,256) (96,64) (160,64) (160,256)
// (256,256) (256,0); LineDef k runs from vertex k to vertex k + 1 (the last back to 0).
void MakeNotchedRoom();
