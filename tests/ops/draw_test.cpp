// Drawings on small levels built in code: each result judged by the tests' own geometry
// (what lies beside every side, no LineDefs crossing), the closure check and a save with the
// rebuild through the structural validator; refusals leave the level byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/store.h"
#include "map/settings.h"
#include "ops/draw.h"
#include "tests/builder/levels.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/ops/draw_fixtures.h"
#include "tests/ops/sectorops_fixtures.h"

namespace {

// A place and what must lie there: a digit is that Sector of the level; letters stand for
// Sectors, the same letter for one Sector, different letters and digits for different ones;
// '-' for no Sector at all.
struct Probe {
  double x, y;
  char what;
};

struct DrawCase {
  const char* situation;
  void (*make)();
  std::vector<std::pair<int, int>> points;
  bool closed;
  int lineDefs;  // in the level afterwards
  int sectors;
  std::vector<Probe> probes;
};

void Empty() { ClearLevel(); }

// The room (0,0)-(256,256) with a square pillar (16,176)-(40,200) standing in it.
void RoomWithPillar() {
  ClearLevel();
  AddSector();
  AddRoom({{0, 0}, {0, 256}, {256, 256}, {256, 0}});
  AddRoom({{16, 176}, {40, 176}, {40, 200}, {16, 200}});  // counter-clockwise: faces out
}

// Three LineDefs without sides, (0,0) up, across and down: a room drawn but never closed.
void OpenLoopInSpace() {
  ClearLevel();
  const int16_t a = AddVertex(0, 0), b = AddVertex(0, 128), c = AddVertex(128, 128), d = AddVertex(128, 0);
  for (auto [from, to] : {std::pair{a, b}, {b, c}, {c, d}}) {
    levelData.lineDefArray.push_back(LineDef{from, to, 1, 0, 0, -1, -1});
  }
}

void ExpectProbes(const DrawCase& c) {
  std::map<char, int16_t> letters;
  for (const Probe& probe : c.probes) {
    const std::vector<int16_t> around = SectorsAround(probe.x, probe.y);
    const std::string at = std::string(c.situation) + " at (" + std::to_string(probe.x) + ", " +
                           std::to_string(probe.y) + ")";
    if (probe.what == '-') {
      EXPECT_TRUE(around.empty()) << at;
      continue;
    }
    ASSERT_EQ(around.size(), 1u) << at;
    if (probe.what >= '0' && probe.what <= '9') {
      EXPECT_EQ(around[0], probe.what - '0') << at;
      continue;
    }
    EXPECT_GE(around[0], 0) << at;
    auto [known, fresh] = letters.emplace(probe.what, around[0]);
    EXPECT_EQ(known->second, around[0]) << at << ": the same letter, another Sector";
    for (const Probe& other : c.probes) {
      if (other.what >= '0' && other.what <= '9') {
        EXPECT_NE(around[0], other.what - '0') << at;
      }
    }
    for (auto [letter, sector] : letters) {
      if (letter != probe.what) {
        EXPECT_NE(sector, around[0]) << at << ": " << letter << " and " << probe.what;
      }
    }
  }
}

TEST_F(DrawTest, DrawingsMakeSplitAndCutAsTheGeometrySays) {
  const std::vector<DrawCase> cases = {
      {"a room in space", Empty, {{0, 0}, {0, 128}, {128, 128}, {128, 0}}, true, 4, 1,
       {{64, 64, 'a'}, {200, 64, '-'}, {64, -10, '-'}}},
      {"a room in space drawn counter-clockwise", Empty, {{0, 0}, {128, 0}, {128, 128}, {0, 128}}, true, 4, 1,
       {{64, 64, 'a'}, {-10, 64, '-'}}},
      {"a room inside a room", MakeSquareRoom, {{32, 32}, {32, 96}, {96, 96}, {96, 32}}, true, 8, 2,
       {{64, 64, 'a'}, {16, 16, '0'}, {112, 64, '0'}}},
      {"a cut across", MakeSquareRoom, {{0, 64}, {128, 64}}, false, 7, 2, {{64, 32, 'a'}, {64, 96, 'b'}}},
      {"a cut with three points", MakeSquareRoom, {{0, 32}, {64, 96}, {128, 32}}, false, 8, 2,
       {{64, 16, 'a'}, {64, 112, 'b'}, {8, 64, 'b'}, {120, 64, 'b'}}},
      {"a shape over two Sectors", MakeTwoRooms, {{64, 32}, {64, 96}, {192, 96}, {192, 32}}, true, 15, 4,
       {{32, 64, '0'}, {96, 64, 'a'}, {160, 64, 'b'}, {224, 64, '1'}, {96, 16, '0'}, {160, 112, '1'}}},
      {"a line onto an existing wall", MakeSquareRoom, {{0, 32}, {0, 96}}, false, 6, 1, {{64, 64, '0'}}},
      {"a room beside a room, ending on its wall", MakeSquareRoom, {{128, 32}, {192, 32}, {192, 96}, {128, 96}}, false,
       9, 2, {{160, 64, 'a'}, {64, 64, '0'}, {160, 8, '-'}}},
      {"a path from a wall back to the same wall", MakeSquareRoom, {{0, 32}, {64, 64}, {0, 96}}, false, 8, 2,
       {{16, 64, 'a'}, {96, 64, '0'}, {8, 16, '0'}}},
      {"a line left open inside a room", MakeSquareRoom, {{0, 64}, {64, 64}}, false, 6, 1,
       {{64, 100, '0'}, {32, 32, '0'}}},
      {"a shape round a room", MakeSquareRoom, {{-64, -64}, {-64, 192}, {192, 192}, {192, -64}}, true, 8, 2,
       {{64, 64, '0'}, {-32, 64, 'a'}, {300, 0, '-'}}},
      {"a corner with a pillar cut off", RoomWithPillar, {{0, 128}, {128, 256}}, false, 11, 2,
       {{8, 200, 'a'}, {28, 188, '-'}, {200, 50, 'b'}}},
      {"lines in space closed into a loop", OpenLoopInSpace, {{128, 0}, {0, 0}}, false, 4, 1,
       {{64, 64, 'a'}, {-10, 64, '-'}}},
      {"a line through a corner and along a wall", MakeSquareRoom, {{-64, -64}, {0, 0}, {0, 64}}, false, 6, 1,
       {{64, 64, '0'}, {-32, -16, '-'}}},
      {"a room drawn over a room's corner from outside", MakeSquareRoom,
       {{96, 96}, {96, 192}, {192, 192}, {192, 96}}, true, 12, 3,
       {{112, 112, 'a'}, {160, 160, 'b'}, {64, 64, '0'}, {160, 64, '-'}}},
  };
  for (const DrawCase& c : cases) {
    c.make();
    FitLevelBounds();
    ClearChangeFlags(levelData);
    const int16_t sectorsBefore = levelData.sectorCount();
    const DrawOutcome outcome = DrawIntoLevel(Points(c.points), c.closed);
    ASSERT_TRUE(outcome.drawn) << c.situation << ": " << outcome.refusal;
    EXPECT_EQ(outcome.refusal, "") << c.situation;
    EXPECT_EQ(levelData.lineDefCount(), c.lineDefs) << c.situation;
    EXPECT_EQ(levelData.sectorCount(), c.sectors) << c.situation;
    EXPECT_EQ(outcome.sectors, c.sectors - sectorsBefore) << c.situation;
    EXPECT_TRUE(levelData.levelChanged && levelData.mapChanged) << c.situation;
    EXPECT_TRUE(ReferencesSound()) << c.situation;
    ExpectProbes(c);
    EXPECT_EQ(SidesAstray(), std::set<std::string>{}) << c.situation;
    EXPECT_EQ(LinesMeeting(), std::set<std::string>{}) << c.situation;
    EXPECT_EQ(ClosureReports(), std::set<std::string>{}) << c.situation;
    const std::vector<std::string> problems = SavedProblems();
    EXPECT_TRUE(problems.empty()) << c.situation << ": " << problems.front();
  }
}

TEST_F(DrawTest, NewSectorsAndWallsTakeTheDefaultsAndTheSectorTheyCut) {
  mapSettings.floorheight = 16;
  mapSettings.ceilheight = 144;
  // In space: the defaults of the preferences, one-sided walls with the wall texture.
  ClearLevel();
  ASSERT_TRUE(DrawIntoLevel(Points({{0, 0}, {0, 128}, {128, 128}, {128, 0}}), true).drawn);
  ASSERT_EQ(levelData.sectorCount(), 1);
  EXPECT_EQ(levelData.sectorArray[0].floorHeight, 16);
  EXPECT_EQ(levelData.sectorArray[0].ceilingHeight, 144);
  EXPECT_EQ(Name(levelData.sectorArray[0].floorTexture), mapSettings.floortexture);
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    EXPECT_EQ(line.secondSideDef, -1);
    EXPECT_EQ(line.flags & 1, 1) << "impassable";
    EXPECT_EQ(Name(levelData.sideDefArray[line.firstSideDef].normalTexture), mapSettings.walltexture);
  }
  // Inside a Sector: a copy of it, two-sided walls with the default upper and lower textures.
  MakeSquareRoom();
  levelData.sectorArray[0].lightLevel = 99;
  levelData.sectorArray[0].tag = 7;
  ASSERT_TRUE(DrawIntoLevel(Points({{32, 32}, {32, 96}, {96, 96}, {96, 32}}), true).drawn);
  ASSERT_EQ(levelData.sectorCount(), 2);
  EXPECT_EQ(levelData.sectorArray[1].lightLevel, 99);
  EXPECT_EQ(levelData.sectorArray[1].tag, 7);
  for (int16_t i = 4; i < 8; ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    EXPECT_EQ(line.flags, 4) << "two-sided";
    for (int16_t side : {line.firstSideDef, line.secondSideDef}) {
      EXPECT_EQ(Name(levelData.sideDefArray[side].upperTexture), mapSettings.uppertexture);
      EXPECT_EQ(Name(levelData.sideDefArray[side].normalTexture), "-");
      EXPECT_EQ(Name(levelData.sideDefArray[side].lowerTexture), mapSettings.lowertexture);
    }
  }
  // A wall that gains a second side: passable, its wall texture above and below.
  MakeSquareRoom();
  SetTextures(2, "-", "BRICK", "-");  // the east wall
  ASSERT_TRUE(DrawIntoLevel(Points({{128, 0}, {256, 0}, {256, 128}, {128, 128}}), false).drawn);
  const LineDef& east = levelData.lineDefArray[2];
  EXPECT_EQ(east.flags & 5, 4);
  EXPECT_EQ(Name(levelData.sideDefArray[east.firstSideDef].upperTexture), "BRICK");
  EXPECT_EQ(Name(levelData.sideDefArray[east.firstSideDef].normalTexture), "-");
  EXPECT_EQ(Name(levelData.sideDefArray[east.firstSideDef].lowerTexture), "BRICK");
  EXPECT_EQ(SidesAstray(), std::set<std::string>{});
}

