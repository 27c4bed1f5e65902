// Every level of Freedoom's two main WADs, and a patch WAD that replaces one of them, read
// into LevelData and compared with the WAD entries read here on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/texturenames.h"
#include "tests/level/levelfixtures.h"
#include "wad/endian.h"
#include "wad/wad.h"

namespace {

// One directory record: offset counts from the start of the WAD file, and size is in bytes.
struct Lump {
  std::string name;
  int32_t offset, size;
};

// A WAD file read whole, with its directory.
struct RawWad {
  Bytes bytes;
  std::vector<Lump> lumps;

  explicit RawWad(const std::string& path) {
    // One read of the whole file: byte-wise stream reading is slow under the sanitizers.
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) throw std::runtime_error("cannot open " + path);
    fseek(file, 0, SEEK_END);
    bytes.resize(static_cast<size_t>(ftell(file)));
    rewind(file);
    size_t read = fread(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    if (read != bytes.size()) throw std::runtime_error("cannot read " + path);
    // The header is four bytes of magic, then the number of entries, then the offset of the
    // directory.
    int32_t count = ReadLE32(&bytes[4]);
    int32_t directory = ReadLE32(&bytes[8]);
    for (int32_t i = 0; i < count; ++i) {
      // A directory record takes 16 bytes: offset, size, then a name of up to eight characters. An
      // eight-character name such as LINEDEFS has no closing zero, hence the strnlen.
      const uint8_t* record = &bytes[directory + 16 * i];
      const char* name = reinterpret_cast<const char*>(record + 8);
      lumps.push_back({std::string(name, strnlen(name, 8)), ReadLE32(record), ReadLE32(record + 4)});
    }
  }
  // Returns the first match at or after from, or -1. Part names repeat for each level, so a
  // level's own THINGS is found only by starting from its marker.
  int Find(const std::string& name, int from = 0) const {
    for (int i = from; i < static_cast<int>(lumps.size()); ++i) {
      if (lumps[i].name == name) return i;
    }
    return -1;
  }
  // The pointer leads into bytes, so it is good only while this RawWad lives. The lump must be a
  // valid index; a -1 from Find has to be caught before.
  const uint8_t* Data(int lump) const { return &bytes[lumps[lump].offset]; }
};

// What a level should read as: the counts and the bounds of the vertices its LineDefs use.
struct Expected {
  int things, lineDefs, sideDefs, vertices, sectors;
  // The bounds start inside out so that the first vertex replaces them. A level without LineDefs
  // keeps these starting values.
  int minX = 32767, maxX = -32767, minY = 32767, maxY = -32767;
  bool operator==(const Expected&) const = default;
};

// GoogleTest finds this overload through the argument's type and uses it to show both sides when a
// comparison fails.
void PrintTo(const Expected& e, std::ostream* out) {
  *out << e.things << " things, " << e.lineDefs << " LineDefs, " << e.sideDefs << " SideDefs, "
       << e.vertices << " vertices, " << e.sectors << " sectors, x " << e.minX << ".." << e.maxX
       << ", y " << e.minY << ".." << e.maxY;
}

Expected ExpectedLevel(const RawWad& wad, const std::string& level) {
  int marker = wad.Find(level);
  auto part = [&](const char* name) { return wad.Find(name, marker); };
  auto size = [&](int lump) { return lump < 0 ? 0 : wad.lumps[lump].size; };
  int lineDefs = part("LINEDEFS"), vertexes = part("VERTEXES");
  // Counts come from entry sizes divided by the record sizes: 10 bytes for a thing, 14 for a
  // LineDef, 30 for a SideDef and 26 for a sector. An absent entry counts as size 0. The vertex
  // count stays 0 until the LineDefs have been scanned.
  Expected e{size(part("THINGS")) / 10, size(lineDefs) / 14, size(part("SIDEDEFS")) / 30, 0,
             size(part("SECTORS")) / 26};
  // A set, since LineDefs share their ends and each vertex must count once. VERTEXES may also hold
  // vertices that no LineDef uses, and those must affect neither the count nor the bounds.
  std::set<int> used;
  for (int i = 0; i < e.lineDefs; ++i) {
    used.insert(ReadLE16(wad.Data(lineDefs) + 14 * i));
    used.insert(ReadLE16(wad.Data(lineDefs) + 14 * i + 2));
  }
  e.vertices = static_cast<int>(used.size());
  for (int vertex : used) {
    int x = ReadLE16(wad.Data(vertexes) + 4 * vertex), y = ReadLE16(wad.Data(vertexes) + 4 * vertex + 2);
    e.minX = std::min(e.minX, x);
    e.maxX = std::max(e.maxX, x);
    e.minY = std::min(e.minY, y);
    e.maxY = std::max(e.maxY, y);
  }
  return e;
}

// The values are matched by position, so they must stay in the order of Expected's fields, with
// each minimum before its maximum.
Expected StoreAsRead() {
  return {levelData.thingCount(), levelData.lineDefCount(), levelData.sideDefCount(),
          levelData.vertexCount(), levelData.sectorCount(), levelData.boundMinX,
          levelData.boundMaxX,     levelData.boundMinY,     levelData.boundMaxY};
}

// The sorted names of the texture definition entries, each once, with "-".
std::vector<std::string> ExpectedWallTextures(const RawWad& wad) {
  std::set<std::string> names{"-"};
  for (const std::string& lump : gameDef.textureLumps) {
    int entry = wad.Find(lump);
    // A texture entry named by the game definition may be absent from this WAD, and then adds no
    // names.
    if (entry < 0) continue;
    const uint8_t* data = wad.Data(entry);
    for (int32_t i = 0; i < ReadLE32(data); ++i) {
      // The entry holds a count, then one 32-bit offset per texture, measured from the start of
      // the entry. Each definition begins with its name.
      const char* name = reinterpret_cast<const char*>(data + ReadLE32(data + 4 + 4 * i));
      names.insert(std::string(name, strnlen(name, 8)));
    }
  }
  return {names.begin(), names.end()};
}

struct FreedoomTest : LevelTest, testing::WithParamInterface<std::pair<const char*, const char*>> {};

}  // namespace

