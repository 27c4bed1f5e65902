// The information panel: where each mode's panels sit (with and without the information
// bar), their texts and colours, the SideDef texture colours from the sector heights, the
// tag lines, and numbers or references that point nowhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/panel.h"
#include "formats/load.h"
#include "tests/editor/display_fixture.h"
#include "ui/settings.h"

namespace {

using PanelTest = ScreenFixture;

// One mode's expected panel, with or without the information bar; the edges are inclusive pixel
// positions.
struct BoxCase {
  int16_t type;
  bool infobar;
  int x1, top, x2, bottom;
};

// Checks the raised panel's edges and fill and that nothing around it was touched.
void ExpectPanel(int x1, int top, int x2, int bottom) {
  // The screen must have been wiped to black before the panel was drawn, or the checks just
  // outside it fail.
  SCOPED_TRACE(testing::Message() << "panel (" << x1 << ", " << top << ")-(" << x2 << ", " << bottom << ")");
  // Light edges run along the top and left, dark ones along the right and bottom. The three
  // corners tested here belong to the light lines, so the dark ones start one pixel in, at x1 + 1
  // and top + 1.
  EXPECT_TRUE(ScreenFixture::Shows(x1, top, LIGHTGRAY));
  EXPECT_TRUE(ScreenFixture::Shows(x2, top, LIGHTGRAY));
  EXPECT_TRUE(ScreenFixture::Shows(x1, bottom, LIGHTGRAY));
  EXPECT_TRUE(ScreenFixture::Shows(x1 + 1, bottom, DARKERGRAY));
  EXPECT_TRUE(ScreenFixture::Shows(x2, bottom, DARKERGRAY));
  EXPECT_TRUE(ScreenFixture::Shows(x2, top + 1, DARKERGRAY));
  EXPECT_TRUE(ScreenFixture::Shows(x2 - 1, bottom - 1, DARKGRAY));
  EXPECT_TRUE(ScreenFixture::Shows(x1 + 1, top - 1, BLACK));
  // A panel without the information bar ends on the last screen row, 479 of 480, and has no row
  // below to test.
  if (bottom + 1 < GfxHeight()) {
    EXPECT_TRUE(ScreenFixture::Shows(x1 + 1, bottom + 1, BLACK));
  }
}

// The information bar only shifts a panel, by 13 rows: the Thing panel is 394 to 466 with it and
// 407 to 479 without, 72 rows apart both times.
TEST_F(PanelTest, GeometryOfEachMode) {
  const BoxCase cases[] = {
      {OBJ_THINGS, true, 0, 394, 360, 466},    {OBJ_THINGS, false, 0, 407, 360, 479},
      {OBJ_VERTEXES, true, 0, 436, 220, 466},  {OBJ_VERTEXES, false, 0, 449, 220, 479},
      {OBJ_SECTORS, true, 0, 366, 300, 466},   {OBJ_SECTORS, false, 0, 379, 300, 479},
      {OBJ_LINEDEFS, true, 0, 386, 258, 466},  {OBJ_LINEDEFS, false, 0, 399, 258, 479},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " infobar " << c.infobar);
    uiSettings.infobar = c.infobar;
    WipeScreen();
    // Number -1 selects nothing, yet the panel is still drawn at its full size, so the geometry
    // needs no objects in the level.
    ShowObjectPanel(c.type, -1);
    ExpectPanel(c.x1, c.top, c.x2, c.bottom);
    // In LineDef mode the first SideDef panel starts in the very next column, 259, so its light
    // left edge is found there; the other modes leave the background. Half height keeps clear of
    // the corners.
    EXPECT_TRUE(Shows(c.x2 + 1, (c.top + c.bottom) / 2, c.type == OBJ_LINEDEFS ? LIGHTGRAY : BLACK));
    PanelBox box = ObjectPanelBox(c.type);
    EXPECT_EQ(box.x1, 0);
    EXPECT_EQ(box.y1, c.top);
    // The box must cover all that ShowObjectPanel draws: for LineDefs that is three panels side by
    // side, ending at 640, not the 258 of the first.
    EXPECT_EQ(box.x2, c.type == OBJ_LINEDEFS ? 640 : c.x2);
    EXPECT_EQ(box.y2, c.bottom);
  }
}

