// Working indexes of the vertex clean-up, so that each pass looks only at the few vertices
// or LineDefs that can matter instead of at all of them for every moved vertex.
#pragma once

#include <cstdint>
#include <vector>

#include "level/level.h"

// The vertices of levelData by place, to find the vertices lying on one point; kept in step
// with deletions through Forget.
struct VertexPlaces {
  struct Entry {
    uint32_t place;  // x in the high half, y in the low half
    int16_t vertex;
  };
  std::vector<Entry> entries;  // by place, then by number

  VertexPlaces();
  // The lowest-numbered vertex other than v on v's place, or -1.
  int16_t FirstOtherAt(int16_t v) const;
  // Vertex v (still in levelData) is about to be deleted: it goes, later numbers move down.
  void Forget(int16_t v);
};

// The LineDefs of levelData (both ends valid) sorted into square cells of the map by their
// bounding boxes, so that the LineDefs that may pass through a point are those of its cell.
struct LineDefCells {
  int32_t minX = 0, minY = 0;
  int shift = 7;  // cells of 1 << shift map units
  int32_t columns = 0, rows = 0;
  std::vector<std::vector<int16_t>> cells;  // ascending LineDef numbers
  std::vector<int16_t> none;

  LineDefCells();
  // The LineDefs whose box may hold p, ascending; empty outside every box.
  std::vector<int16_t>& At(const Vertex& p);
  // A LineDef appended since, whose box lies inside the boxes seen so far.
  void Add(int16_t lineDef);
};

// Groups of two or more LineDefs of levelData that join the same two vertices, in either
// direction; kept in step with deletions through Forget.
struct SameEnds {
  std::vector<int32_t> groupOf;             // by LineDef number; -1 when alone
  std::vector<std::vector<int16_t>> groups;  // ascending LineDef numbers

  SameEnds();
  // The group of LineDef i, or nullptr when no other LineDef joins its vertices.
  std::vector<int16_t>* Of(int16_t i);
  // LineDef j was deleted: it leaves its group and later numbers move down by one.
  void Forget(int16_t j);
};
