// The renderer tests' WAD and rooms.
#include "tests/render/render_fixture.h"

#include <cstring>
#include <string>

#include "gamedef/gamedef.h"
#include "level/store.h"
#include "platform/platform.h"
#include "tests/ui/pictures_fixtures.h"
#include "wad/cache.h"
#include "wad/wad.h"

namespace {

// Builds a small WAD from generated patches and flats, loads it through the program's own WAD
// code, and draws hand-made rooms with it into a pixel buffer. Set-up loads the WAD before a test
// adds rooms and draws; tear-down clears the renderer, the cached entries, the open WADs and the
// game definition, which outlive a single test. Rooms grow by appending through the store: a
// Sector first, then the SideDefs that hold its number, then the LineDefs that hold theirs.
constexpr int kColorMaps = 34;

// One full-height post per column, filled with the column's number, so a drawn pixel of 37 means
// column 37 whatever the row.
Bytes ColumnsPatch() {
  std::vector<Column> columns;
  for (int u = 0; u < 64; ++u) columns.push_back(Column{Post{0, Bytes(128, static_cast<uint8_t>(u))}});
  return MakePatch(64, 128, columns);
}

// Rows 64 + v; with `holes`, rows 32..63 left out.
Bytes RowsPatch(bool holes) {
  Bytes rows;
  // The values run from 64 to 191, clear of the column texels (0..63) below and the sky's
  // (200..215) above, so a wall pixel tells which patch it came from.
  for (int v = 0; v < 128; ++v) rows.push_back(static_cast<uint8_t>(kRowsBase + v));
  std::vector<Column> columns;
  for (int u = 0; u < 64; ++u) {
    if (holes) {
      // The second post starts at row 64 and takes its texels from the same row, so what is left
      // keeps its number: row 70 is 134 with or without holes.
      columns.push_back(Column{Post{0, Bytes(rows.begin(), rows.begin() + 32)}, Post{64, Bytes(rows.begin() + 64, rows.end())}});
    } else {
      columns.push_back(Column{Post{0, rows}});
    }
  }
  return MakePatch(64, 128, columns);
}

Bytes SkyPatch() {
  Bytes rows;
  // The pattern repeats every 16 rows, which keeps the values within 200..215: rows 3 and 19 both
  // give 203.
  for (int v = 0; v < 128; ++v) rows.push_back(static_cast<uint8_t>(kSkyBase + (v & 15)));
  return MakePatch(256, 128, std::vector<Column>(256, Column{Post{0, rows}}));
}

// 16 x 32, its origin at the middle of its bottom edge.
Bytes BarrelSprite() {
  Bytes sprite = MakeSolidPatch(16, 32, kBarrel);
  // Bytes 4 and 6 are the low bytes of the patch header's little-endian offsets: 8 is half the
  // width, 32 the full height.
  sprite[4] = 8;   // left offset
  sprite[6] = 32;  // top offset
  return sprite;
}

Bytes ColorMaps(bool shades) {
  Bytes maps;
  for (int map = 0; map < kColorMaps; ++map) {
    // With shades, each of the first 32 maps holds only its own number: texel 70 through map 5
    // gives 5. Otherwise, and in the last two maps, a texel maps to itself, so light leaves the
    // texel numbers readable.
    for (int i = 0; i < 256; ++i) maps.push_back(static_cast<uint8_t>(shades && map < 32 ? map : i));
  }
  return maps;
}

// Can be called again in the middle of a test: what was loaded before is dropped first, and the
// rooms in the fixture's level are not touched.
void LoadTestWad(bool shades) {
  ResetRenderer();
  ForgetAllCachedEntries();
  CloseAllWads();
  WadBuilder wad;
  wad.magic = "IWAD";
  Bytes palette;
  for (int p = 0; p < 14; ++p) {
    for (int i = 0; i < 256; ++i) {
      palette.push_back(static_cast<uint8_t>(i));
      palette.push_back(static_cast<uint8_t>(255 - i));
      palette.push_back(static_cast<uint8_t>(i / 2));
    }
  }
  wad.Add("PLAYPAL", palette);
  wad.Add("COLORMAP", ColorMaps(shades));
  wad.Add("PNAMES", MakePnames({"PCOLS", "PROWS", "PHOLES", "PSKY"}));
  // The last number of each patch entry is its place in PNAMES, so BLODGR1 and BLODGR3 draw PCOLS.
  // The order of the textures matters too: BLODGR1 must stay number 4, since the animation's phase
  // depends on it.
  wad.Add("TEXTURE1", MakeTextureEntry({{"COLS", 64, 128, {{0, 0, 0}}},
                                        {"ROWS", 64, 128, {{0, 0, 1}}},
                                        {"HOLES", 64, 128, {{0, 0, 2}}},
                                        {"SKY1", 256, 128, {{0, 0, 3}}},
                                        {"BLODGR1", 64, 128, {{0, 0, 0}}},
                                        {"BLODGR2", 64, 128, {{0, 0, 1}}},
                                        {"BLODGR3", 64, 128, {{0, 0, 0}}},
                                        {"BLODGR4", 64, 128, {{0, 0, 1}}}}));
  wad.Add("PCOLS", ColumnsPatch());
  wad.Add("PROWS", RowsPatch(false));
  wad.Add("PHOLES", RowsPatch(true));
  wad.Add("PSKY", SkyPatch());
  wad.Add("S_START");
  wad.Add("BAR1A0", BarrelSprite());
  wad.Add("S_END");
  wad.Add("F_START");
  wad.Add("FLOOR", MakeFlat(kFloorSeed));
  wad.Add("CEIL", MakeFlat(kCeilingSeed));
  wad.Add("F_SKY1", MakeFlat(99));
  // PAD only takes up a number: it makes NUKAGE1 flat 4, and 4 mod 3 = 1 starts the sequence at
  // NUKAGE2. As flat 3 it would start at NUKAGE1, and the phase would go untested.
  wad.Add("PAD", MakeFlat(11));
  wad.Add("NUKAGE1", MakeFlat(kNukageSeeds[0]));
  wad.Add("NUKAGE2", MakeFlat(kNukageSeeds[1]));
  wad.Add("NUKAGE3", MakeFlat(kNukageSeeds[2]));
  wad.Add("F_END");
  wad.WriteTo("RENDER.WAD");
  testing::internal::CaptureStdout();
  LoadMainWad("RENDER.WAD");
  testing::internal::GetCapturedStdout();
  gameDef.textureLumps = {"TEXTURE1"};
  gameDef.flatPrefixes = {"F"};
}

// The field need not end in a zero: a name of eight letters fills it whole. An empty name becomes
// "-", which stands for no texture.
void PutName8(char (&field)[8], const char* name) {
  std::memset(field, 0, 8);
  std::strncpy(field, name[0] != '\0' ? name : "-", 8);
}

int16_t AddVertex(LevelData& level, int x, int y) {
  Vertex v;
  v.x = static_cast<int16_t>(x);
  v.y = static_cast<int16_t>(y);
  return AppendVertex(level, v);
}

}  // namespace