TEST_F(PanelTest, LineDefPanelsReachColumn640OnWideScreens) {
  uiSettings.video = 3;  // 800 x 600
  // Keeps whatever entering graphics mode prints out of the test's output. The video setting has
  // to be made before that call, and the capture must be closed again below.
  testing::internal::CaptureStdout();
  EnterGraphicsMode();
  testing::internal::GetCapturedStdout();
  WipeScreen();
  ShowObjectPanel(OBJ_LINEDEFS, -1);
  // Last row 599, less 13 for the information bar and 80 for the panel, gives 506; the same sum
  // from row 479 gives the 386 used elsewhere.
  int top = 599 - 13 - 80;
  // The three panels adjoin without a gap (258 and 259, 449 and 450) and keep these columns on a
  // wider screen, so 641 stays background.
  ExpectPanel(0, top, 258, top + 80);
  ExpectPanel(259, top, 449, top + 80);
  ExpectPanel(450, top, 640, top + 80);
  EXPECT_TRUE(Shows(641, top + 40, BLACK));
  EXPECT_TRUE(ShowsText(25, top + 35, "(No LineDef selected)", LIGHTGRAY));
  EXPECT_TRUE(ShowsText(279, top + 35, "(No first SideDef)", LIGHTGRAY));
  EXPECT_TRUE(ShowsText(470, top + 35, "(No second SideDef)", LIGHTGRAY));
}

TEST_F(PanelTest, OtherObjectTypesDrawNothing) {
  std::vector<uint8_t> before = Picture();
  // Comparing the whole picture shows that not one pixel was drawn, wherever a stray panel might
  // have gone.
  for (int16_t type : {0, 3, 5, 6, 7, 9, 10, -1})
    ShowObjectPanel(type, 0);
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(ObjectPanelBox(3).x2, 0);
}

TEST_F(PanelTest, ThingPanel) {
  // The top found in GeometryOfEachMode with the information bar shown, as in the other panel
  // tests.
  const int top = 394;
  AddThing(10, 10, 0, 3001);
  AddThing(-150, 96, 90, 3004, 7);
  ShowObjectPanel(OBJ_THINGS, 1);
  EXPECT_TRUE(ShowsText(5, top + 5, "Selected Thing (#1)", YELLOW));
  EXPECT_TRUE(ShowsText(5, top + 20, "Thing Number:  (3004)", RED));
  // The angle and flag words come from the functions that supply them, so rewording those does not
  // break the layout check; the "North" check below pins one of them.
  EXPECT_TRUE(ShowsTexts({{5, top + 30, "Coordinates:   (-150, 96)"},
                          {5, top + 40, "Type:          Former Human"},
                          {5, top + 50, std::string("Angle:         ") + AngleNameOf(90)},
                          {5, top + 60, std::string("Flags:         ") + ThingFlagsTextOf(7)}},
                         BLACK));
  EXPECT_STREQ(AngleNameOf(90), "North");

  // With two Things, 2 is the first number past the end; -1 and the largest 16-bit number must
  // give the same prompt.
  for (int16_t none : {int16_t(-1), int16_t(2), int16_t(32767)}) {
    WipeScreen();
    ShowObjectPanel(OBJ_THINGS, none);
    EXPECT_TRUE(ShowsText(112, top + 30, "Use the cursor to", BLACK)) << none;
    EXPECT_TRUE(ShowsText(124, top + 40, "select a Thing  ", BLACK)) << none;
    // The prompt replaces the fields, so no pixel of the yellow title may be left.
    EXPECT_EQ(Count(0, top, 360, top + 72, YELLOW), 0);
  }
}

// Two sectors around a two-sided LineDef #0 from (0, 0) to (3, 4); sector #2 has tag 5.
struct LineDefPanelTest : PanelTest {
  static constexpr int kTop = 386;
  // Frees the level first so that numbering restarts: front Sector #0, back #1, tagged #2,
  // SideDefs #0 and #1, LineDef #0. The tests rely on these numbers. With twoSided false the back
  // Sector is still made, but the LineDef's second SideDef is -1.
  void Build(int16_t frontFloor, int16_t frontCeiling, int16_t backFloor, int16_t backCeiling,
             const char* firstUpper, const char* firstLower, const char* secondUpper,
             const char* secondLower, bool twoSided = true) {
    FreeLevel();
    int16_t front = AddSector(frontFloor, frontCeiling);
    int16_t back = AddSector(backFloor, backCeiling);
    AddSector(0, 128, 0, 5);
    int16_t first = AddSide(front, firstUpper, firstLower, "STARTAN3");
    int16_t second = twoSided ? AddSide(back, secondUpper, secondLower, "MIDGRATE") : -1;
    AddLineAt(0, 0, 3, 4, 0x04, 1, 5, first, second);
  }
};

