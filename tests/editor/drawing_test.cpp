// Drawing in the editor loop with the mouse and the keys: a room drawn by clicks and closed on
// its first point, the keys of a drawing, where points land, shapes dragged out, a refusal that
// keeps the points, the information bar's line, the rubber band leaving no trace, and the
// whole drawing one step of undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editor/display.h"
#include "editor/drawing.h"
#include "editor/settings.h"
#include "editor/undo.h"
#include "level/level.h"
#include "platform/keys.h"
#include "tests/builder/levels.h"
#include "tests/editor/loop_fixture.h"
#include "tests/editor/lookup_fixtures.h"
#include "ui/graphics.h"

namespace {

struct DrawingLoopTest : EditorLoopTest {
  // The square room (0,0)-(128,128) seen at scale 1 with the grid of 16, the pointer at its
  // middle; map point (x, y) is at screen point (ScreenXOf(x), ScreenYOf(y)).
  void StartOnSquareRoom() {
    MakeSquareRoom();
    FitLevelBounds();
    editorSettings.zoom = 1;
    Start();
    session.gridStep = 16;
  }
  void Cycles(int cycles) {
    for (int i = 0; i < cycles && !session.leaving; ++i) EditorLoopCycle(session);
  }
  // Runs the script through the loop: enough cycles for each of its lines. Scroll Lock is
  // held, so that the pointer resting at a screen edge before the first mouse line does not
  // scroll the view the points were worked out for.
  void Run(const std::string& script) {
    Script("hold ScrollLock\n" + script);
    Cycles(2 * int(std::count(script.begin(), script.end(), '\n')) + 4);
  }
};

std::string MouseAt(int x, int y) { return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\nidle 1\n"; }
// A left click at map point (x, y), off by (dx, dy) pixels.
std::string ClickAt(int x, int y, int dx = 0, int dy = 0) {
  return MouseAt(ScreenXOf(int16_t(x)) + dx, ScreenYOf(int16_t(y)) + dy) + "press left\nidle 1\nrelease left\nidle 1\n";
}

std::string LevelRecords() {
  std::string bytes;
  auto add = [&bytes](const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); };
  add(levelData.lineDefArray.data(), levelData.lineDefArray.size() * sizeof(LineDef));
  add(levelData.sideDefArray.data(), levelData.sideDefArray.size() * sizeof(SideDef));
  add(levelData.vertexArray.data(), levelData.vertexArray.size() * sizeof(Vertex));
  add(levelData.sectorArray.data(), levelData.sectorArray.size() * sizeof(Sector));
  bytes += levelData.levelChanged ? "L" : "l";
  bytes += levelData.mapChanged ? "M" : "m";
  return bytes;
}

TEST_F(DrawingLoopTest, ClicksDrawARoomClosedOnItsFirstPointAsOneStepOfUndo) {
  StartOnSquareRoom();
  const std::string before = LevelRecords();
  // A room east of the square, its west side on the square's east wall: clicks a few pixels
  // off the grid points, the last one a few pixels off the first point.
  Run("key w\n" + ClickAt(128, 32, 2, -1) + ClickAt(224, 32, 3, 2) + ClickAt(224, 96, -2, 1) + ClickAt(128, 96, 1, 3));
  ASSERT_TRUE(session.drawing.active);
  EXPECT_EQ(session.drawing.points.size(), 4u);
  EXPECT_EQ(levelData.lineDefCount(), 4) << "nothing changes before the drawing is finished";
  Run(ClickAt(128, 32, -3, 2));
  EXPECT_FALSE(session.drawing.active);
  EXPECT_EQ(levelData.sectorCount(), 2);
  // The east wall in three, three new walls, the middle piece of the east wall two-sided.
  EXPECT_EQ(levelData.lineDefCount(), 9);
  for (const Vertex& v : levelData.vertexArray) EXPECT_TRUE(v.x % 16 == 0 && v.y % 16 == 0) << v.x << "," << v.y;
  EXPECT_EQ(SectorsAround(176, 64).size(), 1u);
  EXPECT_NE(SectorsAround(176, 64), SectorsAround(64, 64));
  EXPECT_EQ(Beeps(), 0);
  EXPECT_TRUE(session.selection.empty()) << "Things mode: nothing of the drawing to mark";
  const std::string drawn = LevelRecords();
  Run("key Ctrl+Z\n");
  EXPECT_EQ(LevelRecords(), before) << "one step takes the whole drawing back";
  EXPECT_STREQ(session.notice == nullptr ? undoStore.notice : session.notice, "Undo: drawing");
  Run("key Ctrl+Y\n");
  EXPECT_EQ(LevelRecords(), drawn);
}

TEST_F(DrawingLoopTest, WhatADrawingMadeIsMarkedInSectorsAndLineDefsMode) {
  StartOnSquareRoom();
  Run("key s\nkey w\n" + ClickAt(32, 32) + ClickAt(32, 96) + ClickAt(96, 96) + ClickAt(96, 32) + "key Enter\n");
  EXPECT_EQ(session.selection, MarkList{1}) << "the Sector drawn inside the room";
  Run("key l\nkey w\n" + ClickAt(0, 16) + ClickAt(48, 16) + ClickAt(48, 0) + "key e\n");
  ASSERT_EQ(session.selection.size(), 2u) << "the two LineDefs drawn, not the walls split";
  for (int16_t n : session.selection) {
    const LineDef& line = levelData.lineDefArray[n];
    EXPECT_TRUE(levelData.vertexArray[line.startVertex].x == 48 || levelData.vertexArray[line.endVertex].x == 48) << n;
  }
  EXPECT_EQ(session.selection.front(), levelData.lineDefCount() - 1);
}

TEST_F(DrawingLoopTest, KeysOfADrawing) {
  StartOnSquareRoom();
  const std::string before = LevelRecords();
  const size_t steps = undoStore.names.size();
  // Esc leaves a drawing with nothing changed and no step of undo.
  Run("key w\n" + ClickAt(32, 32) + ClickAt(96, 32) + "key Esc\n");
  EXPECT_FALSE(session.drawing.active);
  EXPECT_FALSE(session.leaving) << "the Esc went to the drawing";
  EXPECT_EQ(LevelRecords(), before);
  EXPECT_EQ(undoStore.names.size(), steps);
  // Backspace takes back the last point; the grid keys work while drawing.
  Run("key w\n" + ClickAt(32, 32) + ClickAt(96, 32) + ClickAt(96, 96) + "key Backspace\n" + "key g\n");
  EXPECT_EQ(session.drawing.points.size(), 2u);
  EXPECT_NE(session.gridStep, 16);
  session.gridStep = 16;
  // Enter closes a path of three points; E ends one open; a right click too.
  Run(ClickAt(64, 96) + "key Enter\n");
  EXPECT_FALSE(session.drawing.active);
  EXPECT_EQ(levelData.sectorCount(), 2) << "a triangle inside the room";
  Run("key w\n" + ClickAt(0, 16) + ClickAt(32, 16) + "key e\n");
  EXPECT_FALSE(session.drawing.active);
  Run("key w\n" + ClickAt(128, 16) + ClickAt(96, 16) + MouseAt(300, 300) + "press right\nidle 1\nrelease right\nidle 1\n");
  EXPECT_FALSE(session.drawing.active);
  EXPECT_EQ(levelData.sectorCount(), 2) << "lines left open inside a room cut nothing";
  // A double click on the last point ends the path open too: a line, and the wall it starts
  // on split.
  const int16_t lineDefs = levelData.lineDefCount();
  Run("key w\n" + ClickAt(0, 112) + ClickAt(32, 112) + ClickAt(32, 112, 1, 0));
  EXPECT_FALSE(session.drawing.active);
  EXPECT_EQ(levelData.lineDefCount(), lineDefs + 2);
  // Keys a drawing has no use for beep, and so do the menus; Shift+W with points down too.
  Run("key w\n" + ClickAt(32, 64) + "key Del\nkey Alt+F\n" + MouseAt(30, 8) + "press left\nidle 1\nrelease left\nidle 1\nkey Shift+W\n");
  EXPECT_EQ(Beeps(), 4);
  EXPECT_TRUE(session.drawing.active);
  Run("key Esc\n");
}

TEST_F(DrawingLoopTest, PointsLandOnVerticesLineDefsAndTheGridUnlessCtrlIsHeld) {
  StartOnSquareRoom();
  session.drawing.active = true;
  auto at = [&](int x, int y, int dx, int dy, uint8_t shift = 0) {
    return SnapDrawingPoint(session, int16_t(ScreenXOf(int16_t(x)) + dx), int16_t(ScreenYOf(int16_t(y)) + dy), shift);
  };
  SnappedPoint p = at(128, 128, 5, -4);
  EXPECT_EQ(p.kind, SnapKind::kVertex);
  EXPECT_EQ(p.point, (DrawPoint{128, 128}));
  p = at(128, 70, 4, 0);  // beside the east wall: the grid point (128, 64) along it
  EXPECT_EQ(p.kind, SnapKind::kLineDef);
  EXPECT_EQ(p.point, (DrawPoint{128, 64}));
  session.gridStep = 0;
  p = at(128, 70, 4, 0);
  EXPECT_EQ(p.kind, SnapKind::kLineDef);
  EXPECT_EQ(p.point, (DrawPoint{128, 70})) << "without a grid, the nearest point of the wall";
  session.gridStep = 16;
  p = at(60, 70, 0, 0);
  EXPECT_EQ(p.kind, SnapKind::kGrid);
  EXPECT_EQ(p.point, (DrawPoint{64, 64}));
  p = at(128, 128, 5, -4, kCtrlBit);
  EXPECT_EQ(p.kind, SnapKind::kFree);
  EXPECT_EQ(p.point, (DrawPoint{133, 132}));
  // The first point of a path of three catches the pointer before anything else.
  session.drawing.points = {{0, 0}, {64, 32}, {96, 96}};
  p = at(0, 0, 3, 3);
  EXPECT_EQ(p.kind, SnapKind::kFirstPoint);
  session.drawing = DrawingState{};
}

// Shift held: the point goes on the line from the last point at the nearest multiple of 45
// degrees, where that line crosses the grid line nearest the pointer; a vertex on that line
// within reach, or the first point, catches it; Ctrl with Shift leaves out the grid. Shapes
// are dragged as ever.
TEST_F(DrawingLoopTest, ShiftLocksTheLineToMultiplesOf45Degrees) {
  constexpr uint8_t kShift = kLeftShiftBit;
  StartOnSquareRoom();
  session.drawing.active = true;
  session.drawing.points = {{192, 64}};
  auto at = [&](int x, int y, uint8_t shift = kLeftShiftBit) {
    return SnapDrawingPoint(session, int16_t(ScreenXOf(int16_t(x))), int16_t(ScreenYOf(int16_t(y))), shift);
  };
  const struct {
    const char* situation;
    int x, y;
    uint8_t shift;
    int16_t gridStep;
    DrawPoint point;
    SnapKind kind;
  } cases[] = {
      {"east, on the grid line nearest", 244, 71, kShift, 16, {240, 64}, SnapKind::kGrid},
      {"north-east", 234, 101, kShift, 16, {224, 96}, SnapKind::kGrid},
      {"south", 189, 6, kShift, 16, {192, 0}, SnapKind::kGrid},
      {"north-east with Ctrl: no grid", 234, 101, kShift | kCtrlBit, 16, {232, 104}, SnapKind::kFree},
      {"east without a grid", 244, 71, kShift, 0, {244, 64}, SnapKind::kFree},
      {"the right Shift as well", 244, 71, kRightShiftBit, 16, {240, 64}, SnapKind::kGrid},
      {"north-west onto the room's corner", 131, 126, kShift, 0, {128, 128}, SnapKind::kVertex},
      {"without Shift: the grid point nearest", 244, 75, 0, 16, {240, 80}, SnapKind::kGrid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation);
    session.gridStep = c.gridStep;
    const SnappedPoint p = at(c.x, c.y, c.shift);
    EXPECT_EQ(p.point, c.point);
    EXPECT_EQ(p.kind, c.kind);
  }
  session.gridStep = 16;
  session.drawing.points = {{192, 64}, {256, 64}, {256, 128}};
  EXPECT_EQ(at(196, 66).kind, SnapKind::kFirstPoint);
  session.drawing.points = {{192, 64}};
  EXPECT_EQ(at(284, 96).point, (DrawPoint{288, 64}));
  session.drawing.shape = DrawShape::kRectangle;
  EXPECT_EQ(at(284, 96).point, (DrawPoint{288, 96})) << "the grid point nearest";
  session.drawing = DrawingState{};

  // In the loop: a room east of the square room, each click a little off, with Shift held
  // after the first; the last click closes it on its first point.
  Run("key w\n" + ClickAt(192, 16) + "hold Shift\n" + MouseAt(ScreenXOf(250), ScreenYOf(21)));
  EXPECT_EQ(session.drawing.shownInfo, "Drawing: 1 point, 64 at 0\xF8, locked");
  Run(ClickAt(250, 21) + ClickAt(261, 75) + ClickAt(197, 86) + ClickAt(190, 20) + "release Shift\n");
  EXPECT_FALSE(session.drawing.active);
  ASSERT_EQ(levelData.lineDefCount(), 8);
  EXPECT_EQ(SectorsAround(224, 48), std::vector<int16_t>{1});
  std::vector<DrawPoint> corners;
  for (int16_t v = 4; v < levelData.vertexCount(); ++v) corners.push_back({levelData.vertexArray[v].x, levelData.vertexArray[v].y});
  std::sort(corners.begin(), corners.end(), [](const DrawPoint& a, const DrawPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  EXPECT_EQ(corners, (std::vector<DrawPoint>{{192, 16}, {192, 80}, {256, 16}, {256, 80}}));
}

TEST_F(DrawingLoopTest, ShapesAreDraggedOutAndTheirSidesChangeWithPlusAndMinus) {
  StartOnSquareRoom();
  // A rectangle east of the room: pressed at one corner, released at the other.
  Run("key Shift+W\n" + MouseAt(ScreenXOf(192), ScreenYOf(0)) + "press left\nidle 1\n" + MouseAt(ScreenXOf(256), ScreenYOf(64)) +
      "idle 1\nrelease left\nidle 2\n");
  EXPECT_FALSE(session.drawing.active);
  EXPECT_EQ(levelData.sectorCount(), 2);
  EXPECT_EQ(levelData.lineDefCount(), 8);
  EXPECT_EQ(SectorsAround(224, 32), std::vector<int16_t>{1});
  // Shift+W starts with the rectangle again; Shift+W once more is the polygon, with 8 sides,
  // and + makes them 9. Clicked, not dragged: a second click ends it.
  Run("key Shift+W\nkey Shift+W\nkey +\n");
  ASSERT_EQ(session.drawing.shape, DrawShape::kPolygon);
  EXPECT_EQ(session.drawing.polygonSides, 9);
  Run(ClickAt(-160, 64) + ClickAt(-160, 128));
  EXPECT_FALSE(session.drawing.active);
  EXPECT_EQ(levelData.lineDefCount(), 8 + 9);
  EXPECT_EQ(SectorsAround(-160, 64), std::vector<int16_t>{2});
  // Tab goes on to the ellipse; its sides stop at the fewest.
  Run("key Shift+W\nkey Tab\n");
  ASSERT_EQ(session.drawing.shape, DrawShape::kEllipse);
  std::string minus;
  for (int k = session.drawing.ellipseSides; k > kFewestSides; --k) minus += "key -\n";
  Run(minus + "key -\n");
  EXPECT_EQ(session.drawing.ellipseSides, kFewestSides);
  EXPECT_EQ(Beeps(), 1) << "one - too many";
  Run("key Esc\n");
  // In lines, + and - zoom as ever.
  const float scale = screen.pixelsPerUnit;
  Run("key w\nkey +\nkey Esc\n");
  EXPECT_GT(screen.pixelsPerUnit, scale);
  // The wheel zooms in every shape, and leaves a polygon's sides alone.
  Run("key Shift+W\n");
  for (int k = 0; k < 3 && session.drawing.shape != DrawShape::kPolygon; ++k) Run("key Tab\n");
  ASSERT_EQ(session.drawing.shape, DrawShape::kPolygon);
  const int16_t sides = session.drawing.polygonSides;
  const float zoomed = screen.pixelsPerUnit;
  Run("wheel down\nidle 1\n");
  EXPECT_LT(screen.pixelsPerUnit, zoomed);
  EXPECT_EQ(session.drawing.polygonSides, sides);
  Run("key Esc\n");
}

TEST_F(DrawingLoopTest, ARefusedDrawingBeepsShowsWhyAndKeepsItsPoints) {
  StartOnSquareRoom();
  const std::string before = LevelRecords();
  Run("key w\n" + ClickAt(16, 16) + ClickAt(112, 112) + ClickAt(112, 16) + ClickAt(16, 112) + "key Enter\nidle 2\n");
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(LevelRecords(), before);
  EXPECT_TRUE(session.drawing.active);
  EXPECT_EQ(session.drawing.points.size(), 4u);
  EXPECT_EQ(session.drawing.refusal, "The drawing crosses itself");
  // Taking back the last point and closing again draws the triangle.
  Run("key Backspace\nkey Enter\n");
  EXPECT_FALSE(session.drawing.active);
  EXPECT_EQ(levelData.sectorCount(), 2);
}

TEST_F(DrawingLoopTest, TheInformationBarTellsWhatTheDrawingIsDoing) {
  StartOnSquareRoom();
  Run("key w\n" + MouseAt(ScreenXOf(64), ScreenYOf(64)));
  EXPECT_EQ(session.drawing.shownInfo, "Drawing lines: click the first point");
  Run(ClickAt(64, 64) + MouseAt(ScreenXOf(128) + 4, ScreenYOf(64)));
  EXPECT_EQ(session.drawing.shownInfo, "Drawing: 1 point, 64 at 0\xF8, on LineDef #2");
  Run(MouseAt(ScreenXOf(0), ScreenYOf(128) - 2));
  EXPECT_EQ(session.drawing.shownInfo, "Drawing: 1 point, 90.5 at 135\xF8, on Vertex #1");
  Run("key Esc\nkey Shift+W\nkey Shift+W\n" + ClickAt(64, 64) + MouseAt(ScreenXOf(96), ScreenYOf(80)));
  EXPECT_EQ(session.drawing.shownInfo, "Polygon of 8 sides, radius 35.8");
  Run("key Esc\n");
}

TEST_F(DrawingLoopTest, TheRubberBandLeavesNoTrace) {
  StartOnSquareRoom();
  Run("key w\n" + ClickAt(32, 32) + ClickAt(96, 48));
  for (int k = 0; k < 6; ++k) Run(MouseAt(100 + 37 * k, 60 + 53 * k) + "hold Ctrl\n" + MouseAt(90 + 41 * k, 70 + 29 * k) + "release Ctrl\n");
  EraseDrawingBand(session);
  const std::vector<uint8_t> shown(GfxPixels(), GfxPixels() + GfxWidth() * GfxHeight());
  DrawFullMap(session.activeMode, session.gridStep, session.gridVisible);
  DrawDrawingPath(session);
  const std::vector<uint8_t> fresh(GfxPixels(), GfxPixels() + GfxWidth() * GfxHeight());
  // The coordinates at the top right follow the pointer; the rest must be as drawn afresh.
  int differing = 0;
  for (int y = 17; y < MapAreaBottom(); ++y) {
    for (int x = 0; x < GfxWidth(); ++x) differing += shown[size_t(y) * GfxWidth() + x] != fresh[size_t(y) * GfxWidth() + x];
  }
  EXPECT_EQ(differing, 0);
  Run("key Esc\n");
}

}  // namespace
