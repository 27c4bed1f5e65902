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

// Every way in which the saved level breaks the structure of a build (at most `limit`
// problems, each one line); empty when it is sound. Loads the level's LineDefs and own
// vertices into levelData for LineDefTouchesBox.
std::vector<std::string> ValidateSavedLevel(const SavedLevel& level, size_t limit = 20);
