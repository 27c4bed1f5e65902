// The REJECT built from lines of sight, checked with geometry of the test's own: points
// drawn at random in the level, their Sectors found by a ray of their own, and every
// straight segment between two of them that crosses no wall and no closed opening must join
// a pair of Sectors the REJECT leaves unmarked. Levels drawn as character maps (rooms,
// walls, a window, doors closed and open, a corridor round corners) and Freedoom's levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "nodes/blockmap.h"
#include "tests/builder/levels.h"
#include "level/store.h"
#include "tests/support/peers.h"

namespace {

// ---- Levels drawn as character maps ---------------------------------------------------------

// A Sector of a drawn level: its letter, heights and what may move it.
struct DrawnSector {
  char letter;
  int16_t floor = 0;
  int16_t ceiling = 128;
  int16_t tag = 0;
  bool door = false;  // its edges to other Sectors are doors worked by hand (type 1), it behind them
};

constexpr int kCell = 64;

// Builds levelData from rows of letters (the first row at the top), one 64-unit cell each;
// '.' is solid. Edges between cells of two Sectors become two-sided LineDefs, edges between
// a Sector and solid rock walls facing the Sector. Returns the Sector number of each letter.
std::map<char, int16_t> DrawLevel(const std::vector<std::string>& rows, const std::vector<DrawnSector>& sectors) {
  ClearLevel();
  std::map<char, int16_t> number;
  std::map<char, DrawnSector> byLetter;
  for (const DrawnSector& drawn : sectors) {
    number[drawn.letter] = AddSector();
    Sector& sector = levelData.sectorArray.back();
    sector.floorHeight = drawn.floor;
    sector.ceilingHeight = drawn.ceiling;
    sector.tag = drawn.tag;
    byLetter[drawn.letter] = drawn;
  }
  std::map<std::pair<int, int>, int16_t> vertices;
  auto vertex = [&](int x, int y) {
    auto found = vertices.find({x, y});
    if (found != vertices.end()) return found->second;
    return vertices[{x, y}] = AddVertex(x, y);
  };
  const int height = static_cast<int>(rows.size());
  auto at = [&](int column, int row) -> char {
    if (row < 0 || row >= height || column < 0 || column >= static_cast<int>(rows[row].size())) return '.';
    return rows[row][column];
  };
  // An edge from (x1, y1) to (x2, y2) with `right` on its right and `left` on its left.
  auto edge = [&](int x1, int y1, int x2, int y2, char right, char left) {
    if (right == left) return;
    if (right == '.') {
      std::swap(x1, x2);
      std::swap(y1, y2);
      std::swap(right, left);
    }
    if (left == '.') {
      AddWall(vertex(x1, y1), vertex(x2, y2), number.at(right));
      return;
    }
    // A door's edge is worked by hand, with the door behind it.
    if (byLetter.at(right).door) {
      std::swap(x1, x2);
      std::swap(y1, y2);
      std::swap(right, left);
    }
    const int16_t line = AddTwoSidedLine(vertex(x1, y1), vertex(x2, y2), number.at(right), number.at(left));
    if (byLetter.at(left).door) levelData.lineDefArray[line].type = 1;
  };
  for (int row = 0; row <= height; ++row) {
    for (int column = 0; column <= static_cast<int>(rows[std::min(row, height - 1)].size()); ++column) {
      const int x = column * kCell, y = (height - row) * kCell;
      // The edge above cell (column, row), going east: the cell below it is on its right.
      edge(x, y, x + kCell, y, at(column, row), at(column, row - 1));
      // The edge left of the cell, going north: the cell on its right is the cell itself.
      edge(x, y - kCell, x, y, at(column, row), at(column - 1, row));
    }
  }
  RecomputeBounds(levelData);
  return number;
}

// ---- The test's own geometry ----------------------------------------------------------------

struct P {
  double x, y;
};

double Cross(P a, P b, P p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

P VertexAt(int16_t n) { return P{double(levelData.vertexArray[n].x), double(levelData.vertexArray[n].y)}; }

int16_t SideSector(int16_t sideDef) {
  if (sideDef < 0 || sideDef >= levelData.sideDefCount()) return -1;
  const int16_t sector = levelData.sideDefArray[sideDef].sector;
  return sector >= 0 && sector < levelData.sectorCount() ? sector : -1;
}

// The Sector holding p: the side facing it of the nearest LineDef a ray towards +x meets.
// Points never share a coordinate with a vertex (they lie off the whole-unit grid).
int16_t SectorAt(P p) {
  double nearest = 1e300;
  int16_t sector = -1;
  for (const LineDef& line : levelData.lineDefArray) {
    const P a = VertexAt(line.startVertex), b = VertexAt(line.endVertex);
    if ((a.y > p.y) == (b.y > p.y)) continue;
    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x <= p.x || x >= nearest) continue;
    nearest = x;
    sector = SideSector(Cross(a, b, p) < 0 ? line.firstSideDef : line.secondSideDef);
  }
  return sector;
}

// Whether the segment from p to q crosses, or passes within a unit of, a LineDef that stops
// sight: one side only, or an opening whose highest floor reaches its lowest ceiling.
bool Blocked(P p, P q) {
  const double minX = std::min(p.x, q.x) - 1, maxX = std::max(p.x, q.x) + 1;
  const double minY = std::min(p.y, q.y) - 1, maxY = std::max(p.y, q.y) + 1;
  for (const LineDef& line : levelData.lineDefArray) {
    const P a = VertexAt(line.startVertex), b = VertexAt(line.endVertex);
    if (std::max(a.x, b.x) < minX || std::min(a.x, b.x) > maxX || std::max(a.y, b.y) < minY ||
        std::min(a.y, b.y) > maxY) {
      continue;
    }
    const int16_t front = SideSector(line.firstSideDef), back = SideSector(line.secondSideDef);
    bool stops = front < 0 || back < 0;
    if (!stops) {
      const Sector& f = levelData.sectorArray[front];
      const Sector& g = levelData.sectorArray[back];
      stops = std::max(f.floorHeight, g.floorHeight) >= std::min(f.ceilingHeight, g.ceilingHeight);
    }
    if (!stops) continue;
    const double lineLength = std::hypot(b.x - a.x, b.y - a.y);
    const double segLength = std::hypot(q.x - p.x, q.y - p.y);
    const double dp = Cross(a, b, p) / lineLength, dq = Cross(a, b, q) / lineLength;
    const double da = Cross(p, q, a) / segLength, db = Cross(p, q, b) / segLength;
    if (((dp > -1 && dq < 1) || (dp < 1 && dq > -1)) && ((da > -1 && db < 1) || (da < 1 && db > -1))) return true;
  }
  return false;
}

bool Rejected(const std::vector<uint8_t>& reject, int a, int b) {
  const int64_t bit = int64_t{a} * levelData.sectorCount() + b;
  return (reject[static_cast<size_t>(bit >> 3)] >> (bit & 7)) & 1;
}

// A small deterministic generator.
struct Draw {
  uint64_t state;
  double Unit() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  }
};

