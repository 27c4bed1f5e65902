// Levels with bad references, an eye outside the map, damaged saved trees and odd screens
// draw what they can and never read outside what they were given; and what a screen point
// shows is reported and highlighted.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "level/store.h"
#include "tests/render/render_fixture.h"
#include "wad/wad.h"

namespace {

// Each test damages or moves one thing, then draws through the fixture's Draw, or calls
// RenderFrame directly where the camera or target must be set by hand. The level, the pixel buffer
// and its width belong to the fixture, so a picture must be copied before the next drawing
// replaces it. A changed level is followed by ResetRenderer before it is drawn again. Several
// cases have no expectation on the picture and pass simply by returning.
void Name(char (&field)[8], const char* name) {
  std::memset(field, 0, 8);
  // An eight-character name fills the field and leaves no terminator, as WAD name fields allow;
  // shorter ones end in zeros.
  std::strncpy(field, name, 8);
}

TEST_F(RenderTest, BrokenLevelsDrawWhatTheyCan) {
  struct Case {
    const char* what;
    // `cut` is the index of the two-sided LineDef between the rooms, as MakeTwoRooms returned it;
    // cases that damage something else ignore it.
    std::function<void(LevelData&, int16_t cut)> damage;
  };
  const Case cases[] = {
      {"a SideDef of a Sector that is not there", [](LevelData& l, int16_t) { l.sideDefArray[2].sector = 99; }},
      {"a negative Sector", [](LevelData& l, int16_t) { l.sideDefArray[0].sector = -5; }},
      {"a LineDef whose vertex is not there", [](LevelData& l, int16_t) { l.lineDefArray[1].endVertex = 500; }},
      {"a LineDef whose SideDef is not there", [](LevelData& l, int16_t) { l.lineDefArray[2].firstSideDef = 300; }},
      {"two-sided with no second side", [](LevelData& l, int16_t cut) { l.lineDefArray[cut].secondSideDef = -1; }},
      {"an open Sector: a wall gone", [](LevelData& l, int16_t) { RemoveLineDef(l, 2); }},
      {"textures that are not in the WAD", [](LevelData& l, int16_t cut) {
         Name(l.sideDefArray[l.lineDefArray[cut].firstSideDef].lowerTexture, "NOSUCH");
         Name(l.sideDefArray[0].normalTexture, "NOSUCH");
       }},
      {"a needed lower texture left out", [](LevelData& l, int16_t cut) {
         // "-" is the format's way of saying no texture, yet the floor behind this side is 24
         // units higher, so a strip of wall is left with nothing to cover it.
         Name(l.sideDefArray[l.lineDefArray[cut].firstSideDef].lowerTexture, "-");
       }},
      {"flats that are not in the WAD", [](LevelData& l, int16_t) { Name(l.sectorArray[0].floorTexture, "NOFLAT"); }},
      {"light and heights out of range", [](LevelData& l, int16_t) {
         l.sectorArray[0].lightLevel = -50;
         l.sectorArray[1].lightLevel = 400;
         // The two ends of int16_t: the room's height becomes 65535, which no longer fits in 16
         // bits.
         l.sectorArray[1].floorHeight = -32768;
         l.sectorArray[1].ceilingHeight = 32767;
       }},
      {"a floor above its ceiling", [](LevelData& l, int16_t) { l.sectorArray[1].floorHeight = 200; }},
      {"huge offsets", [](LevelData& l, int16_t) {
         l.sideDefArray[1].xOffset = -32768;
         l.sideDefArray[1].yOffset = 32767;
       }},
      {"a Thing of no known type and one outside", [](LevelData& l, int16_t) {
         Thing odd;
         odd.type = 12345;
         l.thingArray.push_back(odd);
         Thing far;
         // The type is the barrel's, so only the position is odd here, far beyond the rooms'
         // walls.
         far.x = 30000;
         far.type = 2035;
         l.thingArray.push_back(far);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    level = LevelData{};
    // The level is rebuilt for each case, so one case's damage never carries over into the next.
    const int16_t cut = MakeTwoRooms(level, 120, 24, 96, "", "ROWS", "ROWS");
    c.damage(level, cut);
    for (bool tree : {true, false}) {
      ResetRenderer();
      RenderOptions options;
      options.tree = tree;
      RenderResult result = Draw(0, 0, 20, options);
      // The eye at the origin must still count as inside, whatever was damaged; the second
      // drawing, from another place and at another size, only has to return.
      EXPECT_FALSE(result.outside);
      Draw(100, -200, 135, options, 640, 480, true, 300);
    }
  }
  // A missing texture is drawn as the red and black checker: the palette's nearest colours.
  level = LevelData{};
  MakeBox(level, "NOSUCH");
  ResetRenderer();
  Draw(0, 0, 0);
  const uint8_t first = At(160, 100);
  bool checker = false;
  // The wall is 160 units ahead, one pixel per unit, so these 20 columns cover 20 units of it; a
  // single differing pixel proves that the wall is not one flat colour.
  for (int x = 150; x < 170; ++x) checker = checker || At(x, 100) != first;
  EXPECT_TRUE(checker);
}

TEST_F(RenderTest, OutsideTheMapOnlyTheSky) {
  MakeBox(level, "COLS");
  pixels.assign(320 * 200, 0);
  RenderTarget target{pixels.data(), 320, 200, 320, false};
  RenderCamera camera;
  camera.x = 1000;
  camera.sector = -1;
  camera.angle = 0;
  RenderOptions options;
  RenderResult result = RenderFrame(level, camera, options, target);
  EXPECT_TRUE(result.outside);
  // At finds a pixel through the fixture's width, which has to be set here because RenderFrame is
  // called without Draw.
  width = 320;
  // Steps of 7 and 11 sample 29 rows by 30 columns, the last column being 29 * 11 = 319, the
  // screen's edge.
  for (int y = 0; y < 200; y += 7) {
    for (int x = 0; x < 320; x += 11) EXPECT_GE(At(x, y), kSkyBase) << x << "," << y;
  }
  // A Sector number past the end counts as outside too; so does an empty level.
  camera.sector = 5;
  EXPECT_TRUE(RenderFrame(level, camera, options, target).outside);
  LevelData empty;
  // Sector 0 is the lowest valid number, but with no Sectors at all even that is past the end.
  camera.sector = 0;
  EXPECT_TRUE(RenderFrame(empty, camera, options, target).outside);
}

TEST_F(RenderTest, OddTargetsAreRefusedOrDrawn) {
  MakeBox(level, "COLS");
  RenderCamera camera;
  camera.sector = 0;
  RenderOptions options;
  RenderTarget none;
  RenderFrame(level, camera, options, none);  // no pixels: nothing happens
  uint8_t one = 0;
  RenderTarget tiny{&one, 1, 1, 1, true};
  RenderFrame(level, camera, options, tiny);
  std::vector<uint8_t> wide(4096 * 3);
  RenderTarget strip{wide.data(), 4096, 3, 4096, true};
  RenderFrame(level, camera, options, strip);
  std::vector<uint8_t> padded(330 * 200, 77);
  // Rows are 320 pixels wide but start 330 bytes apart, so bytes 320 to 329 of the first row are
  // padding; byte 325 checked below is one of them.
  RenderTarget pitched{padded.data(), 320, 200, 330, false};
  camera.angle = 0;
  RenderFrame(level, camera, options, pitched);
  EXPECT_EQ(padded[325], 77) << "the pixels between rows are left alone";
  // Sector 0 still exists, so the frame is not turned away as outside and the NaN and the huge
  // value reach the drawing itself.
  camera.x = std::nan("");
  camera.look = 1e300;
  RenderFrame(level, camera, options, pitched);
}

TEST_F(RenderTest, ThePickPointTellsTheSurface) {
  const int16_t cut = MakeTwoRooms(level, 120, 24, 96, "", "ROWS", "ROWS");
  Thing barrel;
  barrel.x = 60;
  // At 60 units the barrel covers about columns 245 to 288, clear of column 160, where the cases
  // below pick.
  barrel.y = -40;
  barrel.type = 2035;
  level.thingArray.push_back(barrel);
  const int16_t nearSide = level.lineDefArray[cut].firstSideDef;
  struct Case {
    const char* what;
    int x, y;
    SurfaceKind kind;
    WallPart part;
    int16_t sector;
  };
  // The opening is 120 units ahead, 4/3 rows a unit, with the eye at 41. The lintel ends at row
  // 100 - 55 * 4/3 = 26.7, the step starts at 122.7 and meets the near floor at 154.7. Through the
  // opening the far wall, 160 units ahead, spans rows 45 to 117, so row 35 falls on the far
  // ceiling.
  const Case cases[] = {
      {"the step's face", 160, 130, SurfaceKind::Wall, WallPart::Lower, 0},
      {"the lintel", 160, 20, SurfaceKind::Wall, WallPart::Upper, 0},
      {"the far wall through the opening", 160, 100, SurfaceKind::Wall, WallPart::Middle, 1},
      {"the near floor", 160, 190, SurfaceKind::Floor, WallPart::Middle, 0},
      {"the far ceiling through the opening", 160, 35, SurfaceKind::Ceiling, WallPart::Middle, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderOptions options;
    options.pickX = c.x;
    options.pickY = c.y;
    RenderResult result = Draw(0, 0, 0, options);
    EXPECT_EQ(result.picked.kind, c.kind);
    EXPECT_EQ(result.picked.sector, c.sector);
    // For floors and ceilings the table's part is only a filler and is not compared.
    if (c.kind == SurfaceKind::Wall) {
      EXPECT_EQ(result.picked.part, c.part);
      // The middle case is the far room's wall, which has a SideDef of its own, so only the step
      // and lintel belong to the near side.
      if (c.part != WallPart::Middle) {
        EXPECT_EQ(result.picked.sideDef, nearSide);
      }
    }
  }
  // The barrel 60 ahead and 40 to the right: column 160 + 40 * 160 / 60 = 267.
  RenderOptions onBarrel;
  onBarrel.pickX = 267;
  // The barrel is 32 units high and stands on the floor, so at 8/3 rows a unit it starts at row
  // 100 + 9 * 8/3 = 124; row 150 is well inside it.
  onBarrel.pickY = 150;
  RenderResult result = Draw(0, 0, 0, onBarrel);
  EXPECT_EQ(result.picked.kind, SurfaceKind::Thing);
  EXPECT_EQ(result.picked.thing, 0);

  // Highlighting the step changes its pixels and none of the others.
  RenderOptions plain;
  plain.pickX = 160;
  plain.pickY = 130;
  const Surface step = Draw(0, 0, 0, plain).picked;
  const std::vector<uint8_t> before = pixels;
  RenderOptions lit;
  lit.highlight = step;
  Draw(0, 0, 0, lit);
  int changed = 0, changedElsewhere = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (pixels[y * 320 + x] == before[y * 320 + x]) continue;
      ++changed;
      // The step covers rows 123 to 154; the wider band from 120 to 160 leaves room for rounding.
      if (y < 120 || y > 160) ++changedElsewhere;
    }
  }
  // About 32 rows by up to 320 columns show the step, so 1000 is roughly a tenth of it.
  EXPECT_GT(changed, 1000);
  EXPECT_EQ(changedElsewhere, 0);
}

TEST_F(RenderTest, ADamagedSavedTreeGivesWayToABuiltOne) {
  // A level saved with a tree whose segs point at vertices that are not there.
  MakeTwoRooms(level, 120, 24, 96, "", "ROWS", "COLS");
  Draw(10, 20, 30);
  const std::vector<uint8_t> built = pixels;
  WadBuilder wad;
  wad.Add("MAP01");
  for (const char* part : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES"}) wad.Add(part);
  Bytes segs;
  // Six 16-bit numbers make one 12-byte seg record, whose first two are its vertices.
  for (int i = 0; i < 6; ++i) PutLE16(segs, 9999);
  wad.Add("SEGS", segs);
  Bytes ssectors;
  // One subsector of one seg, starting at seg 0; with NODES empty it is the whole tree.
  PutLE16(ssectors, 1);
  PutLE16(ssectors, 0);
  wad.Add("SSECTORS", ssectors);
  wad.Add("NODES");
  wad.Add("SECTORS");
  wad.Add("REJECT");
  wad.Add("BLOCKMAP");
  wad.WriteTo("BROKEN.WAD");
  testing::internal::CaptureStdout();
  LoadPatchWad("BROKEN.WAD");
  testing::internal::GetCapturedStdout();
  // The entry can only be looked up once the WAD is loaded. The map itself stays the one in
  // memory, which is why its lumps in the file can be empty.
  level.levelEntry = FindEntry(0, "MAP01");
  ASSERT_NE(level.levelEntry, kNoEntry);
  // An edited map could not use its saved tree; marked unchanged, the level offers the damaged
  // one, and the picture must still equal that of the built tree.
  level.mapChanged = false;
  ResetRenderer();
  Draw(10, 20, 30);
  EXPECT_EQ(pixels, built);
}

}  // namespace
