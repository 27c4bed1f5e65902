// The map display: each mode's LineDef colours, vertices, Things, the grid (also at the ends
// of the 16-bit range), the menu bar, the information bar, the quick picture and the XOR
// highlights, checked pixel by pixel against positions worked out by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "editor/display.h"
#include "editor/settings.h"
#include "formats/load.h"
#include "gamedef/settings.h"
#include "tests/editor/display_fixture.h"
#include "ui/settings.h"

namespace {

using DisplayTest = ScreenFixture;

// One side of the test LineDef.
struct SideCase {
  // kNone gives the LineDef no SideDef, kSector a SideDef facing a new sector, kSideNowhere a
  // SideDef number past the count, and kSectorNowhere a real SideDef whose sector number is past
  // the count. The tag and type count only for kSector.
  enum Kind { kNone, kSector, kSideNowhere, kSectorNowhere } kind = kNone;
  int16_t tag = 0;
  int16_t type = 0;
};

// One row of the colour table: a LineDef with its two sides, the mode it is drawn in and the
// colour expected. The sides are descriptions, not numbers, because the level is rebuilt for each
// row and MakeSide turns them into records then.
struct ColourCase {
  const char* what;
  int16_t mode;
  int16_t flags, type, tag;
  SideCase first, second;
  int16_t colour;  // of the line's pixels; BLACK when no line is drawn
};

// Adds whatever records the case needs to the current level and returns the SideDef number to
// store in the LineDef. Two kSector cases get two separate sectors, even when they are equal, so
// front and back never share one by accident.
int16_t MakeSide(const SideCase& side) {
  switch (side.kind) {
    case SideCase::kNone: return -1;
    // A row adds at most two SideDefs and two sectors to a cleared level, so 99 and the sector
    // number 77 below are both past the end.
    case SideCase::kSideNowhere: return 99;
    case SideCase::kSectorNowhere: return LevelBuilder::AddSide(77);
    case SideCase::kSector: return LevelBuilder::AddSide(LevelBuilder::AddSector(0, 128, side.type, side.tag));
  }
  // The switch returns for each enumerator, so this is reached only by a value outside the enum,
  // which then counts as no side.
  return -1;
}

// Draws one horizontal LineDef per row and compares its pixels, and the answer of LineDefColour,
// with the table.
TEST_F(DisplayTest, LineDefColoursOfEachMode) {
  const SideCase none, plain{SideCase::kSector}, tagged{SideCase::kSector, 3, 0},
      typed{SideCase::kSector, 0, 9}, sideNowhere{SideCase::kSideNowhere},
      sectorNowhere{SideCase::kSectorNowhere};
  // Rows with two flags pin down which one wins: 0x21 holds 0x01 and 0x20 and shows the LIGHTGRAY
  // of 0x01, and 0x60 shows DARKMAGENTA, not the DARKRED of 0x40. In Sectors mode a back sector
  // with a tag or type overrides the front one, so a tagged front with a typed back is LIGHTCYAN.
  // A sector number past the count on either side gives LIGHTRED, as does having no usable front
  // SideDef, while an unusable back SideDef counts as none.
  const ColourCase cases[] = {
      {"impassable and secret", kModeThings, 0x21, 0, 0, none, none, LIGHTGRAY},
      {"blocks monsters, secret", kModeThings, 0x22, 0, 0, none, none, DARKGREEN},
      {"two-sided only", kModeThings, 0x04, 0, 0, none, none, DARKGRAY},
      {"secret and blocks sound", kModeThings, 0x60, 0, 0, none, none, DARKMAGENTA},
      {"blocks sound", kModeThings, 0x40, 0, 0, none, none, DARKRED},
      {"not on the automap", kModeThings, 0x80, 0, 0, none, none, ORANGE},
      {"only a high flag", kModeThings, 0x100, 0, 0, none, none, DARKGRAY},
      {"type, no tag", kModeLineDefs, 0x01, 1, 0, none, none, LIGHTGREEN},
      {"tag, no type", kModeLineDefs, 0x01, 0, 5, none, none, LIGHTRED},
      {"type and tag", kModeLineDefs, 0x01, 1, 5, none, none, LIGHTMAGENTA},
      {"neither: flags", kModeLineDefs, 0x02, 0, 0, none, none, DARKGREEN},
      {"negative type and tag", kModeLineDefs, 0, -1, -1, none, none, DARKGRAY},
      {"vertices mode", kModeVertices, 0x01, 1, 5, plain, none, DARKGRAY},
      {"no first side, tagged back", kModeSectors, 0, 0, 0, none, tagged, LIGHTRED},
      {"plain front, typed back", kModeSectors, 0, 0, 0, plain, typed, LIGHTCYAN},
      {"tagged front", kModeSectors, 0, 0, 0, tagged, none, LIGHTGREEN},
      {"typed front", kModeSectors, 0, 0, 0, typed, none, LIGHTCYAN},
      {"plain front: flags", kModeSectors, 0x01, 0, 0, plain, none, LIGHTGRAY},
      {"plain both: flags", kModeSectors, 0x80, 0, 0, plain, plain, ORANGE},
      {"tagged front, typed back", kModeSectors, 0, 0, 0, tagged, typed, LIGHTCYAN},
      {"typed front, tagged back", kModeSectors, 0, 0, 0, typed, tagged, LIGHTGREEN},
      {"front SideDef points nowhere", kModeSectors, 0, 0, 0, sideNowhere, tagged, LIGHTRED},
      {"front sector points nowhere", kModeSectors, 0, 0, 0, sectorNowhere, none, LIGHTRED},
      {"back sector points nowhere", kModeSectors, 0, 0, 0, tagged, sectorNowhere, LIGHTRED},
      {"back SideDef points nowhere", kModeSectors, 0, 0, 0, typed, sideNowhere, LIGHTCYAN},
      {"no such mode", 3, 0x01, 1, 5, plain, none, BLACK},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The level is cleared before MakeSide adds to it; clearing it later would leave the returned
    // numbers pointing at nothing.
    FreeLevel();
    int16_t first = MakeSide(c.first), second = MakeSide(c.second);
    int16_t line = AddLineAt(-100, 50, 100, 50, c.flags, c.type, c.tag, first, second);
    DrawFullMap(c.mode, 0, false);
    // The samples stop at 80 because in Vertices mode the arrowhead starts at x = 92. The two
    // BLACK checks after them, one row above and one below, show that the line is a single pixel
    // thick.
    for (int x : {-90, -50, 0, 50, 80}) EXPECT_TRUE(Shows(Col(x), Row(50), c.colour)) << x;
    EXPECT_TRUE(Shows(Col(0), Row(51), BLACK));
    EXPECT_TRUE(Shows(Col(0), Row(49), BLACK));
    // Mode 3 is not a real mode: the picture must stay empty, and no colour is expected of
    // LineDefColour for it.
    if (c.mode != 3) {
      EXPECT_EQ(LineDefColour(c.mode, line), c.colour);
    }
  }
}

// Checks the arrowhead on a LineDef and the small square on a vertex, then that neither appears in
// LineDefs mode.
TEST_F(DisplayTest, VerticesModeArrowsAndSquares) {
  AddLineAt(-100, 50, 100, 50);
  int16_t lone = AddVertex(200, -100);
  (void)lone;
  DrawFullMap(kModeVertices, 0, false);
  // The head at the end (100, 50): 8 units back along the line, 4 to each side.
  EXPECT_TRUE(Shows(Col(92), Row(54), DARKGRAY));
  EXPECT_TRUE(Shows(Col(92), Row(46), DARKGRAY));
  EXPECT_TRUE(Shows(Col(-92), Row(54), BLACK)) << "no head at the start";
  // The lone vertex's 3x3 square, its centre left empty.
  for (int dx = -1; dx <= 1; ++dx) {
    EXPECT_TRUE(Shows(Col(200 + dx), Row(-101), LIGHTGREEN));
    EXPECT_TRUE(Shows(Col(200 + dx), Row(-99), LIGHTGREEN));
  }
  EXPECT_TRUE(Shows(Col(199), Row(-100), LIGHTGREEN));
  EXPECT_TRUE(Shows(Col(201), Row(-100), LIGHTGREEN));
  EXPECT_TRUE(Shows(Col(200), Row(-100), BLACK));
  // Count needs its smaller row first, and screen rows grow downwards, so the higher map y comes
  // first: Row(-97) = 336 and Row(-103) = 342. In this 7x7 window a 3x3 square without its centre
  // leaves 9 - 1 = 8 pixels.
  EXPECT_EQ(Count(Col(197), Row(-97), Col(203), Row(-103), LIGHTGREEN), 8) << "nothing wider";

  DrawFullMap(kModeLineDefs, 0, false);
  // The LineDef has neither type nor tag. With a type alone it would itself be LIGHTGREEN in this
  // mode and spoil the count.
  EXPECT_EQ(CountOnScreen(LIGHTGREEN), 0) << "vertices only in their own mode";
  EXPECT_TRUE(Shows(Col(92), Row(54), BLACK)) << "no arrows outside Vertices mode";
}

// A Former Human (type 3004: radius 20, LIGHTRED, RED in the second colour set) at (0, -100).
struct ThingsTest : DisplayTest {
  static constexpr int kX = 0, kY = -100, kR = 20;
  // The base must run first, since it reads the definitions the radius comes from. The offsets in
  // these tests are worked out for a radius of 20, so another value stops the test here instead of
  // failing many pixels later.
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_EQ(ThingRadiusOf(3004), kR);
  }
  // Some pixel of the ring near its point at 45 degrees (up and right).
  bool RingShown(int16_t colour) {
    // At 45 degrees a ring of radius 20 is 20 * 0.707 = 14.1 units away on both axes. The 3x3
    // window around (14, 14) allows for the rounding of the circle.
    int x = Col(kX + 14), y = Row(kY + 14);
    return Count(x - 1, y - 1, x + 1, y + 1, colour) > 0;
  }
};