TEST_F(LineDefPanelTest, FieldsOfBothSides) {
  Build(0, 128, 16, 96, "-", "STEP1", "-", "STEP1");
  // The offsets differ from the first side's zeros, so a panel that read the wrong SideDef would
  // show.
  levelData.sideDefArray[1].xOffset = -8;
  levelData.sideDefArray[1].yOffset = 24;
  ShowObjectPanel(OBJ_LINEDEFS, 0);
  EXPECT_TRUE(ShowsTexts({{5, kTop + 5, "Selected LineDef (#0)"},
                          {264, kTop + 5, "First SideDef (#0)"},
                          {455, kTop + 5, "Second SideDef (#1)"}},
                         YELLOW));
  // The bracket after the tag holds the Sector carrying that tag, #2 from Build. The length 5
  // comes from the ends (0, 0) and (3, 4).
  EXPECT_TRUE(ShowsTexts({{5, kTop + 20, std::string("Flags:  4    ") + LineDefFlagsTextOf(4)},
                          {5, kTop + 30, std::string("Type:   1 ") + LineDefTypeNameOf(1)},
                          {5, kTop + 40, "Sector Tag:  5 (#2)"},
                          {5, kTop + 50, "Vertexes:    (#0, #1)"},
                          {5, kTop + 60, "1st SideDef: #0"},
                          {5, kTop + 70, "2nd SideDef: #1"},
                          {160, kTop + 60, "Length:"},
                          {170, kTop + 70, "5"},
                          {264, kTop + 20, "Norm Texture:  STARTAN3"},
                          {264, kTop + 40, "Lower Texture: STEP1"},
                          {264, kTop + 50, "Tex. X offset: 0"},
                          {264, kTop + 60, "Tex. Y offset: 0"},
                          {264, kTop + 70, "Sector:        #0"},
                          {455, kTop + 20, "Norm Texture:  MIDGRATE"},
                          {455, kTop + 50, "Tex. X offset: -8"},
                          {455, kTop + 60, "Tex. Y offset: 24"},
                          {455, kTop + 70, "Sector:        #1"}},
                         BLACK));
  // The back sector's ceiling is lower and its floor higher: the first side needs both, and
  // its upper texture is missing; the second side needs neither.
  EXPECT_TRUE(ShowsText(264, kTop + 30, "Upper texture: -", RED));
  // Gray marks a texture that is not needed, even one that has a name, such as STEP1 here.
  EXPECT_TRUE(ShowsTexts({{455, kTop + 30, "Upper Texture: -"}, {455, kTop + 40, "Lower Texture: STEP1"}}, GRAY));
}

// Under the Boom and MBF21 definitions their flags' letters go before DOOM's, the highest bit
// first as "Ma" goes before the eight, and the letters keep their column after a wider
// number; under doom2 the line is DOOM's, bit 0x0200 not shown.
TEST_F(LineDefPanelTest, BoomAndMbf21FlagsGoBeforeDoomsLetters) {
  // The number fills seven columns before the letters: "  4" and four spaces, or "-24572" and one.
  // Bits without letters in a definition are dropped, as 0x1000 is under boom2. Flags 0x11FF give
  // too many letters, so that line is cut short and ends in "|".
  const struct {
    const char* gamedef;
    int16_t flags;
    const char* line;
  } cases[] = {
      {"doom2", 0x0204, "Flags:516    ------2S--"},
      {"doom2", 0x0004, "Flags:  4    ------2S--"},
      {"boom2", 0x0004, "Flags:  4    -------2S--"},
      {"boom2", 0x0204, "Flags:516    Pu------2S--"},
      {"boom2", 0x1204, "Flags:4612   Pu------2S--"},
      {"mbf21-2", 0x0005, "Flags:  5    ---------2S-Im"},
      {"mbf21-2", 0x3205, "Flags:12805  BpBlPu------2S-Im"},
      {"mbf21-2", 0x11FF, "Flags:4607   -Bl-MaInSoSeLoUp2|"},
      {"mbf21-2", static_cast<int16_t>(0xA004), "Flags:-24572 Bp--------2S--"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gamedef << " " << c.line);
    // Drops the previous case's definition before reading the next, so no letters carry over.
    ResetGameDef();
    ReadGameDef(c.gamedef);
    Build(0, 128, 0, 128, "-", "-", "-", "-");
    levelData.lineDefArray[0].flags = c.flags;
    WipeScreen();
    ShowObjectPanel(OBJ_LINEDEFS, 0);
    EXPECT_TRUE(ShowsText(5, kTop + 20, c.line, BLACK));
    // Looks at the strip between the end of the longest line and the panel's right edge at 258.
    EXPECT_EQ(Count(254, kTop + 20, 257, kTop + 27, BLACK), 0) << "nothing past the panel's edge";
  }
}