void RenderTest::SetUp() {
  setenv("VORN_BACKEND", "headless", 1);
  PlatformStart();
  LoadTestWad(false);
}

// The game definition is reset as well because loading the test WAD changes its texture lumps and
// flat prefixes.
void RenderTest::TearDown() {
  ResetRenderer();
  ForgetAllCachedEntries();
  CloseAllWads();
  ResetGameDef();
}

void RenderTest::UseShadeMaps() { LoadTestWad(true); }

RenderResult RenderTest::Draw(double x, double y, double angle, RenderOptions options, int w, int h, bool square,
                              double z) {
  width = w;
  height = h;
  // Each frame starts from zeros and replaces the one before, so a test that compares two frames
  // must copy the first.
  pixels.assign(static_cast<size_t>(w) * h, 0);
  RenderTarget target;
  target.pixels = pixels.data();
  target.width = w;
  target.height = h;
  target.pitch = w;
  target.squarePixels = square;
  RenderCamera camera;
  camera.x = x;
  camera.y = y;
  camera.z = z;
  camera.angle = angle;
  // The eye's Sector is not looked up from its position: it is Sector 0 whenever there is one, so
  // the room the eye stands in must be added first.
  camera.sector = level.sectorArray.empty() ? -1 : 0;
  return RenderFrame(level, camera, options, target);
}