// With angles off the Thing is a cross whose arms reach the ring, whatever its angle. The sample
// (7, 7) lies off both arms and 9.9 units from the centre, so it is BLACK unless the ring is
// filled.
TEST_F(ThingsTest, CrossAndCircleWithoutAngles) {
  AddThing(kX, kY, 30, 3004);
  DrawFullMap(kModeThings, 0, false);
  EXPECT_TRUE(Shows(Col(kX + 10), Row(kY), LIGHTRED));
  EXPECT_TRUE(Shows(Col(kX - 19), Row(kY), LIGHTRED));
  EXPECT_TRUE(Shows(Col(kX), Row(kY + 10), LIGHTRED));
  EXPECT_TRUE(Shows(Col(kX), Row(kY - 19), LIGHTRED));
  EXPECT_TRUE(RingShown(LIGHTRED));
  EXPECT_TRUE(Shows(Col(kX + 7), Row(kY + 7), BLACK)) << "inside the ring";
  EXPECT_TRUE(Shows(Col(kX + 22), Row(kY), BLACK)) << "nothing past the radius";

  // The same Thing is drawn again from the second colour set; cross and ring must both change.
  gameDefSettings.color2 = 1;
  DrawFullMap(kModeThings, 0, false);
  EXPECT_TRUE(Shows(Col(kX + 10), Row(kY), RED));
  EXPECT_TRUE(RingShown(RED));
}