TEST_F(LineDefPanelTest, TextureColoursFromSectorHeights) {
  struct Case {
    const char* what;
    int16_t frontFloor, frontCeiling, backFloor, backCeiling;
    const char *firstUpper, *firstLower, *secondUpper, *secondLower;
    int16_t colours[4];  // first upper, first lower, second upper, second lower
  };
  // A side needs an upper texture where the other Sector's ceiling is lower than its own, and a
  // lower one where the other floor is higher. Needed and named is black, needed but "-" is red,
  // not needed is gray. In the last case the back Sector spans -8 to 200 against 0 to 128, so only
  // the second side needs textures: "X" is black and "-" red.
  const Case cases[] = {
      {"equal heights", 0, 128, 0, 128, "-", "-", "-", "-", {GRAY, GRAY, GRAY, GRAY}},
      {"back ceiling lower", 0, 128, 0, 96, "-", "-", "-", "-", {RED, GRAY, GRAY, GRAY}},
      {"back ceiling lower, named", 0, 128, 0, 96, "BROWN1", "-", "-", "-", {BLACK, GRAY, GRAY, GRAY}},
      {"back ceiling higher", 0, 96, 0, 128, "-", "-", "-", "-", {GRAY, GRAY, RED, GRAY}},
      {"back floor higher", 0, 128, 24, 128, "-", "-", "-", "-", {GRAY, RED, GRAY, GRAY}},
      {"back floor lower, named", 24, 128, 0, 128, "-", "-", "-", "STEP2", {GRAY, GRAY, GRAY, BLACK}},
      {"everything differs", 0, 128, -8, 200, "-", "-", "X", "-", {GRAY, GRAY, BLACK, RED}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.frontFloor, c.frontCeiling, c.backFloor, c.backCeiling, c.firstUpper, c.firstLower,
          c.secondUpper, c.secondLower);
    WipeScreen();
    ShowObjectPanel(OBJ_LINEDEFS, 0);
    // The labels must match to the letter: the first panel writes "Upper texture", the second
    // "Upper Texture".
    EXPECT_TRUE(ShowsText(264, kTop + 30, std::string("Upper texture: ") + c.firstUpper, c.colours[0]));
    EXPECT_TRUE(ShowsText(264, kTop + 40, std::string("Lower Texture: ") + c.firstLower, c.colours[1]));
    EXPECT_TRUE(ShowsText(455, kTop + 30, std::string("Upper Texture: ") + c.secondUpper, c.colours[2]));
    EXPECT_TRUE(ShowsText(455, kTop + 40, std::string("Lower Texture: ") + c.secondLower, c.colours[3]));
  }
}

TEST_F(LineDefPanelTest, OneSidedAndSidesThatPointNowhere) {
  // The back ceiling of 64 would call for an upper texture, but without a second SideDef there is
  // nothing to compare with, so both stay gray.
  Build(0, 128, 0, 64, "-", "-", "-", "-", false);
  ShowObjectPanel(OBJ_LINEDEFS, 0);
  EXPECT_TRUE(ShowsTexts({{264, kTop + 30, "Upper texture: -"}, {264, kTop + 40, "Lower Texture: -"}}, GRAY));
  EXPECT_TRUE(ShowsText(470, kTop + 35, "(No second SideDef)", LIGHTGRAY));
  EXPECT_TRUE(ShowsText(5, kTop + 70, "2nd SideDef: #-1", BLACK));

  // A back SideDef whose sector points nowhere: shown, but nothing is needed.
  Build(0, 128, 0, 64, "-", "-", "-", "-");
  // Only Sectors #0 to #2 exist. With its own Sector this side's ceiling of 64 would turn the
  // first upper texture red; with an unknown one it stays gray, and the number is shown as stored.
  levelData.sideDefArray[1].sector = 77;
  WipeScreen();
  ShowObjectPanel(OBJ_LINEDEFS, 0);
  EXPECT_TRUE(ShowsText(264, kTop + 30, "Upper texture: -", GRAY));
  EXPECT_TRUE(ShowsText(455, kTop + 70, "Sector:        #77", BLACK));

  // SideDef numbers past the count are no SideDefs.
  levelData.lineDefArray[0].firstSideDef = 2;
  // There are two SideDefs, so 2 is the first number past the end. The SideDef panels show their
  // messages while the LineDef panel still prints the stored numbers.
  levelData.lineDefArray[0].secondSideDef = 900;
  WipeScreen();
  ShowObjectPanel(OBJ_LINEDEFS, 0);
  EXPECT_TRUE(ShowsText(279, kTop + 35, "(No first SideDef)", LIGHTGRAY));
  EXPECT_TRUE(ShowsText(470, kTop + 35, "(No second SideDef)", LIGHTGRAY));
  EXPECT_TRUE(ShowsTexts({{5, kTop + 60, "1st SideDef: #2"}, {5, kTop + 70, "2nd SideDef: #900"}}, BLACK));
}