TEST_F(DrawTest, SideDefsSharedWithOtherLineDefsAreCopiedBeforeTheyMove) {
  MakeSquareRoom();
  // All four walls use one SideDef, as packed levels do.
  for (LineDef& line : levelData.lineDefArray) line.firstSideDef = 0;
  levelData.sideDefArray.resize(1);
  ASSERT_TRUE(DrawIntoLevel(Points({{0, 64}, {64, 128}}), false).drawn);
  EXPECT_EQ(SidesAstray(), std::set<std::string>{});
  EXPECT_EQ(levelData.sectorCount(), 2);
}

struct Refusal {
  const char* situation;
  void (*make)();
  std::vector<std::pair<int, int>> points;
  bool closed;
};

// Vertex 4 lies where vertex 0 does, with a LineDef of its own going off to the south-west.
void SquareWithSecondVertexOnCorner() {
  MakeSquareRoom();
  const int16_t twin = AddVertex(0, 0), far = AddVertex(-64, -64);
  levelData.lineDefArray.push_back(LineDef{far, twin, 1, 0, 0, -1, -1});
}

// The square room with the vertex array full (the spare vertices used by nothing).
void SquareWithFullVertexArray() {
  MakeSquareRoom();
  levelData.vertexArray.resize(size_t(kMaxLevelRecords), Vertex{-1000, -1000});
}