TEST_F(ThingsTest, ArrowsForTheCompassAnglesOnly) {
  editorSettings.thingangle = 1;
  // The barbs follow from the radius: the tip is 20 units from the Thing, and the head goes 8 back
  // and 4 to each side. For angle 0 that gives (20 - 8, 4) = (12, 4) and (12, -4).
  struct Case {
    int16_t angle;
    int alongX, alongY;  // a point on the shaft, map units from the Thing
    int headX1, headY1, headX2, headY2;  // the two ends of the head's barbs
  };
  const Case cases[] = {
      {0, 10, 0, 12, 4, 12, -4},
      {90, 0, 10, -4, 12, 4, 12},
      {180, -10, 0, -12, 4, -12, -4},
      {270, 0, -10, -4, -12, 4, -12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    FreeLevel();
    AddThing(kX, kY, c.angle, 3004);
    DrawFullMap(kModeThings, 0, false);
    EXPECT_TRUE(Shows(Col(kX + c.alongX), Row(kY + c.alongY), LIGHTRED));
    EXPECT_TRUE(Shows(Col(kX - c.alongX), Row(kY - c.alongY), LIGHTRED)) << "the shaft goes through";
    EXPECT_TRUE(Shows(Col(kX + c.headX1), Row(kY + c.headY1), LIGHTRED));
    EXPECT_TRUE(Shows(Col(kX + c.headX2), Row(kY + c.headY2), LIGHTRED));
    // This is the first barb mirrored through the Thing, (-12, -4) for angle 0, where a second
    // head at the tail would draw.
    EXPECT_TRUE(Shows(Col(kX - c.headX1), Row(kY - c.headY1), BLACK)) << "one head only";
    EXPECT_TRUE(RingShown(LIGHTRED));
  }
  // Diagonals: d = 20 / 1.4, so the shaft runs from about (-14, -14) to (14, 14).
  FreeLevel();
  AddThing(kX, kY, 45, 3004);
  DrawFullMap(kModeThings, 0, false);
  // The shaft follows y = x above the Thing, so it crosses this small window near (7, 7). The next
  // check takes the mirrored window near (-7, -7), which the shaft crosses only if it runs through
  // the Thing.
  EXPECT_GT(Count(Col(kX + 6), Row(kY + 9), Col(kX + 8), Row(kY + 6), LIGHTRED), 0);
  EXPECT_GT(Count(Col(kX - 8), Row(kY - 6), Col(kX - 6), Row(kY - 9), LIGHTRED), 0);
  EXPECT_TRUE(Shows(Col(kX + 10), Row(kY), BLACK)) << "no cross with angles on";

  FreeLevel();
  AddThing(kX, kY, 30, 3004);
  DrawFullMap(kModeThings, 0, false);
  EXPECT_TRUE(RingShown(LIGHTRED)) << "30 degrees: the circle";
  // A corner of this box is 12 * 1.41 = 17 units from the centre, inside the ring of radius 20.
  // The ring therefore never enters it, and any LIGHTRED pixel would belong to an arrow or a
  // cross.
  EXPECT_EQ(Count(Col(kX - 12), Row(kY + 12), Col(kX + 12), Row(kY - 12), LIGHTRED), 0) << "but no arrow";
}

// Outside Things mode a Thing has a cross with arms of 14 units in DARKGRAY, so the end is tested
// at 14 and 15 and not at the radius of 20. Neither the ring nor the Thing's own colour may show.
TEST_F(ThingsTest, PlainGreyCrossInOtherModes) {
  AddThing(kX, kY, 0, 3004);
  for (int16_t mode : {kModeLineDefs, kModeVertices, kModeSectors}) {
    SCOPED_TRACE(mode);
    DrawFullMap(mode, 0, false);
    EXPECT_TRUE(Shows(Col(kX + 14), Row(kY), DARKGRAY));
    EXPECT_TRUE(Shows(Col(kX - 14), Row(kY), DARKGRAY));
    EXPECT_TRUE(Shows(Col(kX), Row(kY + 14), DARKGRAY));
    EXPECT_TRUE(Shows(Col(kX + 15), Row(kY), BLACK));
    EXPECT_FALSE(RingShown(DARKGRAY));
    EXPECT_EQ(CountOnScreen(LIGHTRED), 0);
  }
}

// The map area is rows 17 to 466, between the two bars, so its first and last rows are sampled
// along with the rows just outside it.
TEST_F(DisplayTest, GridEvery64UnitsOverTheMapArea) {
  DrawFullMap(kModeThings, 64, true);
  // These rows are map y 222, 139 and -227. None is a multiple of 64, so no horizontal grid line
  // covers the BLACK sample between the columns.
  for (int row : {17, 100, 466}) {
    EXPECT_TRUE(Shows(Col(64), row, DARKBLUE)) << row;
    EXPECT_TRUE(Shows(Col(-256), row, DARKBLUE)) << row;
    EXPECT_TRUE(Shows(Col(32), row, BLACK)) << row;
  }
  EXPECT_FALSE(Shows(Col(64), 16, DARKBLUE)) << "menu bar";
  EXPECT_FALSE(Shows(Col(64), 467, DARKBLUE)) << "information bar";
  // Likewise these columns are map x -319, -219 and 311, which no vertical grid line passes
  // through.
  for (int col : {0, 100, 630}) {
    EXPECT_TRUE(Shows(col, Row(64), DARKBLUE)) << col;
    EXPECT_TRUE(Shows(col, Row(-192), DARKBLUE)) << col;
    EXPECT_TRUE(Shows(col, Row(100), BLACK)) << col;
  }
}

// A step of 512 units at 0.05 pixels per unit is 25.6 pixels, so neighbouring lines are 25 or 26
// pixels apart and 640 / 25.6 = 25 of them fit, give or take one at the edges.
TEST_F(DisplayTest, Grid512AtOneTwentieth) {
  screen.pixelsPerUnit = 0.05f;
  DrawFullMap(kModeThings, 512, true);
  std::vector<int> columns;
  // Row 300 lies between the horizontal grid lines at map y -1024 (about row 290) and -1536 (about
  // row 315). On such a line every column would count as a vertical one.
  for (int x = 0; x < 640; ++x)
    if (Shows(x, 300, DARKBLUE)) columns.push_back(x);
  ASSERT_GE(columns.size(), 24u);
  EXPECT_LE(columns.size(), 26u);
  EXPECT_LE(columns.front(), 26);
  EXPECT_GE(columns.back(), 639 - 26);
  for (size_t i = 1; i < columns.size(); ++i) {
    EXPECT_GE(columns[i] - columns[i - 1], 25);
    EXPECT_LE(columns[i] - columns[i - 1], 26);
  }
}

// Two separate ways to have no grid: the flag is off, or the step is 0, which would never move a
// drawing loop forward.
TEST_F(DisplayTest, NoGridWhenHiddenOrStepZero) {
  DrawFullMap(kModeThings, 64, false);
  EXPECT_EQ(CountOnScreen(DARKBLUE), 0);
  DrawFullMap(kModeThings, 0, true);
  EXPECT_EQ(CountOnScreen(DARKBLUE), 0);
}

// Near the ends of the 16-bit range the loops end, and no grid line wraps around to the
// other side of the map.
TEST_F(DisplayTest, GridAtTheEndsOfTheRange) {
  alarm(20);  // a loop that never ends fails the run instead of hanging it
  struct Case {
    int16_t centreX, centreY;
    float pixelsPerUnit;
    int16_t step;
  };
  // At 1/64 pixel per unit the screen spans 40960 units and a step of 8 is only an eighth of a
  // pixel. With the centre at (32767, 32767) the part of the screen right of and above the centre
  // lies outside the map and must stay free of grid.
  const Case cases[] = {
      {32000, -32000, 0.05f, 64}, {32767, 32767, 1.0f / 64, 8},   {-32768, -32768, 1.0f / 64, 8},
      {32767, -32768, 0.05f, 16384}, {-32768, 32767, 2.0f, 1}, {32760, 32760, 1.0f, 16},
      // The last grid lines at 32704: one more step of 64 passes 32767.
      {32330, 32500, 1.0f, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.centreX << ", " << c.centreY << " step " << c.step);
    screen.mapCenterX = c.centreX;
    screen.mapCenterY = c.centreY;
    screen.pixelsPerUnit = c.pixelsPerUnit;
    DrawFullMap(kModeThings, c.step, true);
    // Screen columns and rows of map x 32767 / -32768 and y 32767 / -32768.
    int rightmost = ScreenXOf(32767), leftmost = ScreenXOf(-32768);
    // Map y grows upwards and screen rows downwards, so the largest y gives the smallest row.
    int topmost = ScreenYOf(32767), bottommost = ScreenYOf(-32768);
    int lines = 0;
    for (int y = 17; y <= 466; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (!Shows(x, y, DARKBLUE)) continue;
        // This counts grid pixels, not whole lines. The check after the loops needs it, because a
        // picture with no grid at all would otherwise pass.
        ++lines;
        EXPECT_TRUE(x >= leftmost && x <= rightmost && y >= topmost && y <= bottommost)
            << "grid at (" << x << ", " << y << ")";
      }
    }
    EXPECT_GT(lines, 0);
  }
  // The alarm belongs to the whole process, so it is cancelled before later tests run.
  alarm(0);
}