int16_t AddSector(LevelData& level, int floor, int ceiling, int light, bool sky) {
  Sector s;
  s.floorHeight = static_cast<int16_t>(floor);
  s.ceilingHeight = static_cast<int16_t>(ceiling);
  PutName8(s.floorTexture, "FLOOR");
  PutName8(s.ceilingTexture, sky ? "F_SKY1" : "CEIL");
  s.lightLevel = static_cast<int16_t>(light);
  return AppendSector(level, s);
}

int16_t AddSide(LevelData& level, int16_t sector, const char* middle, const char* upper, const char* lower,
                int xOffset, int yOffset) {
  SideDef side;
  side.sector = sector;
  PutName8(side.normalTexture, middle);
  PutName8(side.upperTexture, upper);
  PutName8(side.lowerTexture, lower);
  side.xOffset = static_cast<int16_t>(xOffset);
  side.yOffset = static_cast<int16_t>(yOffset);
  return AppendSideDef(level, side);
}

int16_t AddLine(LevelData& level, int x1, int y1, int x2, int y2, int16_t first, int16_t second, int16_t flags) {
  LineDef line;
  line.startVertex = AddVertex(level, x1, y1);
  line.endVertex = AddVertex(level, x2, y2);
  line.firstSideDef = first;
  line.secondSideDef = second;
  line.flags = flags;
  const int16_t n = AppendLineDef(level, line);
  // The bounds are brought up to date after each line, so a level can be drawn at any stage of
  // building.
  RecomputeBounds(level);
  return n;
}

// The walls run clockwise from the north-west corner, which puts their right, and so their first
// side, inside the box. The north wall comes first: in an empty level it is LineDef 0.
int16_t MakeBox(LevelData& level, const char* texture, int ceiling, int16_t flags) {
  const int16_t sector = AddSector(level, 0, ceiling, 160);
  AddLine(level, -64, 256, 160, 256, AddSide(level, sector, texture), -1, flags);
  const int16_t east = AddLine(level, 160, 256, 160, -256, AddSide(level, sector, texture), -1, flags);
  AddLine(level, 160, -256, -64, -256, AddSide(level, sector, texture), -1, flags);
  AddLine(level, -64, -256, -64, 256, AddSide(level, sector, texture), -1, flags);
  return east;
}

// The cut must lie between -64 and 160, and east of the eye for it to stand in the near room,
// which is added first and so is Sector 0 in an empty level.
int16_t MakeTwoRooms(LevelData& level, int cut, int farFloor, int farCeiling, const char* middle, const char* upper,
                     const char* lower, int16_t flags) {
  const int16_t near = AddSector(level, 0, 128, 160);
  const int16_t far = AddSector(level, farFloor, farCeiling, 160);
  AddLine(level, -64, 256, cut, 256, AddSide(level, near, "COLS"));
  AddLine(level, cut, 256, 160, 256, AddSide(level, far, "COLS"));
  AddLine(level, 160, 256, 160, -256, AddSide(level, far, "COLS"));
  AddLine(level, 160, -256, cut, -256, AddSide(level, far, "COLS"));
  AddLine(level, cut, -256, -64, -256, AddSide(level, near, "COLS"));
  AddLine(level, -64, -256, -64, 256, AddSide(level, near, "COLS"));
  // The line runs south, so its right side faces west into the near room; the far side has no
  // textures. The order in which the two sides are appended is not fixed by the language, so reach
  // them through the LineDef, not by number.
  return AddLine(level, cut, 256, cut, -256, AddSide(level, near, middle, upper, lower), AddSide(level, far, ""),
                 flags);
}