TEST_F(DrawTest, RefusedDrawingsLeaveTheLevelAsItWas) {
  const std::vector<Refusal> cases = {
      {"a closed path that crosses itself", MakeSquareRoom, {{16, 16}, {112, 112}, {112, 16}, {16, 112}}, true},
      {"an open path that comes back onto its first line", MakeSquareRoom,
       {{16, 16}, {16, 112}, {64, 112}, {64, 64}, {16, 64}}, false},
      {"a path that turns back on itself", MakeSquareRoom, {{16, 16}, {112, 16}, {64, 16}}, false},
      {"a shape of two points", MakeSquareRoom, {{16, 16}, {64, 64}}, true},
      {"one point", Empty, {{16, 16}}, false},
      {"a line through two vertices at one place", SquareWithSecondVertexOnCorner, {{-64, 64}, {64, -64}}, false},
      {"a room past the 16-bit limit of vertices", SquareWithFullVertexArray,
       {{200, 0}, {200, 64}, {264, 64}, {264, 0}}, true},
  };
  for (const Refusal& c : cases) {
    c.make();
    FitLevelBounds();
    for (bool flags : {false, true}) {
      levelData.levelChanged = levelData.mapChanged = flags;
      const std::string before = LevelBytes();
      const DrawOutcome outcome = DrawIntoLevel(Points(c.points), c.closed);
      EXPECT_FALSE(outcome.drawn) << c.situation;
      EXPECT_NE(outcome.refusal, "") << c.situation;
      EXPECT_EQ(LevelBytes(), before) << c.situation;
    }
  }
}