// Shapes that reach past 32767 are cut at the map's edge instead of wrapping to its other end.
TEST_F(DisplayTest, ShapesAtTheEdgeOfTheMapDoNotWrap) {
  // This centre puts map x 32760 at column 319 + 260 and leaves the columns past 319 + 267 outside
  // the map.
  screen.mapCenterX = 32500;
  screen.mapCenterY = -32500;
  AddThing(32760, -32500, 0, 3004);  // the cross would end at x = 32780
  AddVertex(-32768, -32768);
  int16_t a = AddVertex(32767, -32600), b = AddVertex(32767, -32400);
  AddLine(a, b);
  const int row = 239, edge = 319 + 267;  // map x 32767
  for (int16_t mode : {kModeThings, kModeVertices}) {
    SCOPED_TRACE(mode);
    DrawFullMap(mode, 0, false);
    int16_t colour = mode == kModeThings ? int16_t(LIGHTRED) : int16_t(DARKGRAY);
    EXPECT_TRUE(Shows(319 + 250, row, colour));
    EXPECT_TRUE(Shows(edge, row, colour));
    // In Things mode the cross starts at 32760 - 20 = 32740, column 319 + 240. In Vertices mode
    // its arm is 14 units and it starts further right, so one limit serves both.
    EXPECT_EQ(Count(0, row, 319 + 240 - 2, row, colour), 0) << "nothing left of the cross";
    // In Things mode this is the Thing; in Vertices mode it is the vertex at (-32768, -32768).
    // Nothing is compared after these two calls: they have to cope with the extreme coordinates
    // and return, and the picture is drawn afresh below.
    HighlightOne(mode, 0, YELLOW);
    HighlightOne(kModeVertices, 1, YELLOW);
  }
  // The highlight square of the Thing (f = 30) and of the vertex at the corner.
  DrawFullMap(kModeThings, 0, false);
  HighlightOne(kModeThings, 0, YELLOW);
  // The square spans 32760 - 30 = 32730 to 32790, so its left side is at column 319 + 230 and its
  // right side is past the map. The top and bottom are sampled between the left side and the edge.
  EXPECT_EQ(GfxGetPixel(319 + 230, row), Xor(BLACK, YELLOW));
  EXPECT_EQ(GfxGetPixel(319 + 250, row - 30), Xor(BLACK, YELLOW));
  EXPECT_EQ(GfxGetPixel(edge - 5, row + 30), Xor(BLACK, YELLOW));
  // Had the right end wrapped to a negative x, the top and bottom would run left across these
  // columns.
  for (int x = 0; x < 319 + 229; ++x) {
    EXPECT_TRUE(Shows(x, row - 30, BLACK) && Shows(x, row + 30, BLACK)) << x;
  }
}