// A point off the whole-unit grid inside the level's bounds.
P RandomPoint(Draw& draw) {
  const double x = levelData.boundMinX + draw.Unit() * (levelData.boundMaxX - levelData.boundMinX);
  const double y = levelData.boundMinY + draw.Unit() * (levelData.boundMaxY - levelData.boundMinY);
  return P{std::floor(x) + 0.37, std::floor(y) + 0.61};
}

// Draws `pairs` segments (the second end within `reach` of the first, or anywhere when 0);
// every unblocked one between two Sectors must join an unmarked pair. Returns how many
// unblocked segments joined two different Sectors.
int CheckSegments(const std::vector<uint8_t>& reject, int pairs, double reach, uint64_t seed) {
  Draw draw{seed};
  int checked = 0;
  for (int i = 0; i < pairs; ++i) {
    const P p = RandomPoint(draw);
    P q = RandomPoint(draw);
    if (reach > 0) {
      const double angle = draw.Unit() * 2 * M_PI, distance = draw.Unit() * reach;
      q = P{std::floor(p.x + distance * std::cos(angle)) + 0.37, std::floor(p.y + distance * std::sin(angle)) + 0.61};
    }
    const int16_t a = SectorAt(p), b = SectorAt(q);
    if (a < 0 || b < 0 || a == b) continue;
    if (!Rejected(reject, a, b) && !Rejected(reject, b, a)) {
      if (!Blocked(p, q)) ++checked;
      continue;
    }
    EXPECT_TRUE(Blocked(p, q)) << "Sectors " << a << " and " << b << " see each other from (" << p.x << ", " << p.y
                               << ") to (" << q.x << ", " << q.y << ") yet are marked";
    if (!Blocked(p, q)) ++checked;
  }
  return checked;
}

// ---- Made levels ----------------------------------------------------------------------------

struct MadeCase {
  const char* what;
  std::vector<std::string> rows;
  std::vector<DrawnSector> sectors;
  // Letter pairs the REJECT must mark, and pairs it must leave unmarked.
  std::vector<std::pair<char, char>> marked;
  std::vector<std::pair<char, char>> unmarked;
};