TEST_F(LineDefPanelTest, Length) {
  // Lengths are rounded to the nearest whole number: (1, 1) gives 1.41, shown as 1, and (-7, -7)
  // gives 9.90, shown as 10. The full diagonal, 65535 each way, gives 92680.
  struct Case {
    int16_t x1, y1, x2, y2;
    const char* length;
  };
  // The last: the ends lie 60,000 units apart, more than a 16-bit difference holds.
  const Case cases[] = {{0, 0, 3, 4, "5"},        {0, 0, 1, 1, "1"},          {5, 5, 5, 5, "0"},
                        {10, 0, 0, 0, "10"},      {0, 0, -7, -7, "10"},       {-30000, 0, 30000, 0, "60000"},
                        {-32768, -32768, 32767, 32767, "92680"}};
  for (const Case& c : cases) {
    FreeLevel();
    AddLineAt(c.x1, c.y1, c.x2, c.y2);
    WipeScreen();
    ShowObjectPanel(OBJ_LINEDEFS, 0);
    EXPECT_TRUE(ShowsText(170, kTop + 70, c.length, BLACK)) << c.length;
  }
  // Without both vertices there is no length to show.
  levelData.lineDefArray[0].endVertex = 44;
  WipeScreen();
  ShowObjectPanel(OBJ_LINEDEFS, 0);
  EXPECT_TRUE(ShowsText(160, kTop + 60, "Length:", BLACK));
  // The label stays, but the place where the digits would go must hold no black pixel.
  EXPECT_EQ(Count(170, kTop + 70, 250, kTop + 77, BLACK), 0);
  EXPECT_TRUE(ShowsText(5, kTop + 50, "Vertexes:    (#0, #44)", BLACK));
}

TEST_F(LineDefPanelTest, SectorTagLine) {
  struct Case {
    int16_t lineTag, sectorTag;
    const char* text;
  };
  // Tags of 0 and below match no Sector on this line, even where one carries the same value; 5
  // against 6 shows "(none)" for a tag nobody has.
  const Case cases[] = {
      {5, 5, "Sector Tag:  5 (#2)"},     {5, 6, "Sector Tag:  5 (none)"},
      {0, 0, "Sector Tag:  0 (none)"},   {-1, -1, "Sector Tag:  -1 (none)"},
  };
  for (const Case& c : cases) {
    Build(0, 128, 0, 128, "-", "-", "-", "-");
    levelData.lineDefArray[0].tag = c.lineTag;
    levelData.sectorArray[2].tag = c.sectorTag;
    WipeScreen();
    ShowObjectPanel(OBJ_LINEDEFS, 0);
    EXPECT_TRUE(ShowsText(5, kTop + 40, c.text, BLACK)) << c.text;
  }
  // The first tagged sector in number order.
  Build(0, 128, 0, 128, "-", "-", "-", "-");
  // Sectors #1 and #2 now both carry tag 5, and the lower number is the one shown.
  levelData.sectorArray[1].tag = 5;
  WipeScreen();
  ShowObjectPanel(OBJ_LINEDEFS, 0);
  EXPECT_TRUE(ShowsText(5, kTop + 40, "Sector Tag:  5 (#1)", BLACK));
}

TEST_F(PanelTest, VertexPanel) {
  const int top = 436;
  AddVertex(0, 0);
  // The lowest 16-bit coordinate makes the text long and checks that its sign survives.
  AddVertex(-32768, 96);
  ShowObjectPanel(OBJ_VERTEXES, 1);
  EXPECT_TRUE(ShowsText(5, top + 5, "Selected Vertex (#1)", YELLOW));
  EXPECT_TRUE(ShowsText(5, top + 20, "Coordinates: (-32768, 96)", BLACK));
  for (int16_t none : {int16_t(-1), int16_t(2)}) {
    WipeScreen();
    ShowObjectPanel(OBJ_VERTEXES, none);
    EXPECT_TRUE(ShowsText(30, top + 12, "(No Vertex selected)", LIGHTGRAY)) << none;
  }
}