// The bar is rows 0 to 16, with a light top and left edge and a darker right and bottom edge. The
// corner (0, 16) belongs to the left edge.
TEST_F(DisplayTest, MenuBar) {
  DrawFullMap(kModeThings, 0, false);
  EXPECT_TRUE(Shows(0, 0, LIGHTGRAY));
  EXPECT_TRUE(Shows(639, 0, LIGHTGRAY));
  EXPECT_TRUE(Shows(0, 16, LIGHTGRAY));
  EXPECT_TRUE(Shows(300, 16, DARKERGRAY));
  EXPECT_TRUE(Shows(639, 8, DARKERGRAY));
  EXPECT_TRUE(Shows(560, 8, DARKGRAY));
  // The underscores sit two rows below the words, so their character cells overlap. The four texts
  // are checked in one call because, checked alone, the words would find the underscores' pixels
  // in their cells and fail.
  EXPECT_TRUE(ShowsTexts({{20, 4, "File  Edit  Search  Modes  Misc  Objects  Check"},
                          {20, 6, "_     _     _       _       _    _        _    "},
                          {594, 4, "Help"},
                          {594, 6, "_   "}},
                         WHITE));
}

// A level whose name comes from the directory: entry 0 is blank, entry 1 is the MAP01 marker and
// the level points at entry 1. The base runs first because it calls CloseAllWads and FreeLevel on
// the same data.
struct InfoBarTest : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    DirEntry marker;
    SetEntryName(marker.name, "MAP01");
    wads.masterDir.push_back(DirEntry{});
    wads.masterDir.push_back(marker);
    levelData.levelEntry = 1;
  }
};

// A changed level adds "*" to the title and a changed map "#", with "#" winning when both are set.
// The text on the screen and the string from EditorTitle must agree.
TEST_F(InfoBarTest, PanelAndTitle) {
  struct Case {
    bool levelChanged, mapChanged;
    int16_t mode;
    const char* title;
  };
  const Case cases[] = {
      {false, false, kModeThings, "Editing Things on MAP01"},
      {true, false, kModeThings, "Editing Things on MAP01 *"},
      {true, true, kModeVertices, "Editing Vertices on MAP01 #"},
      {false, true, kModeSectors, "Editing Sectors on MAP01 #"},
      {false, false, kModeLineDefs, "Editing LineDefs & SideDefs on MAP01"},
  };
  for (const Case& c : cases) {
    levelData.levelChanged = c.levelChanged;
    levelData.mapChanged = c.mapChanged;
    DrawFullMap(c.mode, 0, false);
    EXPECT_TRUE(ShowsText(5, 470, c.title, BLACK));
    EXPECT_EQ(EditorTitle(c.mode), c.title);
  }
  EXPECT_TRUE(Shows(0, 467, LIGHTGRAY));
  EXPECT_TRUE(Shows(639, 467, LIGHTGRAY));
  EXPECT_TRUE(Shows(300, 479, DARKERGRAY));
  EXPECT_TRUE(Shows(639, 475, DARKERGRAY));
  // Column 600 is free of text although the scale is drawn across this row. "Scale: 1/1  Grid: 0"
  // starts at column 463, and its character 17, a space, covers columns 463 + 136 = 599 to 606.
  EXPECT_TRUE(Shows(600, 475, DARKGRAY));
  EXPECT_TRUE(Shows(300, 466, BLACK)) << "the row above the bar is map";
}

TEST_F(InfoBarTest, TitleWithoutMarkerUsesTheLevelName) {
  currentLevelName = "MAP07";
  // The directory has two entries, so 2 is the first number past its end and 1000 is far past it.
  // All three must fall back to currentLevelName instead of reading an entry.
  for (DirIndex entry : {kNoEntry, DirIndex(2), DirIndex(1000)}) {
    levelData.levelEntry = entry;
    DrawFullMap(kModeThings, 0, false);
    EXPECT_TRUE(ShowsText(5, 470, "Editing Things on MAP07", BLACK)) << entry;
  }
}

// Scales below 1 are written as 1/n and larger ones as n/1, with the fraction dropped: 1 / 0.3 =
// 3.33 gives 1/3. The text starts 176 pixels left of column 639, exactly the width of the longest
// one here, "Scale: 1/20  Grid: 512", at 22 characters of 8 pixels.
TEST_F(InfoBarTest, Scale) {
  struct Case {
    float pixelsPerUnit;
    int16_t grid;
    const char* text;
  };
  const Case cases[] = {
      {0.05f, 512, "Scale: 1/20  Grid: 512"},
      {0.3f, 0, "Scale: 1/3  Grid: 0"},
      {1.0f, 64, "Scale: 1/1  Grid: 64"},
      {2.0f, 8, "Scale: 2/1  Grid: 8"},
      {0.125f, 128, "Scale: 1/8  Grid: 128"},
  };
  for (const Case& c : cases) {
    screen.pixelsPerUnit = c.pixelsPerUnit;
    DrawFullMap(kModeThings, c.grid, false);
    EXPECT_TRUE(ShowsText(639 - 176, 470, c.text, BLACK));
  }
}

// Below 20000 bytes the text is LIGHTRED, below 50000 RED and from there on BLACK; the cases sit
// on both sides of each limit.
TEST_F(InfoBarTest, FreeMemoryColours) {
  struct Case {
    long bytes;
    int16_t colour;
  };
  // Static, so that the lambda can read it without a capture while the loop changes the value
  // between pictures.
  static long bytes;
  displayState.freeMemory = [] { return bytes; };
  const Case cases[] = {
      {30000, RED},   {10000, LIGHTRED}, {19999, LIGHTRED}, {20000, RED},
      {49999, RED},   {50000, BLACK},    {4000000, BLACK},  {0, LIGHTRED},
      {99999999, BLACK}, {100000000, BLACK}, {24213159936, BLACK},  // kept clear of the scale
  };
  for (const Case& c : cases) {
    bytes = c.bytes;
    std::string text = "Free mem: " + std::to_string(c.bytes);
    // The figure stops at eight digits. In LineDefs mode the text then starts at column 309 and
    // ends before 309 + 18 * 8 = 453, short of the scale at 463.
    if (c.bytes > 99999999) text = "Free mem: 99999999";
    DrawFullMap(kModeThings, 0, false);
    EXPECT_TRUE(ShowsText(319 - 50, 470, text, c.colour)) << c.bytes;
    DrawFullMap(kModeLineDefs, 0, false);
    // The text moves right here because "Editing LineDefs & SideDefs on MAP01" has 36 characters
    // and runs to column 5 + 288 = 293, past the usual start at 269.
    EXPECT_TRUE(ShowsText(319 - 10, 470, text, c.colour)) << c.bytes;
    EXPECT_TRUE(ShowsText(639 - 176, 470, "Scale: 1/1  Grid: 0", BLACK)) << c.bytes;
  }
}