TEST_F(DrawTest, ShapesHaveTheirCornersWhereTheDragPutThem) {
  EXPECT_EQ(RectanglePoints({0, 0}, {64, 32}).size(), 4u);
  EXPECT_TRUE(RectanglePoints({0, 0}, {0, 32}).empty());
  const std::vector<DrawPoint> hexagon = RegularPolygonPoints({0, 0}, {100, 0}, 6);
  ASSERT_EQ(hexagon.size(), 6u);
  EXPECT_EQ(hexagon[0], (DrawPoint{100, 0}));
  for (const DrawPoint& p : hexagon) EXPECT_NEAR(std::hypot(p.x, p.y), 100, 0.8);
  EXPECT_TRUE(RegularPolygonPoints({0, 0}, {0, 0}, 6).empty());
  EXPECT_TRUE(RegularPolygonPoints({32000, 0}, {32000, 1000}, 6).empty()) << "a corner past the map's edge";
  const std::vector<DrawPoint> ellipse = EllipsePoints({-100, -50}, {100, 50}, 16);
  ASSERT_EQ(ellipse.size(), 16u);
  for (const DrawPoint& p : ellipse) {
    EXPECT_NEAR(double(p.x) * p.x / 10000 + double(p.y) * p.y / 2500, 1, 0.03);
  }
  // Drawn into space, each shape is a Sector whose walls face in.
  for (const std::vector<DrawPoint>& shape : {hexagon, ellipse}) {
    ClearLevel();
    ASSERT_TRUE(DrawIntoLevel(shape, true).drawn);
    EXPECT_EQ(SectorsAround(0.5, 0.5), std::vector<int16_t>{0});
    EXPECT_EQ(SidesAstray(), std::set<std::string>{});
  }
}

}  // namespace
