// The level being edited: its records, laid out field by field as in the WAD entries,
// the bounds of its map, its entry in the master directory and its change flags.
#pragma once

#include <cstdint>
#include <vector>

#include "wad/levelparts.h"
#include "wad/wad.h"

struct Thing {  // 10 bytes in THINGS
  int16_t x = 0;
  int16_t y = 0;
  int16_t angle = 0;  // degrees
  int16_t type = 0;
  int16_t flags = 0;
};

// LineDef flag bits that the drawing of walls depends on.
inline constexpr int16_t kLineTwoSided = 4;
inline constexpr int16_t kLineUpperUnpegged = 8;
inline constexpr int16_t kLineLowerUnpegged = 16;

struct LineDef {  // 14 bytes in LINEDEFS
  int16_t startVertex = 0;
  int16_t endVertex = 0;
  int16_t flags = 0;
  int16_t type = 0;
  int16_t tag = 0;
  int16_t firstSideDef = -1;   // right side; -1 or out of range: none
  int16_t secondSideDef = -1;  // left side
};

struct SideDef {  // 30 bytes in SIDEDEFS
  int16_t xOffset = 0;
  int16_t yOffset = 0;
  char upperTexture[8] = {};
  char lowerTexture[8] = {};
  char normalTexture[8] = {};
  int16_t sector = 0;  // out of range: none
};

struct Vertex {  // 4 bytes in VERTEXES
  int16_t x = 0;
  int16_t y = 0;
};

struct Sector {  // 26 bytes in SECTORS
  int16_t floorHeight = 0;
  int16_t ceilingHeight = 0;
  char floorTexture[8] = {};
  char ceilingTexture[8] = {};
  int16_t lightLevel = 0;
  int16_t type = 0;
  int16_t tag = 0;
};

// Record sizes in the WAD entries.
inline constexpr int kThingBytes = kLevelParts[kThingsPart].recordBytes;
inline constexpr int kLineDefBytes = kLevelParts[kLineDefsPart].recordBytes;
inline constexpr int kSideDefBytes = kLevelParts[kSideDefsPart].recordBytes;
inline constexpr int kVertexBytes = kLevelParts[kVertexesPart].recordBytes;
inline constexpr int kSectorBytes = kLevelParts[kSectorsPart].recordBytes;

struct LevelData {
  std::vector<Thing> thingArray;
  std::vector<LineDef> lineDefArray;
  std::vector<SideDef> sideDefArray;
  std::vector<Vertex> vertexArray;
  std::vector<Sector> sectorArray;

  int16_t thingCount() const { return static_cast<int16_t>(thingArray.size()); }
  int16_t lineDefCount() const { return static_cast<int16_t>(lineDefArray.size()); }
  int16_t sideDefCount() const { return static_cast<int16_t>(sideDefArray.size()); }
  int16_t vertexCount() const { return static_cast<int16_t>(vertexArray.size()); }
  int16_t sectorCount() const { return static_cast<int16_t>(sectorArray.size()); }

  // Bounds of the vertices; keep their last values when a level has no used vertex.
  int16_t boundMinX = 0;
  int16_t boundMaxX = 0;
  int16_t boundMinY = 0;
  int16_t boundMaxY = 0;

  DirIndex levelEntry = kNoEntry;  // the level's marker in the master directory
  bool levelChanged = false;       // any change since loading or saving
  bool mapChanged = false;         // the saved nodes, REJECT and BLOCKMAP are out of date
  // A Sector was removed, or taken back or again by undo, since the level's entries were
  // read: a REJECT read with them may give its rows to other Sectors now, even at its size.
  bool sectorsRenumbered = false;
};

// The program-wide level store; its writers are in level/store.h, its loading in
// formats/load.h.
extern LevelData levelData;

// References read from a file may point nowhere; these treat an out-of-range number
// exactly like a negative one, in the given level or in the store.
inline bool ValidSideDef(const LevelData& level, int16_t n) { return n >= 0 && n < level.sideDefCount(); }
inline bool ValidSector(const LevelData& level, int16_t n) { return n >= 0 && n < level.sectorCount(); }
inline bool ValidVertex(const LevelData& level, int16_t n) { return n >= 0 && n < level.vertexCount(); }
inline bool ValidSideDef(int16_t n) { return ValidSideDef(levelData, n); }
inline bool ValidSector(int16_t n) { return ValidSector(levelData, n); }
inline bool ValidVertex(int16_t n) { return ValidVertex(levelData, n); }
// The Sector a SideDef faces, or -1 when the SideDef or its Sector number points nowhere.
inline int16_t SectorOfSide(const LevelData& level, int16_t sideDef) {
  if (!ValidSideDef(level, sideDef)) return -1;
  const int16_t sector = level.sideDefArray[size_t(sideDef)].sector;
  return ValidSector(level, sector) ? sector : -1;
}
inline int16_t SectorOfSide(int16_t sideDef) { return SectorOfSide(levelData, sideDef); }
// The two ends of LineDef n, or false (start and end untouched) when it or one of its
// vertices points nowhere.
inline bool LineDefEnds(const LevelData& level, int16_t n, Vertex& start, Vertex& end) {
  if (n < 0 || n >= level.lineDefCount()) return false;
  const LineDef& line = level.lineDefArray[size_t(n)];
  if (!ValidVertex(level, line.startVertex) || !ValidVertex(level, line.endVertex)) return false;
  start = level.vertexArray[size_t(line.startVertex)];
  end = level.vertexArray[size_t(line.endVertex)];
  return true;
}
inline bool LineDefEnds(int16_t n, Vertex& start, Vertex& end) { return LineDefEnds(levelData, n, start, end); }