TEST_F(InfoBarTest, NoBarWhenSwitchedOff) {
  uiSettings.infobar = 0;
  // The LineDef runs from row 239 to row 539, through the rows the bar would take. Its flag makes
  // it LIGHTGRAY, so it does not disturb the search for the bar's DARKGRAY.
  AddLineAt(0, 0, 0, -300, 0x01);
  DrawFullMap(kModeThings, 64, true);
  EXPECT_EQ(Count(0, 467, 639, 479, DARKGRAY), 0);
  EXPECT_TRUE(Shows(Col(0), 475, LIGHTGRAY)) << "the map reaches the bottom row";
  EXPECT_TRUE(Shows(Col(64), 479, DARKBLUE));
}

// The quick picture ignores the mode: LineDefs are LIGHTGRAY whatever their flags, type and tag,
// Things are plain crosses, and there are no vertex squares, grid or bars.
TEST_F(DisplayTest, QuickPicture) {
  AddLineAt(0, 0, 0, -300, 0x22, 1, 5);  // down past the information bar
  AddLineAt(50, 0, 50, 300);             // up into the menu bar
  AddThing(-100, -100, 0, 3004);
  AddVertex(200, -100);
  // These two pixels are planted in the rows of the bars. If they are still YELLOW after the call,
  // it neither wiped nor drew over those places.
  GfxPutPixel(600, 8, Cell(YELLOW));    // menu bar rows
  GfxPutPixel(Col(0), 470, Cell(YELLOW));  // information bar rows
  DrawMapQuick();
  EXPECT_TRUE(Shows(Col(0), Row(-100), LIGHTGRAY));
  EXPECT_TRUE(Shows(Col(0), 466, LIGHTGRAY));
  EXPECT_TRUE(Shows(Col(0), 470, YELLOW)) << "kept: clipped above the information bar";
  EXPECT_TRUE(Shows(Col(0), 472, BLACK));
  EXPECT_TRUE(Shows(Col(50), 5, LIGHTGRAY)) << "the menu bar rows are not wiped or clipped";
  EXPECT_TRUE(Shows(600, 8, YELLOW));
  EXPECT_TRUE(Shows(Col(-100 + 14), Row(-100), DARKGRAY));
  EXPECT_TRUE(Shows(Col(-100 + 15), Row(-100), BLACK)) << "the plain cross, not the radius";
  EXPECT_EQ(CountOnScreen(LIGHTRED), 0);
  EXPECT_EQ(CountOnScreen(LIGHTGREEN), 0);
  EXPECT_EQ(CountOnScreen(DARKBLUE), 0);

  // Without the information bar the map area reaches row 479, so the planted pixel in row 470 is
  // now covered by the LineDef.
  uiSettings.infobar = 0;
  DrawMapQuick();
  EXPECT_TRUE(Shows(Col(0), 470, LIGHTGRAY));
  EXPECT_TRUE(Shows(Col(0), 479, LIGHTGRAY));
}

// A level for the highlights: the LineDef (-100, 50)-(100, 50) (#0), a square sector
// (100..200, -200..-100) with tag 7 (#0, LineDefs #1..#4), a switch LineDef with tag 7 (#5)
// facing a plain sector (#1), a Former Human at (0, -100) and a lone vertex at (-200, -100).
struct HighlightTest : DisplayTest {
  int16_t lone = -1;
  // The order of the calls fixes the numbers the tests use. Vertices 0 and 1 end LineDef #0, 2 to
  // 5 are the corners of the square, 6 and 7 end the switch, and the lone vertex is 8.
  void SetUp() override {
    DisplayTest::SetUp();
    AddLineAt(-100, 50, 100, 50);
    AddSquareSector(100, -200, 200, -100, 7);
    int16_t plain = AddSector(0, 128);
    AddLineAt(-200, 150, -100, 150, 0, 1, 7, AddSide(plain));
    AddThing(0, -100, 90, 3004);
    lone = AddVertex(-200, -100);
  }
};

// XOR with the same colour undoes itself, so a second highlight must restore the picture exactly.
// The grid is on so that the highlights also cross coloured pixels, and the cases include tagged
// pairs, where one highlight draws the other object too.
TEST_F(HighlightTest, TwiceLeavesTheScreenAsBefore) {
  struct Case {
    int16_t mode, number;
  };
  const Case cases[] = {{kModeThings, 0}, {kModeLineDefs, 0}, {kModeLineDefs, 5}, {kModeLineDefs, 2},
                        {kModeVertices, 3}, {kModeSectors, 0}, {kModeSectors, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " #" << c.number);
    DrawFullMap(c.mode, 64, true);
    std::vector<uint8_t> before = Picture();
    HighlightOne(c.mode, c.number, YELLOW);
    // Without this check a highlight that draws nothing would pass the test.
    EXPECT_NE(Picture(), before);
    HighlightOne(c.mode, c.number, YELLOW);
    EXPECT_EQ(Picture(), before);
  }
}