TEST(SightReject, MadeLevelsMarkOnlyPairsWithoutALineOfSight) {
  const std::vector<MadeCase> cases = {
      {"a wall between two rooms",
       {"AAAA.BBBB",
        "AAAA.BBBB",
        "AAAA.BBBB"},
       {{'A'}, {'B'}},
       {{'A', 'B'}},
       {}},
      {"a window: a Sector with a raised floor and a lowered ceiling",
       {"AAAA.BBBB",
        "AAAAWBBBB",
        "AAAA.BBBB"},
       {{'A'}, {'B'}, {'W', 48, 96}},
       {},
       {{'A', 'B'}, {'A', 'W'}, {'W', 'B'}}},
      {"a door closed, worked by hand",
       {"AAAA.BBBB",
        "AAAADBBBB",
        "AAAA.BBBB"},
       {{'A'}, {'B'}, {'D', 0, 0, 0, true}},
       {},
       {{'A', 'B'}}},
      {"a door closed, tagged (a switch elsewhere may open it)",
       {"AAAA.BBBB",
        "AAAADBBBB",
        "AAAA.BBBB"},
       {{'A'}, {'B'}, {'D', 0, 0, 5}},
       {},
       {{'A', 'B'}}},
      {"a closed opening nothing can move",
       {"AAAA.BBBB",
        "AAAADBBBB",
        "AAAA.BBBB"},
       {{'A'}, {'B'}, {'D', 0, 0}},
       {{'A', 'B'}, {'A', 'D'}, {'B', 'D'}},
       {}},
      {"a door open",
       {"AAAA.BBBB",
        "AAAADBBBB",
        "AAAA.BBBB"},
       {{'A'}, {'B'}, {'D', 0, 72, 0, true}},
       {},
       {{'A', 'B'}}},
      {"a corridor round two corners, each arm a Sector of its own",
       {"..........CC",
        "..........CC",
        "..........VV",
        "..........VV",
        "..........VV",
        "..........VV",
        "AAA.......VV",
        "AAAHHHHHHHKK",
        "AAA........."},
       {{'A'}, {'H'}, {'K'}, {'V'}, {'C'}},
       {{'A', 'C'}},
       {{'A', 'H'}, {'A', 'K'}, {'H', 'K'}, {'K', 'V'}, {'K', 'C'}, {'V', 'C'}}},
  };
  for (const MadeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::map<char, int16_t> number = DrawLevel(c.rows, c.sectors);
    const RejectResult result = BuildSightReject(levelData);
    ASSERT_TRUE(result.complete);
    const int16_t sectors = levelData.sectorCount();
    ASSERT_EQ(result.bytes.size(), static_cast<size_t>((sectors * sectors + 7) / 8));
    for (int s = 0; s < sectors; ++s) EXPECT_FALSE(Rejected(result.bytes, s, s));
    for (auto [a, b] : c.marked) {
      EXPECT_TRUE(Rejected(result.bytes, number.at(a), number.at(b))) << a << " " << b;
      EXPECT_TRUE(Rejected(result.bytes, number.at(b), number.at(a))) << b << " " << a;
    }
    for (auto [a, b] : c.unmarked) {
      EXPECT_FALSE(Rejected(result.bytes, number.at(a), number.at(b))) << a << " " << b;
      EXPECT_FALSE(Rejected(result.bytes, number.at(b), number.at(a))) << b << " " << a;
    }
    int64_t marked = 0;
    for (int a = 0; a < sectors; ++a) {
      for (int b = 0; b < sectors; ++b) marked += Rejected(result.bytes, a, b);
    }
    EXPECT_EQ(marked, result.rejectedPairs);
    CheckSegments(result.bytes, 3000, 0, 7);
  }
}

TEST(SightReject, EmptyLevelsAndLevelsWithoutOpenings) {
  ClearLevel();
  EXPECT_TRUE(BuildSightReject(levelData).bytes.empty());
  // Three Sectors with no LineDef at all: nothing joins them, every other pair is marked.
  for (int i = 0; i < 3; ++i) AddSector();
  const RejectResult result = BuildSightReject(levelData);
  EXPECT_EQ(result.bytes.size(), 2u);
  EXPECT_EQ(result.rejectedPairs, 6);
}

// ---- Freedoom's levels ----------------------------------------------------------------------

// Every level of a Freedoom IWAD: segments near each other and across the level.
void CheckFreedoomWad(const char* file) {
  const std::string path = FreedoomIwad(file);
  if (path.empty()) GTEST_SKIP() << MissingPackage(std::string(file) + " is missing (package freedoom)");
  for (const std::string& name : WadLevelNames(path)) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ReadWadLevel(path, name));
    const RejectResult result = BuildSightReject(levelData);
    const int64_t sectors = levelData.sectorCount();
    EXPECT_GT(result.rejectedPairs, 0);
    EXPECT_LT(result.rejectedPairs, sectors * (sectors - 1));
    const int unblocked = CheckSegments(result.bytes, 1500, 1024, 11) + CheckSegments(result.bytes, 300, 0, 13);
    EXPECT_GT(unblocked, 0);
  }
}

TEST(SightReject, Freedoom1NeverMarksAPairInSight) { CheckFreedoomWad("freedoom1.wad"); }
TEST(SightReject, Freedoom2NeverMarksAPairInSight) { CheckFreedoomWad("freedoom2.wad"); }

}  // namespace
