// Small levels built in code, and the state resets shared by the level tests.
#include "tests/level/levelfixtures.h"

#include <cstdlib>

#include "formats/load.h"
#include "formats/doom.h"
#include "formats/settings.h"
#include "frame/settings.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "gamedef/settings.h"
#include "level/level.h"
#include "level/texturenames.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "ui/settings.h"
#include "wad/cache.h"
#include "wad/settings.h"
#include "wad/wad.h"

namespace {

// Test fields are plain ints, and a braced record would reject the narrowing, so each value is
// cast here. Only the low 16 bits survive: 40000 is stored as -25536.
int16_t Word(int value) { return static_cast<int16_t>(value); }

// A name as its record holds it: the first 8 characters, NUL-padded.
void SetName(char field[8], const std::string& name) {
  // A name of exactly 8 characters, such as "BIGDOOR1", fills the field and leaves no terminator.
  for (size_t i = 0; i < 8; ++i) field[i] = i < name.size() ? name[i] : '\0';
}

}  // namespace

Bytes ThingBytes(const std::vector<ThingFields>& things) {
  std::vector<Thing> records;
  for (const ThingFields& t : things) records.push_back({Word(t.x), Word(t.y), Word(t.angle), Word(t.type), Word(t.flags)});
  return WriteRecords(records);
}

Bytes LineDefBytes(const std::vector<LineDefFields>& lineDefs) {
  std::vector<LineDef> records;
  for (const LineDefFields& l : lineDefs) {
    records.push_back({Word(l.start), Word(l.end), Word(l.flags), Word(l.type), Word(l.tag), Word(l.right), Word(l.left)});
  }
  return WriteRecords(records);
}

Bytes SideDefBytes(const std::vector<SideDefFields>& sideDefs) {
  std::vector<SideDef> records;
  for (const SideDefFields& s : sideDefs) {
    // The names are char arrays that SetName must fill, so the record is appended first and
    // completed in place. The reference holds only until the next emplace_back.
    SideDef& record = records.emplace_back();
    record.xOffset = Word(s.xOffset);
    record.yOffset = Word(s.yOffset);
    SetName(record.upperTexture, s.upper);
    SetName(record.lowerTexture, s.lower);
    SetName(record.normalTexture, s.normal);
    record.sector = Word(s.sector);
  }
  return WriteRecords(records);
}

Bytes VertexBytes(const std::vector<VertexFields>& vertices) {
  std::vector<Vertex> records;
  for (const VertexFields& v : vertices) records.push_back({Word(v.x), Word(v.y)});
  return WriteRecords(records);
}

Bytes SectorBytes(const std::vector<SectorFields>& sectors) {
  std::vector<Sector> records;
  for (const SectorFields& s : sectors) {
    Sector& record = records.emplace_back();
    record.floorHeight = Word(s.floor);
    record.ceilingHeight = Word(s.ceiling);
    SetName(record.floorTexture, s.floorFlat);
    SetName(record.ceilingTexture, s.ceilingFlat);
    record.lightLevel = Word(s.light);
    record.type = Word(s.type);
    record.tag = Word(s.tag);
  }
  return WriteRecords(records);
}

void AddSquareRoom(WadBuilder& wad, const std::string& level) {
  wad.Add(level);
  wad.Add("THINGS", ThingBytes({{32, 32, 90, 1, 7}}));
  // The walls run 1, 2, 5, 4 and back to 1, clockwise, so the right side of each faces into the
  // room. A left of -1 means no second SideDef.
  wad.Add("LINEDEFS", LineDefBytes({{1, 2, 1, 0, 0, 0, -1},
                                    {2, 5, 1, 0, 0, 1, -1},
                                    {5, 4, 1, 0, 0, 2, -1},
                                    {4, 1, 1, 0, 0, 3, -1}}));
  SideDefFields wall{0, 0, "-", "-", "STARTAN3", 0};
  wad.Add("SIDEDEFS", SideDefBytes({wall, wall, wall, wall}));
  // The unused vertices lie far outside, so they would widen the bounds if loading counted them.
  // The gap at raw vertex 3 makes renumbering visible: 4 becomes 2 and 5 becomes 3.
  wad.Add("VERTEXES", VertexBytes({{999, 999}, {0, 0}, {0, 128}, {-999, -999}, {128, 0},
                                   {128, 128}, {5000, -5000}}));
  // With the node builder's entries empty, loading this room marks the map changed.
  wad.Add("SEGS");
  wad.Add("SSECTORS");
  wad.Add("NODES");
  wad.Add("SECTORS", SectorBytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}}));
  wad.Add("REJECT");
  wad.Add("BLOCKMAP");
}

Bytes TextureEntry(const std::vector<std::string>& names) {
  Bytes out;
  PutLE32(out, static_cast<int32_t>(names.size()));
  // Offsets count from the start of the entry, past the count and the offset table. Two names give
  // 4 + 8 = 12, so the definitions start at 12 and 34.
  int32_t offset = 4 + 4 * static_cast<int32_t>(names.size());
  for (size_t i = 0; i < names.size(); ++i) PutLE32(out, offset + 22 * static_cast<int32_t>(i));
  for (const std::string& name : names) {
    PutName(out, name);
    // With the 8-byte name this makes the 22 bytes the offsets step by. Byte 4 here is byte 12 of
    // the definition, the low byte of its width, so each texture is 64 wide.
    for (int i = 0; i < 14; ++i) out.push_back(i == 4 ? 64 : 0);
  }
  return out;
}

void LevelTest::SetUp() {
  setenv("VORN_BACKEND", "headless", 1);
  ResetFrameSettings();
  ResetWadSettings();
  ResetGameDefSettings();
  ResetUiSettings();
  ResetSaveSettings();
  ResetGameDef();
  // Added after ResetGameDef, which would drop them. Only entries named in this list count as
  // level markers.
  for (int map = 1; map <= 9; ++map) AppendToList(gameDef.levelNames, "E1M" + std::to_string(map));
  CloseAllWads();
  ForgetAllCachedEntries();
  FreeLevel();
  // FreeLevel leaves the bounds as they were, so a new LevelData keeps them from reaching the next
  // test.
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

// The builder is taken by value, so the caller's copy keeps its own magic.
void LevelTest::UseAsMainWad(WadBuilder wad) {
  wad.magic = "IWAD";
  wad.WriteTo("main.wad");
  testing::internal::CaptureStdout();
  LoadMainWad("main.wad");
  testing::internal::GetCapturedStdout();
}

void LevelTest::Load(const std::string& level) {
  FreeLevel();
  // LoadLevel takes the level's name from this global.
  currentLevelName = level;
  LoadLevel();
}

std::string FatalMessageOf(const std::function<void()>& action) {
  // Only one capture of stdout can be open at a time, so `action` must not call UseAsMainWad,
  // which opens its own.
  testing::internal::CaptureStdout();
  std::string message = "(no fatal error)";
  try {
    action();
  } catch (const FatalErrorThrown& fatal) {
    message = fatal.message;
  }
  testing::internal::GetCapturedStdout();
  return message;
}