TEST_F(HighlightTest, LineDefTickAndWideArrow) {
  DrawFullMap(kModeLineDefs, 0, false);
  HighlightOne(kModeLineDefs, 0, YELLOW);
  // The tick from the middle (0, 50) to (0, 50 - 200 / 3): the first side of a line running
  // east is its south side.
  EXPECT_EQ(GfxGetPixel(Col(0), Row(20)), Xor(BLACK, YELLOW));
  // The length 200 / 3 is cut to 66, so the last pixel is at y = 50 - 66 = -16 and the next one
  // must be untouched.
  EXPECT_EQ(GfxGetPixel(Col(0), Row(-16)), Xor(BLACK, YELLOW));
  EXPECT_TRUE(Shows(Col(0), Row(-17), BLACK));
  EXPECT_TRUE(Shows(Col(1), Row(20), BLACK)) << "the tick is one pixel wide";
  EXPECT_TRUE(Shows(Col(0), Row(80), BLACK)) << "nothing on the other side";
  // Two pixels wide over the DARKGRAY line; the head at the east end.
  EXPECT_EQ(GfxGetPixel(Col(-50), Row(50)), Xor(DARKGRAY, YELLOW));
  EXPECT_EQ(GfxGetPixel(Col(-50), Row(50) + 1), Xor(BLACK, YELLOW));
  EXPECT_TRUE(Shows(Col(-50), Row(50) - 1, BLACK));
  EXPECT_EQ(GfxGetPixel(Col(92), Row(54)), Xor(BLACK, YELLOW));
  // No tag, so no sector shows.
  EXPECT_TRUE(Shows(Col(100), Row(-150), LIGHTGRAY));
  EXPECT_TRUE(Shows(Col(101), Row(-150), BLACK));
}

TEST_F(HighlightTest, TagsGoOneStepEachWay) {
  // Edge #1 of the square runs up x = 100; its second pixel column is x = 101.
  const int edgeX = Col(100), edgeY = Row(-150);
  // The switch shows its tagged sector in LIGHTRED.
  DrawFullMap(kModeLineDefs, 0, false);
  uint8_t edge = GfxGetPixel(edgeX, edgeY);
  ASSERT_EQ(edge, Cell(LIGHTGRAY));
  HighlightOne(kModeLineDefs, 5, YELLOW);
  EXPECT_EQ(GfxGetPixel(edgeX, edgeY), Xor(LIGHTGRAY, LIGHTRED));
  EXPECT_EQ(GfxGetPixel(edgeX + 1, edgeY), Xor(BLACK, LIGHTRED));
  EXPECT_EQ(GfxGetPixel(Col(-170), Row(150)), Xor(LIGHTMAGENTA, YELLOW));

  // In LIGHTRED itself it shows no sector.
  DrawFullMap(kModeLineDefs, 0, false);
  // LIGHTRED is the colour used for the object at the other end of a tag, so a highlight in that
  // colour goes no further. This is what keeps switch and sector from calling each other without
  // end.
  HighlightOne(kModeLineDefs, 5, LIGHTRED);
  EXPECT_EQ(GfxGetPixel(edgeX, edgeY), edge);

  // The sector shows its tagged switch in LIGHTRED, tick and arrow, and the switch does
  // not show the sector again.
  DrawFullMap(kModeSectors, 0, false);
  uint8_t sectorEdge = GfxGetPixel(edgeX, edgeY);
  ASSERT_EQ(sectorEdge, Cell(LIGHTGREEN));
  HighlightOne(kModeSectors, 0, YELLOW);
  // The edge holds YELLOW alone. Had the switch shown its sector in turn, LIGHTRED would be mixed
  // in by a further XOR.
  EXPECT_EQ(GfxGetPixel(edgeX, edgeY), Xor(LIGHTGREEN, YELLOW));
  EXPECT_EQ(GfxGetPixel(edgeX + 1, edgeY), Xor(BLACK, YELLOW));
  EXPECT_EQ(GfxGetPixel(Col(-170), Row(150)), Xor(DARKGRAY, LIGHTRED));
  EXPECT_EQ(GfxGetPixel(Col(-170), Row(150) + 1), Xor(BLACK, LIGHTRED));
  // The switch is 100 units long, so its tick runs from (-150, 150) down 33 units to y = 117 and
  // passes y = 130.
  EXPECT_EQ(GfxGetPixel(Col(-150), Row(130)), Xor(BLACK, LIGHTRED)) << "the switch's tick";
  // LIGHTRED is this LineDef's own colour in Sectors mode, as it has no first side; a highlight
  // would have changed the pixel.
  EXPECT_TRUE(Shows(Col(-50), Row(50), LIGHTRED)) << "untagged LineDefs untouched";
}

TEST_F(HighlightTest, SectorByEitherSide) {
  // A two-sided LineDef whose back faces sector #1 and whose front faces the square.
  int16_t a = AddVertex(-50, -150), b = AddVertex(50, -150);
  // The two AddSide calls may run in either order. Each returns the number of the SideDef it
  // added, so front and back are right in both cases.
  AddLine(a, b, 0x04, 0, 0, AddSide(0), AddSide(1));
  DrawFullMap(kModeSectors, 0, false);
  EXPECT_TRUE(Shows(Col(0), Row(-150), LIGHTGREEN));
  // Sector #1 has tag 0, which must not match the LineDefs that also have tag 0. Only the ones
  // facing it change: the new LineDef by its back and the switch by its front.
  HighlightOne(kModeSectors, 1, YELLOW);
  EXPECT_EQ(GfxGetPixel(Col(0), Row(-150)), Xor(LIGHTGREEN, YELLOW)) << "back side";
  EXPECT_EQ(GfxGetPixel(Col(0), Row(-150) + 1), Xor(BLACK, YELLOW));
  EXPECT_EQ(GfxGetPixel(Col(-170), Row(150)), Xor(DARKGRAY, YELLOW)) << "front side";
  EXPECT_TRUE(Shows(Col(-50), Row(50), LIGHTRED)) << "a LineDef without sides";
  EXPECT_TRUE(Shows(Col(100), Row(-170), LIGHTGREEN)) << "the square's own LineDefs";
}