TEST_P(FreedoomTest, EveryLevelAndNameList) {
  const auto& [wadName, gameDefinition] = GetParam();
  std::string path = std::string(FREEDOOM_DIR) + "/" + wadName;
  // SetUp has already listed E1M1 to E1M9, so the reset must come before the read for the level
  // names to be those of the tested game.
  ResetGameDef();
  ReadGameDef(gameDefinition);
  // With an empty list the loop below would pass without checking a single level.
  ASSERT_FALSE(gameDef.levelNames.empty());
  testing::internal::CaptureStdout();
  LoadMainWad(path);
  testing::internal::GetCapturedStdout();
  RawWad raw(path);

  for (const std::string& level : gameDef.levelNames) {
    SCOPED_TRACE(level);
    Load(level);
    EXPECT_EQ(StoreAsRead(), ExpectedLevel(raw, level));
    // The master directory index can equal the index in the file because this is the only WAD
    // loaded.
    EXPECT_EQ(levelData.levelEntry, raw.Find(level));
  }

  testing::internal::CaptureStdout();
  LoadWallTextureNames();
  LoadFlatNames();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(nameLists.wallTextureNames, ExpectedWallTextures(raw));
  std::vector<std::string> flats;
  // Takes what lies strictly between the two markers, leaving the markers themselves out.
  for (int i = raw.Find("F_START") + 1; i < raw.Find("F_END"); ++i) flats.push_back(raw.lumps[i].name);
  std::sort(flats.begin(), flats.end());
  EXPECT_EQ(nameLists.flatNames, flats);
}

INSTANTIATE_TEST_SUITE_P(Freedoom, FreedoomTest,
                         testing::Values(std::make_pair("freedoom1.wad", "doom"),
                                         std::make_pair("freedoom2.wad", "doom2")));

TEST_F(LevelTest, PatchWadReplacesFreedoomLevel) {
  std::string path = std::string(FREEDOOM_DIR) + "/freedoom2.wad";
  ResetGameDef();
  ReadGameDef("doom2");
  WadBuilder patch;
  // This room takes the place of a level that the main WAD also has, so the checks below can tell
  // which of the two was read.
  AddSquareRoom(patch, "MAP01");
  patch.WriteTo("room.wad");
  testing::internal::CaptureStdout();
  LoadMainWad(path);
  LoadPatchWad("room.wad");
  testing::internal::GetCapturedStdout();
  Load("MAP01");
  // The room stores seven vertices but its LineDefs use four. The extra parentheses keep the macro
  // from splitting the braced list at its commas.
  EXPECT_EQ(StoreAsRead(), (Expected{1, 4, 4, 4, 1, 0, 128, 0, 128}));
  EXPECT_EQ(wads.masterDir[levelData.levelEntry].wadFile->fileName, "room.wad");
  // A level the patch does not contain must still come from the main WAD.
  Load("MAP02");
  EXPECT_EQ(StoreAsRead(), ExpectedLevel(RawWad(path), "MAP02"));
}
