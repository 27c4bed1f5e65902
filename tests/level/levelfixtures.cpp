// Small levels built in code, and the state resets shared by the level tests.
#include "tests/level/levelfixtures.h"

#include <cstdlib>

#include "frame/settings.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/texturenames.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "wad/cache.h"
#include "wad/wad.h"

// The five builders here turn field lists into the raw contents of a level's entries, which
// AddSquareRoom hands to a WadBuilder. A thing is five 16-bit values, 10 bytes in all, and the
// order of the fields is the file format, so it must not change. An empty list gives an empty
// entry.
Bytes ThingBytes(const std::vector<ThingFields>& things) {
  Bytes out;
  for (const ThingFields& t : things) {
    for (int field : {t.x, t.y, t.angle, t.type, t.flags}) PutLE16(out, field);
  }
  return out;
}

// Seven 16-bit values make the 14-byte record. A side of -1 means that the LineDef has no SideDef
// there.
Bytes LineDefBytes(const std::vector<LineDefFields>& lineDefs) {
  Bytes out;
  for (const LineDefFields& l : lineDefs) {
    for (int field : {l.start, l.end, l.flags, l.type, l.tag, l.right, l.left}) PutLE16(out, field);
  }
  return out;
}

// Two offsets, three eight-byte names and the sector number make up the 30-byte record.
Bytes SideDefBytes(const std::vector<SideDefFields>& sideDefs) {
  Bytes out;
  for (const SideDefFields& s : sideDefs) {
    PutLE16(out, s.xOffset);
    PutLE16(out, s.yOffset);
    PutName(out, s.upper);
    PutName(out, s.lower);
    PutName(out, s.normal);
    PutLE16(out, s.sector);
  }
  return out;
}

Bytes VertexBytes(const std::vector<VertexFields>& vertices) {
  Bytes out;
  for (const VertexFields& v : vertices) {
    PutLE16(out, v.x);
    PutLE16(out, v.y);
  }
  return out;
}

Bytes SectorBytes(const std::vector<SectorFields>& sectors) {
  Bytes out;
  for (const SectorFields& s : sectors) {
    PutLE16(out, s.floor);
    PutLE16(out, s.ceiling);
    PutName(out, s.floorFlat);
    PutName(out, s.ceilingFlat);
    PutLE16(out, s.light);
    PutLE16(out, s.type);
    PutLE16(out, s.tag);
  }
  return out;
}

void AddSquareRoom(WadBuilder& wad, const std::string& level) {
  wad.Add(level);
  wad.Add("THINGS", ThingBytes({{32, 32, 90, 1, 7}}));
  // The LineDefs join vertices 1, 2, 5 and 4 into a closed square from 0 to 128. Vertices 0, 3 and
  // 6 are used by none and lie far outside, so a reader that kept them would get seven vertices
  // and bounds such as 5000 for x.
  wad.Add("LINEDEFS", LineDefBytes({{1, 2, 1, 0, 0, 0, -1},
                                    {2, 5, 1, 0, 0, 1, -1},
                                    {5, 4, 1, 0, 0, 2, -1},
                                    {4, 1, 1, 0, 0, 3, -1}}));
  SideDefFields wall{0, 0, "-", "-", "STARTAN3", 0};
  wad.Add("SIDEDEFS", SideDefBytes({wall, wall, wall, wall}));
  wad.Add("VERTEXES", VertexBytes({{999, 999}, {0, 0}, {0, 128}, {-999, -999}, {128, 0},
                                   {128, 128}, {5000, -5000}}));
  wad.Add("SEGS");
  wad.Add("SSECTORS");
  wad.Add("NODES");
  wad.Add("SECTORS", SectorBytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}}));
  wad.Add("REJECT");
  wad.Add("BLOCKMAP");
}

void LevelTest::SetUp() {
  setenv("VORN_BACKEND", "headless", 1);
  ResetSettings();
  ResetGameDef();
  // Must follow ResetGameDef, which would otherwise wipe the names again.
  for (int map = 1; map <= 9; ++map) AppendToList(gameDef.levelNames, "E1M" + std::to_string(map));
  CloseAllWads();
  ForgetAllCachedEntries();
  FreeLevel();
  // Assigning a fresh LevelData also puts back any field that FreeLevel does not reset.
  levelData = LevelData();
  FreeWallTextureNames();
  FreeFlatNames();
  currentLevelName.clear();
}

void LevelTest::TearDown() {
  FreeLevel();
  FreeWallTextureNames();
  FreeFlatNames();
  ForgetAllCachedEntries();
  CloseAllWads();
  ResetGameDef();
  HeadlessLoadScript("");
}

// The builder is taken by value, so changing its magic leaves the caller's copy as it was.
void LevelTest::UseAsMainWad(WadBuilder wad) {
  wad.magic = "IWAD";
  wad.WriteTo("main.wad");
  testing::internal::CaptureStdout();
  LoadMainWad("main.wad");
  testing::internal::GetCapturedStdout();
}

// Frees the previous level first, so a test can load one level after another. LoadLevel takes no
// argument and learns the level from currentLevelName, which must therefore be set before the
// call.
void LevelTest::Load(const std::string& level) {
  FreeLevel();
  currentLevelName = level;
  LoadLevel();
}

std::string FatalMessageOf(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  // Returned when the action finishes normally, so a test expecting a fatal error fails with a
  // readable text.
  std::string message = "(no fatal error)";
  try {
    action();
  } catch (const FatalErrorThrown& fatal) {
    message = fatal.message;
  }
  // Reached after a fatal error as well as after a normal finish. GoogleTest allows one stdout
  // capture at a time, so this one must end before the next can begin.
  testing::internal::GetCapturedStdout();
  return message;
}