TEST_F(HighlightTest, ThingSquareAndHeading) {
  // f = 3 * 20 / 2 = 30; with `thingangle` off a 50-unit arrow points north (90 degrees).
  DrawFullMap(kModeThings, 0, false);
  HighlightOne(kModeThings, 0, YELLOW);
  // The square spans x -30 to 30 and y -130 to -70. The top is sampled at x = 10, since at x = 0
  // the heading arrow crosses it and a second XOR could cancel the first.
  EXPECT_EQ(GfxGetPixel(Col(-30), Row(-100)), Xor(BLACK, YELLOW));
  EXPECT_EQ(GfxGetPixel(Col(30), Row(-120)), Xor(BLACK, YELLOW));
  EXPECT_EQ(GfxGetPixel(Col(10), Row(-70)), Xor(BLACK, YELLOW));
  // The arrow ends at y = -100 + 50 = -50, so y = -60 is on it and already outside the square.
  EXPECT_EQ(GfxGetPixel(Col(0), Row(-60)), Xor(BLACK, YELLOW)) << "heading";
  EXPECT_TRUE(Shows(Col(0), Row(-140), BLACK)) << "pointing north only";

  editorSettings.thingangle = 1;
  DrawFullMap(kModeThings, 0, false);
  HighlightOne(kModeThings, 0, YELLOW);
  EXPECT_EQ(GfxGetPixel(Col(-30), Row(-100)), Xor(BLACK, YELLOW));
  EXPECT_TRUE(Shows(Col(0), Row(-60), BLACK)) << "the map shows the direction already";

  // Angles are degrees: -90 and 270 both point south.
  editorSettings.thingangle = 0;
  for (int16_t angle : {int16_t(270), int16_t(-90)}) {
    levelData.thingArray[0].angle = angle;
    DrawFullMap(kModeThings, 0, false);
    HighlightOne(kModeThings, 0, YELLOW);
    EXPECT_EQ(GfxGetPixel(Col(0), Row(-140)), Xor(BLACK, YELLOW)) << angle;
    EXPECT_TRUE(Shows(Col(0), Row(-60), BLACK)) << angle;
  }
}

TEST_F(HighlightTest, VertexSquareAndMarks) {
  DrawFullMap(kModeVertices, 0, false);
  HighlightOne(kModeVertices, lone, YELLOW);
  // The square reaches 14 units from the vertex, from x = -214 to -186, so x = -215 is just
  // outside.
  EXPECT_EQ(GfxGetPixel(Col(-214), Row(-100)), Xor(BLACK, YELLOW));
  EXPECT_EQ(GfxGetPixel(Col(-186), Row(-110)), Xor(BLACK, YELLOW));
  EXPECT_EQ(GfxGetPixel(Col(-200), Row(-114)), Xor(BLACK, YELLOW));
  EXPECT_TRUE(Shows(Col(-215), Row(-100), BLACK));

  DrawFullMap(kModeVertices, 0, false);
  // Marked objects are drawn in GREEN. The list holds two vertices, and one pixel of each square
  // is checked.
  HighlightMarked(kModeVertices, MarkList{lone, 0});
  EXPECT_EQ(GfxGetPixel(Col(-214), Row(-100)), Xor(BLACK, GREEN));
  EXPECT_EQ(GfxGetPixel(Col(-100), Row(50 + 14)), Xor(BLACK, GREEN)) << "vertex #0 at (-100, 50)";
}

TEST_F(HighlightTest, NumbersPastTheCountDrawNothing) {
  const int16_t modes[] = {kModeThings, kModeLineDefs, kModeVertices, kModeSectors, 3};
  for (int16_t mode : modes) {
    DrawFullMap(mode == 3 ? kModeThings : mode, 0, false);
    std::vector<uint8_t> before = Picture();
    for (int16_t n : {int16_t(-1), int16_t(-32768), int16_t(6), int16_t(100), int16_t(32767)}) {
      // The level has six LineDefs, so 6 is the first number past their count. In Vertices mode it
      // is a real vertex that would be drawn, so it is tried for LineDefs only.
      if (mode != kModeLineDefs && n == 6) continue;
      HighlightOne(mode, n, YELLOW);
    }
    // Number 0 exists for each real kind of object, so here it is the unknown mode alone that must
    // prevent drawing.
    HighlightOne(3, 0, YELLOW);
    HighlightMarked(mode, MarkList{999, -1});
    EXPECT_EQ(Picture(), before) << mode;
  }
}

TEST_F(DisplayTest, ReferencesThatPointNowhere) {
  // The front SideDef exists but names sector 12, and the back SideDef number 40 is past the
  // count. Both vertices are real, so this LineDef can still be drawn.
  AddLineAt(-100, 50, 100, 50, 0, 1, 7, AddSide(12), 40);
  AddLine(0, 500, 0, 0, 7, 3, -1);   // end vertex past the count
  AddLine(-3, 1, 0, 0, 7, -2, 5000); // start vertex negative
  // This sector shares tag 7 with all three LineDefs, so highlighting it or one of them follows
  // the tag into the broken records.
  AddSector(0, 128, 0, 7);
  AddThing(20000, -20000, 45, -5);   // unknown type
  for (int16_t mode : {kModeThings, kModeLineDefs, kModeVertices, kModeSectors}) {
    SCOPED_TRACE(mode);
    DrawFullMap(mode, 64, true);
    EXPECT_TRUE(Shows(Col(0), Row(50), LineDefColour(mode, 0)));
    // There are three LineDefs, two vertices, one sector and one Thing, so 3 is past the end in
    // every mode. The highlights are drawn in pairs to cancel out, and beyond that the calls only
    // have to return.
    for (int16_t n = 0; n < 4; ++n) {
      HighlightOne(mode, n, YELLOW);
      HighlightOne(mode, n, YELLOW);
    }
    DrawMapQuick();
  }
  // The front SideDef is real, but its sector number is past the count, which gives LIGHTRED.
  EXPECT_EQ(LineDefColour(kModeSectors, 0), LIGHTRED);
}

}  // namespace
