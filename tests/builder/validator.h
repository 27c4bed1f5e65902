// A structural validator of rebuilt levels, independent of the builder's code: it reads the
// entries of a saved patch WAD and checks the properties every correct build has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/level.h"

// The records of a saved level, as read from its patch WAD.
struct SavedSeg {
  int16_t startVertex, endVertex;
  uint16_t angle;
  int16_t lineDef, side, offset;
};
struct SavedSSector {
  int16_t segCount, firstSeg;
};
struct SavedNode {
  int16_t x, y, dx, dy;
  int16_t box[2][4];  // [right, left][maxY, minY, minX, maxX], as in the file
  uint16_t child[2];  // [right, left]
};
struct SavedLevel {
  std::vector<LineDef> lineDefs;
  int32_t sideDefCount = 0;
  std::vector<int16_t> sideDefSectors;  // the sector of each SideDef
  int32_t sectorCount = 0;
  std::vector<Vertex> vertices;  // the level's own, then the split vertices
  std::vector<SavedSeg> segs;
  std::vector<SavedSSector> ssectors;
  std::vector<SavedNode> nodes;
  std::vector<uint8_t> reject;
  std::vector<uint8_t> blockmap;
  std::vector<std::string> problems;  // entries missing or of a size no record count fits
};

// Reads the level of a patch WAD written by the saver (its first 11 entries).
SavedLevel ReadSavedLevel(const std::vector<uint8_t>& file);

// Every way in which the saved level breaks the structure of a build or strays from the
// map's geometry (seg vertices on wrong sides, sub-sectors not convex or segs off their
// LineDefs by more than kGeometryTolerance, sampled points in another sector); at most
// `limit` problems, each one line; empty when it is sound.
std::vector<std::string> ValidateSavedLevel(const SavedLevel& level, size_t limit = 20);
// ValidateSavedLevel for a map that may have crossing LineDefs (a vertex dragged across
// other lines): where lines cross, the sector of a point is not defined, so the sampled
// points' sectors are left out; every other check of the build stays.
std::vector<std::string> ValidateTangledLevel(const SavedLevel& level);

// Map units a build may stray from the exact geometry: cut points are truncated and segs
// cut within 7 units of an end are left whole.
inline constexpr double kGeometryTolerance = 10.0;

// How far a build strays from the map's geometry, measured with the validator's own
// geometry on the saved entries alone (so any builder's output can be measured).
struct GeometryFigures {
  bool treeBroken = false;      // the nodes cannot be walked from the root; nothing measured
  double worstWrongSide = 0;    // units a seg vertex lies on the wrong side of a node above it
  double worstConcavity = 0;    // units a seg vertex lies behind the line of a seg of its sub-sector
  double worstDrift = 0;        // units a seg vertex lies off the line of its LineDef
  int samples = 0;              // points inside the map, beyond the tolerance of every LineDef
  int wrongSector = 0;          // those the walk of the tree puts in another sector than a ray cast
  std::vector<std::string> details;  // the first cases past the tolerance
};
// Measures `samples` points (drawn the same way on every run) and every seg and sub-sector.
GeometryFigures MeasureGeometry(const SavedLevel& level, int samples = 2000, size_t detailLimit = 5);
