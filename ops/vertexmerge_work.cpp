// The place index of vertices, the cells of LineDefs and the groups of LineDefs sharing
// their ends, used by the vertex clean-up.
#include "ops/vertexmerge_work.h"

#include <algorithm>

namespace {

// No more cells than this across or down: long, wide maps get larger cells instead.
constexpr int32_t kMaxCellsAcross = 128;

// Going through uint16_t keeps a negative y from sign-extending into the x half: (-1, 2) gives
// 0xFFFF0002. Two keys are equal exactly when both coordinates are.
uint32_t PlaceOf(const Vertex& v) { return (uint32_t(uint16_t(v.x)) << 16) | uint16_t(v.y); }

// The tie on the vertex number makes the order total, so a binary search can land on one exact
// entry.
bool LessEntry(const VertexPlaces::Entry& a, const VertexPlaces::Entry& b) {
  return a.place != b.place ? a.place < b.place : a.vertex < b.vertex;
}

bool HasBothEnds(const LineDef& line) { return ValidVertex(line.startVertex) && ValidVertex(line.endVertex); }

}  // namespace

VertexPlaces::VertexPlaces() {
  entries.reserve(levelData.vertexArray.size());
  for (int16_t v = 0; v < levelData.vertexCount(); ++v) entries.push_back({PlaceOf(levelData.vertexArray[v]), v});
  std::sort(entries.begin(), entries.end(), LessEntry);
}

int16_t VertexPlaces::FirstOtherAt(int16_t v) const {
  const uint32_t place = PlaceOf(levelData.vertexArray[v]);
  // INT16_MIN sorts before every vertex number, so the search stops at the first, lowest-numbered
  // entry of this place.
  auto at = std::lower_bound(entries.begin(), entries.end(), Entry{place, INT16_MIN}, LessEntry);
  for (; at != entries.end() && at->place == place; ++at) {
    if (at->vertex != v) return at->vertex;
  }
  return -1;
}

// Must run before the deletion, because the sort key is read from v's coordinates in levelData.
void VertexPlaces::Forget(int16_t v) {
  const Entry gone{PlaceOf(levelData.vertexArray[v]), v};
  auto at = std::lower_bound(entries.begin(), entries.end(), gone, LessEntry);
  if (at != entries.end() && at->place == gone.place && at->vertex == v) entries.erase(at);
  // Lowering every number above v keeps their relative order, so the entries stay sorted without
  // another sort.
  for (Entry& entry : entries) {
    if (entry.vertex > v) --entry.vertex;
  }
}

// Takes the box around all valid LineDef ends, then doubles the cell size until neither direction
// needs more than 128 cells. A width of 20000 gives 157 columns at shift 7, so shift 8 is used,
// with 79.
LineDefCells::LineDefCells() {
  int32_t maxX = INT32_MIN, maxY = INT32_MIN;
  minX = minY = INT32_MAX;
  for (const LineDef& line : levelData.lineDefArray) {
    if (!HasBothEnds(line)) continue;
    for (int16_t v : {line.startVertex, line.endVertex}) {
      const Vertex& p = levelData.vertexArray[v];
      minX = std::min<int32_t>(minX, p.x);
      maxX = std::max<int32_t>(maxX, p.x);
      minY = std::min<int32_t>(minY, p.y);
      maxY = std::max<int32_t>(maxY, p.y);
    }
  }
  if (maxX < minX) return;  // no LineDef: no cells
  while (((maxX - minX) >> shift) + 1 > kMaxCellsAcross || ((maxY - minY) >> shift) + 1 > kMaxCellsAcross) ++shift;
  columns = ((maxX - minX) >> shift) + 1;
  rows = ((maxY - minY) >> shift) + 1;
  cells.resize(size_t(columns) * size_t(rows));
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) Add(i);
}

// The reference stays good while Add runs, since the grid is never resized after construction; the
// list itself may grow, so walk it by index.
std::vector<int16_t>& LineDefCells::At(const Vertex& p) {
  if (cells.empty() || p.x < minX || p.y < minY) return none;
  int32_t column = (int32_t(p.x) - minX) >> shift, row = (int32_t(p.y) - minY) >> shift;
  if (column >= columns || row >= rows) return none;
  return cells[size_t(row) * size_t(columns) + size_t(column)];
}

// Enters the LineDef in every cell its bounding box overlaps, even those it does not cross, so
// candidates still need an exact test. Appended LineDefs have the highest number, which keeps each
// list ascending.
void LineDefCells::Add(int16_t lineDef) {
  const LineDef& line = levelData.lineDefArray[lineDef];
  if (cells.empty() || !HasBothEnds(line)) return;
  const Vertex& s = levelData.vertexArray[line.startVertex];
  const Vertex& e = levelData.vertexArray[line.endVertex];
  auto column = [this](int32_t x) { return std::clamp((x - minX) >> shift, 0, columns - 1); };
  auto row = [this](int32_t y) { return std::clamp((y - minY) >> shift, 0, rows - 1); };
  for (int32_t r = row(std::min(s.y, e.y)); r <= row(std::max(s.y, e.y)); ++r) {
    for (int32_t c = column(std::min(s.x, e.x)); c <= column(std::max(s.x, e.x)); ++c) {
      cells[size_t(r) * size_t(columns) + size_t(c)].push_back(lineDef);
    }
  }
}

SameEnds::SameEnds() : groupOf(levelData.lineDefArray.size(), -1) {
  std::vector<std::pair<uint32_t, int16_t>> byEnds;
  byEnds.reserve(levelData.lineDefArray.size());
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    // Ordering the ends makes direction irrelevant: 3 to 7 and 7 to 3 both get the key 0x00030007.
    int16_t low = std::min(line.startVertex, line.endVertex), high = std::max(line.startVertex, line.endVertex);
    byEnds.push_back({(uint32_t(uint16_t(low)) << 16) | uint16_t(high), i});
  }
  // Pairs compare by key, then by number, so equal keys become neighbours and each group comes out
  // ascending.
  std::sort(byEnds.begin(), byEnds.end());
  for (size_t k = 0; k < byEnds.size();) {
    size_t end = k + 1;
    while (end < byEnds.size() && byEnds[end].first == byEnds[k].first) ++end;
    if (end - k >= 2) {
      groups.emplace_back();
      for (size_t m = k; m < end; ++m) {
        groups.back().push_back(byEnds[m].second);
        groupOf[byEnds[m].second] = static_cast<int32_t>(groups.size() - 1);
      }
    }
    k = end;
  }
}

// The pointer survives Forget, which shrinks groups but never removes one from the outer vector.
std::vector<int16_t>* SameEnds::Of(int16_t i) {
  if (i < 0 || static_cast<size_t>(i) >= groupOf.size() || groupOf[i] < 0) return nullptr;
  return &groups[groupOf[i]];
}

void SameEnds::Forget(int16_t j) {
  if (j < 0 || static_cast<size_t>(j) >= groupOf.size()) return;
  if (groupOf[j] >= 0) {
    std::vector<int16_t>& group = groups[groupOf[j]];
    group.erase(std::remove(group.begin(), group.end(), j), group.end());
  }
  // Closes the gap so that the later LineDefs' slots match their new numbers; j's group has to be
  // looked up before this.
  groupOf.erase(groupOf.begin() + j);
  for (std::vector<int16_t>& group : groups) {
    for (int16_t& member : group) {
      if (member > j) --member;
    }
  }
}