TEST_F(PanelTest, SectorPanel) {
  const int top = 366;
  AddSector(0, 128);
  // The Sector height is ceiling minus floor, 24 - 40 = -16, and is shown negative rather than
  // clamped to 0. No LineDef carries tag 3, hence "(none)" in the last line.
  int16_t n = AddSector(40, 24, 9, 3);  // the ceiling below the floor
  ShowObjectPanel(OBJ_SECTORS, n);
  EXPECT_TRUE(ShowsText(5, top + 5, "Selected Sector (#1)", YELLOW));
  EXPECT_TRUE(ShowsTexts({{5, top + 20, "Floor Height:    40"},
                          {5, top + 30, "Ceiling Height:  24"},
                          {5, top + 40, "Sector Height:   -16"},
                          {5, top + 50, "Floor Texture:   FLOOR4_8"},
                          {5, top + 60, "Ceiling Texture: CEIL3_5"},
                          {5, top + 70, "Light Level:     160"},
                          {5, top + 80, std::string("Type:   9        ") + SectorTypeNameOf(9)},
                          {5, top + 90, "LineDef Tag:     3 (none)"}},
                         BLACK));
  for (int16_t none : {int16_t(-1), int16_t(2)}) {
    WipeScreen();
    ShowObjectPanel(OBJ_SECTORS, none);
    EXPECT_TRUE(ShowsText(73, top + 48, "(No Sector selected)", LIGHTGRAY)) << none;
  }
}

TEST_F(PanelTest, SectorLineDefTagLine) {
  const int top = 366;
  struct Case {
    int16_t sectorTag;
    int16_t lineTags[3];
    const char* text;
  };
  // The words for 666, 99 and 999 appear only while no LineDef has the tag; otherwise the first
  // such LineDef is named. Tag 0 stays "(none)" although all three LineDefs have it, while -1 does
  // find #2, unlike the LineDef panel's tag line.
  const Case cases[] = {
      {666, {0, 0, 0}, "LineDef Tag:     666 (Lower at End)"},
      {666, {0, 666, 666}, "LineDef Tag:     666 (#1)"},
      {99, {0, 0, 0}, "LineDef Tag:     99 (Stairs?)"},
      {999, {0, 0, 0}, "LineDef Tag:     999 (Stairs?)"},
      {99, {99, 0, 0}, "LineDef Tag:     99 (#0)"},
      {0, {0, 0, 0}, "LineDef Tag:     0 (none)"},
      {-1, {0, 0, -1}, "LineDef Tag:     -1 (#2)"},
      {12, {0, 0, 0}, "LineDef Tag:     12 (none)"},
  };
  for (const Case& c : cases) {
    FreeLevel();
    AddSector(0, 128, 0, c.sectorTag);
    // The LineDefs are added in list order, so a tag's place in lineTags is its LineDef's number.
    for (int16_t tag : c.lineTags) AddLineAt(0, 0, 64, 0, 0, 0, tag);
    WipeScreen();
    ShowObjectPanel(OBJ_SECTORS, 0);
    EXPECT_TRUE(ShowsText(5, top + 90, c.text, BLACK)) << c.text;
  }
}

TEST_F(PanelTest, NumbersPastTheCountShowNoObject) {
  // One Thing, one LineDef with its two vertices, and one Sector: 3 is past the count in every
  // mode.
  AddThing(0, 0, 0, 3004);
  AddLineAt(0, 0, 64, 0);
  AddSector(0, 128);
  const int16_t types[] = {OBJ_THINGS, OBJ_LINEDEFS, OBJ_VERTEXES, OBJ_SECTORS};
  for (int16_t type : types) {
    WipeScreen();
    ShowObjectPanel(type, -1);
    // The panel for -1 is the yardstick: every other invalid number, negative ones included, must
    // give the same picture, pixel for pixel.
    std::vector<uint8_t> none = Picture();
    for (int16_t n : {int16_t(3), int16_t(100), int16_t(32767), int16_t(-32768)}) {
      WipeScreen();
      ShowObjectPanel(type, n);
      EXPECT_EQ(Picture(), none) << type << " #" << n;
    }
  }
}

}  // namespace
