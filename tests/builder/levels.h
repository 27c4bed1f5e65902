// Levels built in code for the builder's tests, and Freedoom levels read from their IWADs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "level/level.h"
#include "nodes/nodes.h"

// Empties levelData.
void ClearLevel();
int16_t AddVertex(int x, int y);
int16_t AddSector();
// A one-sided LineDef whose right side faces `sector`.
int16_t AddWall(int16_t from, int16_t to, int16_t sector = 0);
// A two-sided LineDef.
int16_t AddTwoSidedLine(int16_t from, int16_t to, int16_t rightSector = 0, int16_t leftSector = 0);
// A closed loop of walls through the corners, given clockwise so that the walls face in.
void AddRoom(const std::vector<std::pair<int, int>>& corners, int16_t sector = 0);

// (0,0)-(128,128), walls facing in.
void MakeSquareRoom();
// (0,0)-(128,128) and (128,0)-(256,128) sharing the two-sided wall at x = 128.
void MakeTwoRooms();
// The square room cut by a two-sided line from (0,0) to (128,128).
void MakeDiagonallyDividedRoom();
// The room (0,0)-(256,128) with a two-sided stub at x = 128 from y = 0 to `stubTop`; the
// stub's line crosses the top wall at (128,128).
void MakeRoomWithStub(int stubTop);
// Two rooms whose shared wall is two LineDefs, (128,128)-(128,64) and (128,64)-(128,0).
void MakeTwoRoomsWithSplitWall();
// A grid of rooms with doors between them, some diagonal walls and pillars; deterministic.
void MakeRoomMaze(int columns, int rows, uint32_t seed);
// Two-sided lines thrown anywhere in a box of `size` units: many crossings, many cuts.
void MakeTangledLines(int count, int size, uint32_t seed);
// `count` long two-sided lines across and as many down, 32 units apart: every line crosses
// every line of the other direction, so the build cuts far more segs than it starts with.
void MakeCrossingGrid(int count);

// Reads level `name` of the WAD at `path` into levelData the way the editor loads a level
// (vertices no LineDef uses are dropped and the rest renumbered). False when not found.
bool ReadWadLevel(const std::string& path, const std::string& name);
// The level names of a WAD, in directory order (markers followed by THINGS).
std::vector<std::string> WadLevelNames(const std::string& path);

// The entries of one run of the node builder over levelData with the given split factor,
// the vertex array restored afterwards as the saver does.
struct BuiltLevel {
  BuildStatus status;
  NodeBuild build;
  std::vector<uint8_t> segs;
  std::vector<uint8_t> ssectors;
  std::vector<uint8_t> nodes;
  std::vector<uint8_t> vertexes;  // the level's vertices and the split vertices
};
BuiltLevel RunNodeBuilder(int splitfactor, int threads);

// A PWAD holding only the named levels of the WAD at `path`, each marker with the ten
// entries after it, copied byte for byte.
std::vector<uint8_t> LevelsOnlyWad(const std::string& path, const std::vector<std::string>& names);
// A PWAD of the named entries of the WAD at `path`, in the order named: a level's marker
// brings the ten entries after it, any other name the one entry, copied byte for byte.
std::vector<uint8_t> EntriesWad(const std::string& path, const std::vector<std::string>& names);
// Freedoom's 32 levels of DOOM II in one PWAD with other entries before, among and after them
// (music, a demo, texture lists, a lump of text), as an episode holds: "D_RUNNIN", "DEMO1",
// MAP01..MAP16, "TEXTURE1", "PNAMES", MAP17..MAP32, "GENMIDI".
std::vector<uint8_t> EpisodeWad(const std::string& freedoom2);
