// Reading a level into LevelData: records, dropped and renumbered vertices, bounds, parts
// found after the level's own marker, and levels that are refused.
#include <gtest/gtest.h>

#include <map>

#include <cstring>
#include <string>
#include <vector>

#include "formats/load.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/store.h"
#include "tests/level/levelfixtures.h"
#include "wad/wad.h"

namespace {

// The defaulted comparison covers all five numbers, so a test can check the whole store with one
// EXPECT_EQ. Expected values are written in this order: things, LineDefs, SideDefs, vertices,
// sectors.
struct Counts {
  int things, lineDefs, sideDefs, vertices, sectors;
  bool operator==(const Counts&) const = default;
};

// Reads the global store as it stands now, so it serves after a refused load as well as after a
// good one.
Counts CountsOfStore() {
  return {levelData.thingCount(), levelData.lineDefCount(), levelData.sideDefCount(),
          levelData.vertexCount(), levelData.sectorCount()};
}

// A name that fills all eight characters has no terminating zero, so the length is capped at 8:
// "BIGDOOR1" comes back whole, while "STEP1" ends at its first zero.
std::string Name8(const char name[8]) { return std::string(name, strnlen(name, 8)); }

// The ends as stored after loading, that is, with the renumbered vertex numbers and not the raw
// ones from the file.
std::vector<std::pair<int, int>> LineDefVertices() {
  std::vector<std::pair<int, int>> ends;
  for (const LineDef& l : levelData.lineDefArray) ends.emplace_back(l.startVertex, l.endVertex);
  return ends;
}

// A level whose LineDefs are given; the other parts are small and fixed.
WadBuilder MakeLevelWithLineDefs(const std::vector<LineDefFields>& lineDefs,
                                 const std::vector<VertexFields>& vertices) {
  // Only LINEDEFS and VERTEXES follow the marker, so such a level loads with no things, SideDefs
  // or sectors.
  WadBuilder wad;
  wad.Add("E1M1");
  wad.Add("LINEDEFS", LineDefBytes(lineDefs));
  wad.Add("VERTEXES", VertexBytes(vertices));
  return wad;
}

}  // namespace

TEST_F(LevelTest, RecordsReadFieldByField) {
  WadBuilder wad;
  wad.Add("E1M1");
  // The coordinates are the two ends of the signed 16-bit range, so a field read without its sign
  // would show up here.
  wad.Add("THINGS", ThingBytes({{-32768, 32767, 270, 3004, 0x0f}}));
  // The one LineDef uses both vertices. Neither is dropped, and the vertex numbers 0 and 1 stay as
  // written.
  wad.Add("LINEDEFS", LineDefBytes({{0, 1, 0x21, 46, 7, 0, 1}}));
  wad.Add("SIDEDEFS", SideDefBytes({{-16, 24, "BIGDOOR1", "STEP1", "-", 0},
                                    {0, 0, "", "", "COMPTALL", 1}}));
  wad.Add("VERTEXES", VertexBytes({{-64, 96}, {512, -1024}}));
  wad.Add("SECTORS", SectorBytes({{-8, 72, "NUKAGE1", "F_SKY1", 255, 16, 3},
                                  {0, 0, "FLAT5_4", "CEIL5_1", 96, 0, 0}}));
  UseAsMainWad(wad);
  Load("E1M1");

  // An assertion rather than an expectation, because the lines below index into these arrays.
  ASSERT_EQ(CountsOfStore(), (Counts{1, 1, 2, 2, 2}));
  const Thing& t = levelData.thingArray[0];
  EXPECT_EQ(std::vector<int>({t.x, t.y, t.angle, t.type, t.flags}),
            std::vector<int>({-32768, 32767, 270, 3004, 0x0f}));
  const LineDef& l = levelData.lineDefArray[0];
  EXPECT_EQ(std::vector<int>({l.startVertex, l.endVertex, l.flags, l.type, l.tag, l.firstSideDef,
                              l.secondSideDef}),
            std::vector<int>({0, 1, 0x21, 46, 7, 0, 1}));
  const SideDef& s = levelData.sideDefArray[0];
  EXPECT_EQ(s.xOffset, -16);
  EXPECT_EQ(s.yOffset, 24);
  EXPECT_EQ(0, memcmp(s.upperTexture, "BIGDOOR1", 8)) << "8 characters, no terminator";
  EXPECT_EQ(Name8(s.lowerTexture), "STEP1");
  EXPECT_EQ(Name8(s.normalTexture), "-");
  EXPECT_EQ(levelData.sideDefArray[1].sector, 1);
  EXPECT_EQ(levelData.vertexArray[1].x, 512);
  EXPECT_EQ(levelData.vertexArray[1].y, -1024);
  const Sector& c = levelData.sectorArray[0];
  EXPECT_EQ(std::vector<int>({c.floorHeight, c.ceilingHeight, c.lightLevel, c.type, c.tag}),
            std::vector<int>({-8, 72, 255, 16, 3}));
  EXPECT_EQ(Name8(c.floorTexture), "NUKAGE1");
  EXPECT_EQ(Name8(c.ceilingTexture), "F_SKY1");
  // The store also records the directory index of the marker it was read from; the saver's tests
  // count on from it to reach the level's parts.
  EXPECT_EQ(levelData.levelEntry, FindEntry(0, "E1M1"));
}

TEST_F(LevelTest, UnusedVerticesDroppedAndRenumbered) {
  WadBuilder wad;
  AddSquareRoom(wad, "E1M1");
  UseAsMainWad(wad);
  Load("E1M1");

  // The room has seven raw vertices, and 0, 3 and 6 belong to no LineDef, so four remain.
  EXPECT_EQ(CountsOfStore(), (Counts{1, 4, 4, 4, 1}));
  // Raw vertices 1, 2, 4, 5 become 0, 1, 2, 3 in their raw order.
  EXPECT_EQ(LineDefVertices(),
            (std::vector<std::pair<int, int>>{{0, 1}, {1, 3}, {3, 2}, {2, 0}}));
  std::vector<std::pair<int, int>> kept;
  for (const Vertex& v : levelData.vertexArray) kept.emplace_back(v.x, v.y);
  EXPECT_EQ(kept, (std::vector<std::pair<int, int>>{{0, 0}, {0, 128}, {128, 0}, {128, 128}}));
  // The unused vertices far outside do not widen the bounds.
  EXPECT_EQ(std::vector<int>({levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY,
                              levelData.boundMaxY}),
            std::vector<int>({0, 128, 0, 128}));
}

// The reader must count whole records only. THINGS holds one 10-byte record and gets 9 more bytes:
// 19 / 10 still gives one. VERTEXES grows from 28 to 31 bytes and still gives seven raw vertices.
TEST_F(LevelTest, IncompleteRecordsIgnored) {
  // Each part carries the bytes of one record short of complete.
  WadBuilder room;
  AddSquareRoom(room, "E1M1");
  WadBuilder wad;
  // Each lump is taken by value because its data is extended before it goes into the second WAD.
  // The marker matches no name in the table and stays empty.
  for (WadBuilder::Lump lump : room.lumps) {
    static const std::vector<std::pair<std::string, int>> kRecordBytes = {
        {"THINGS", 10}, {"LINEDEFS", 14}, {"SIDEDEFS", 30}, {"VERTEXES", 4}, {"SECTORS", 26}};
    for (const auto& [name, bytes] : kRecordBytes) {
      if (lump.name == name) lump.data.insert(lump.data.end(), bytes - 1, 0x7f);
    }
    wad.Add(lump.name, lump.data);
  }
  UseAsMainWad(wad);
  Load("E1M1");
  EXPECT_EQ(CountsOfStore(), (Counts{1, 4, 4, 4, 1}));
}

// The LineDef names SideDef 0 by default although the level has none. That does not stop the load;
// only a missing vertex does.
TEST_F(LevelTest, MissingPartsCountAsEmpty) {
  WadBuilder wad;
  wad.Add("E1M1");
  wad.Add("LINEDEFS", LineDefBytes({{0, 1}}));
  wad.Add("VERTEXES", VertexBytes({{0, 0}, {64, 0}}));
  UseAsMainWad(wad);
  Load("E1M1");
  EXPECT_EQ(CountsOfStore(), (Counts{0, 1, 0, 2, 0}));
}

// Nothing follows the marker of E1M2, so there is no part to find. The complete level before it
// must not be used instead, which would give counts of 1, 4, 4, 4 and 1.
TEST_F(LevelTest, MarkerAsLastEntryReadsAsEmptyLevel) {
  WadBuilder wad;
  AddSquareRoom(wad, "E1M1");
  wad.Add("E1M2");
  UseAsMainWad(wad);
  Load("E1M2");
  EXPECT_EQ(CountsOfStore(), (Counts{0, 0, 0, 0, 0}));
  EXPECT_EQ(levelData.levelEntry, FindEntry(0, "E1M2"));
}

TEST_F(LevelTest, PartsFoundFromOwnMarkerOnwards) {
  WadBuilder wad;
  AddSquareRoom(wad, "E1M1");
  wad.Add("E1M2");
  wad.Add("THINGS", ThingBytes({{1, 1, 0, 1, 7}, {2, 2, 0, 2, 7}, {3, 3, 0, 3, 7}}));
  wad.Add("LINEDEFS", LineDefBytes({{0, 1}}));
  wad.Add("VERTEXES", VertexBytes({{-10, -20}, {30, 40}}));
  UseAsMainWad(wad);
  Load("E1M2");
  // THINGS, LINEDEFS and VERTEXES are E1M2's own; SIDEDEFS and SECTORS are missing there
  // and none follows, although E1M1 has both before the marker.
  EXPECT_EQ(CountsOfStore(), (Counts{3, 1, 0, 2, 0}));
  // The third thing exists only in E1M2, so this also shows whose THINGS was read.
  EXPECT_EQ(levelData.thingArray[2].type, 3);
}

// A level's parts end at the next level marker: a part the level lacks counts as empty
// and is never taken from the level after it, whatever part it is.
TEST_F(LevelTest, MissingPartNeverTakenFromNextLevel) {
  struct Case {
    const char* missing;
    Counts counts;        // of E1M1 when it loads
    std::string message;  // of the fatal error when it does not
  };
  // Without LINEDEFS no vertex is in use, so both are dropped and that case expects 0 vertices as
  // well as 0 LineDefs.
  const std::vector<Case> cases = {
      {"THINGS", {0, 1, 1, 2, 1}, ""},
      {"LINEDEFS", {1, 0, 1, 0, 1}, ""},
      {"SIDEDEFS", {1, 1, 0, 2, 1}, ""},
      {"SECTORS", {1, 1, 1, 2, 0}, ""},
      // Its LineDef then refers to vertices that the level does not have.
      {"VERTEXES", {}, "LineDef #0 refers to vertex #0, which does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    WadBuilder wad;
    wad.Add("E1M1");
    const std::vector<std::pair<std::string, Bytes>> parts = {
        {"THINGS", ThingBytes({{8, 8, 0, 1, 7}})},
        {"LINEDEFS", LineDefBytes({{0, 1}})},
        {"SIDEDEFS", SideDefBytes({{0, 0, "-", "-", "STARTAN3", 0}})},
        {"VERTEXES", VertexBytes({{0, 0}, {64, 0}})},
        {"SECTORS", SectorBytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}})},
    };
    for (const auto& [name, data] : parts) {
      if (name != c.missing) wad.Add(name, data);
    }
    AddSquareRoom(wad, "E1M2");  // four of everything but things and sectors
    // SetUp runs once for the whole test, so each case has to close the WAD of the case before it.
    CloseAllWads();
    UseAsMainWad(wad);
    if (!c.message.empty()) {
      // LoadLevel takes the level to read from currentLevelName, so the name is set before the
      // call.
      currentLevelName = "E1M1";
      EXPECT_EQ(FatalMessageOf(LoadLevel), c.message);
      continue;
    }
    Load("E1M1");
    EXPECT_EQ(CountsOfStore(), c.counts);
    // The case without LINEDEFS keeps no vertex to look at. In the others, x = 64 tells E1M1's
    // vertex 1 from the one in E1M2's room, where x is 0.
    if (levelData.vertexCount() > 0) {
      EXPECT_EQ(levelData.vertexArray[1].x, 64);
    }
  }
}

// Entries that are no level marker do not end a level; the marker of a level of another
// game (MAP01 here) is no marker of this one.
TEST_F(LevelTest, PartsFoundPastOtherEntries) {
  WadBuilder wad;
  wad.Add("E1M1");
  wad.Add("DEMO1", Bytes(20));
  wad.Add("MAP01");
  wad.Add("THINGS", ThingBytes({{8, 8, 0, 1, 7}, {9, 9, 0, 2, 7}}));
  AddSquareRoom(wad, "E1M2");
  UseAsMainWad(wad);
  Load("E1M1");
  // Two things show that the search went past DEMO1 and MAP01. The zeros show that it stopped at
  // E1M2, whose room has all the other parts.
  EXPECT_EQ(CountsOfStore(), (Counts{2, 0, 0, 0, 0}));
}

TEST_F(LevelTest, BoundsStartAtMinus32767) {
  struct Case {
    std::vector<VertexFields> vertices;
    std::vector<int> bounds;  // min x, max x, min y, max y
  };
  // In the first case both vertices lie at -32768, which is below the starting maximum, so the
  // maximum stays at -32767 while the minimum moves to -32768. The second case reaches the upper
  // end, and the third is an ordinary level with mixed signs.
  const std::vector<Case> cases = {
      {{{-32768, -32768}, {-32768, -32768}}, {-32768, -32767, -32768, -32767}},
      {{{32767, 32767}, {-32767, 5}}, {-32767, 32767, 5, 32767}},
      {{{-100, 300}, {200, -400}}, {-100, 200, -400, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bounds[0]);
    CloseAllWads();
    UseAsMainWad(MakeLevelWithLineDefs({{0, 1}}, c.vertices));
    Load("E1M1");
    EXPECT_EQ(std::vector<int>({levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY,
                                levelData.boundMaxY}),
              c.bounds);
  }
}

TEST_F(LevelTest, NoUsedVertexLeavesBoundsUnchanged) {
  struct Case {
    const char* situation;
    std::vector<LineDefFields> lineDefs;
    std::vector<VertexFields> vertices;
  };
  const std::vector<Case> cases = {
      {"empty LINEDEFS", {}, {{1000, 1000}, {-1000, -1000}}},
      {"empty VERTEXES and LINEDEFS", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    CloseAllWads();
    UseAsMainWad(MakeLevelWithLineDefs(c.lineDefs, c.vertices));
    SetBounds(levelData, -4000, 4000, -3000, 3000);
    Load("E1M1");
    EXPECT_EQ(levelData.vertexCount(), 0);
    EXPECT_EQ(std::vector<int>({levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY,
                                levelData.boundMaxY}),
              std::vector<int>({-4000, 4000, -3000, 3000}));
  }
}

TEST_F(LevelTest, OutOfRangeVertexIsFatal) {
  struct Case {
    std::vector<LineDefFields> lineDefs;
    std::vector<VertexFields> vertices;
    std::string message;
  };
  // With two vertices the valid numbers are 0 and 1, so 2 is the first one refused. The message
  // with #-1 shows that vertex numbers are read as signed values.
  const std::vector<Case> cases = {
      {{{0, 1}, {1, 2}}, {{0, 0}, {1, 1}}, "LineDef #1 refers to vertex #2, which does not exist"},
      {{{-1, 0}}, {{0, 0}}, "LineDef #0 refers to vertex #-1, which does not exist"},
      {{{0, 1}}, {}, "LineDef #0 refers to vertex #0, which does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    CloseAllWads();
    WadBuilder wad = MakeLevelWithLineDefs(c.lineDefs, c.vertices);
    // A good level in the same WAD is loaded first, so that there is something in the store for
    // the refused load to leave alone.
    AddSquareRoom(wad, "E1M2");
    UseAsMainWad(wad);
    Load("E1M2");
    DirIndex marker = levelData.levelEntry;
    // LoadLevel is called directly because Load would empty the store first, and the check on the
    // earlier level would then mean nothing.
    currentLevelName = "E1M1";
    EXPECT_EQ(FatalMessageOf(LoadLevel), c.message);
    // The refused level changed nothing: the level read before is still there.
    EXPECT_EQ(CountsOfStore(), (Counts{1, 4, 4, 4, 1}));
    EXPECT_EQ(levelData.levelEntry, marker);
  }
}

// Loading checks vertex numbers but not SideDef or sector numbers. Code that follows such a
// reference has to ask ValidSideDef or ValidSector first.
TEST_F(LevelTest, OutOfRangeReferencesKeptAsRead) {
  WadBuilder wad;
  wad.Add("E1M1");
  // The last two fields are the right and left SideDef. Only SideDef 0 exists, so of 5, 32767, -1
  // and 0 just the last is valid.
  wad.Add("LINEDEFS", LineDefBytes({{0, 1, 0, 0, 0, 5, 32767}, {1, 0, 0, 0, 0, -1, 0}}));
  wad.Add("SIDEDEFS", SideDefBytes({{0, 0, "-", "-", "-", 9}}));
  wad.Add("VERTEXES", VertexBytes({{0, 0}, {8, 8}}));
  wad.Add("SECTORS", SectorBytes({{0, 64, "F", "C", 128, 0, 0}}));
  UseAsMainWad(wad);
  Load("E1M1");
  const LineDef& first = levelData.lineDefArray[0];
  EXPECT_EQ(first.firstSideDef, 5);
  EXPECT_EQ(first.secondSideDef, 32767);
  EXPECT_EQ(levelData.sideDefArray[0].sector, 9);
  EXPECT_FALSE(ValidSideDef(first.firstSideDef));
  EXPECT_FALSE(ValidSideDef(first.secondSideDef));
  EXPECT_FALSE(ValidSideDef(levelData.lineDefArray[1].firstSideDef));
  EXPECT_TRUE(ValidSideDef(levelData.lineDefArray[1].secondSideDef));
  EXPECT_FALSE(ValidSector(levelData.sideDefArray[0].sector));
  EXPECT_TRUE(ValidSector(0));
}

TEST_F(LevelTest, RefusedLevels) {
  struct Case {
    const char* situation;
    std::function<WadBuilder()> make;
    std::string level;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"level not in the directory",
       [] {
         WadBuilder wad;
         AddSquareRoom(wad, "E1M1");
         return wad;
       },
       "E1M3", "level data not found"},
      {"more things than a 16-bit count holds",
       [] {
         WadBuilder wad;
         wad.Add("E1M1");
         // A thing takes 10 bytes, so this makes 32768 records, one more than the limit.
         wad.Add("THINGS", Bytes(32768 * 10, 0));
         return wad;
       },
       "E1M1", "level E1M1 has too many things (32768, at most 32767)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    CloseAllWads();
    UseAsMainWad(c.make());
    currentLevelName = c.level;
    EXPECT_EQ(FatalMessageOf(LoadLevel), c.message);
    // No case loads a level successfully, so the store must still be empty after each refusal.
    EXPECT_EQ(CountsOfStore(), (Counts{0, 0, 0, 0, 0}));
  }
}

TEST_F(LevelTest, PartPastEndOfFileIsFatal) {
  WadBuilder room;
  AddSquareRoom(room, "E1M1");
  // The file is altered by hand and so cannot go through UseAsMainWad; the magic has to be set
  // here.
  room.magic = "IWAD";
  Bytes bytes = room.Build();
  // Directory record 2 is LINEDEFS; give it a size that runs past the end of the file.
  size_t directory = static_cast<size_t>(bytes[8] | (bytes[9] << 8) | (bytes[10] << 16));
  // Directory records are 16 bytes long with the size at byte 4, so the field starts 36 bytes into
  // the directory. Setting its third byte to 0x10 adds 0x100000, or 1048576, to a size of 56.
  size_t sizeField = directory + 2 * 16 + 4;
  bytes[sizeField + 2] = 0x10;
  WriteFileBytes("main.wad", bytes);
  testing::internal::CaptureStdout();
  // Loading the WAD succeeds despite the wrong size. The error comes only when LoadLevel reads the
  // part.
  LoadMainWad("main.wad");
  testing::internal::GetCapturedStdout();
  currentLevelName = "E1M1";
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the message begins with this text. The size after it is left unchecked.
  EXPECT_EQ(FatalMessageOf(LoadLevel).rfind("error reading from \"main.wad\", size ", 0), 0u);
}

TEST_F(LevelTest, FreeLevelEmptiesStore) {
  WadBuilder wad;
  AddSquareRoom(wad, "E1M1");
  UseAsMainWad(wad);
  Load("E1M1");
  FreeLevel();
  EXPECT_EQ(CountsOfStore(), (Counts{0, 0, 0, 0, 0}));
  EXPECT_EQ(levelData.levelEntry, kNoEntry);
  // Freeing an already empty store must be harmless.
  FreeLevel();
  EXPECT_EQ(CountsOfStore(), (Counts{0, 0, 0, 0, 0}));
}

// A level whose SEGS, SSECTORS or BLOCKMAP is empty or missing, or whose NODES is empty while
// it has several sub-sectors, must be built before it is played: loading it marks the map
// changed (and nothing else). One convex sub-sector with no node is a complete build.
TEST_F(LevelTest, EmptyDerivedEntriesMarkTheMapChanged) {
  struct Case {
    const char* what;
    int ssectors;           // records of SSECTORS
    const char* emptied;    // the derived entry left empty, or nullptr
    const char* dropped;    // the derived entry left out, or nullptr
    bool mapChanged;
  } cases[] = {
      {"all there", 2, nullptr, nullptr, false},
      {"SEGS empty", 2, "SEGS", nullptr, true},
      {"SSECTORS empty", 2, "SSECTORS", nullptr, true},
      {"NODES empty, two sub-sectors", 2, "NODES", nullptr, true},
      {"NODES empty, one sub-sector", 1, "NODES", nullptr, false},
      {"BLOCKMAP empty", 2, "BLOCKMAP", nullptr, true},
      {"BLOCKMAP missing", 2, nullptr, "BLOCKMAP", true},
      {"REJECT empty", 2, "REJECT", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAllWads();
    WadBuilder wad;
    wad.Add("E1M1");
    const std::map<std::string, Bytes> derived = {{"SEGS", Bytes(12, 1)}, {"SSECTORS", Bytes(4 * size_t(c.ssectors), 1)},
                                                  {"NODES", Bytes(28, 1)}, {"REJECT", Bytes(1, 0)},
                                                  {"BLOCKMAP", Bytes(10, 1)}};
    for (const std::string& part : kLevelPartNames) {
      if (c.dropped != nullptr && part == c.dropped) continue;
      auto found = derived.find(part);
      Bytes data = found == derived.end() ? Bytes() : found->second;
      if (c.emptied != nullptr && part == c.emptied) data.clear();
      if (part == "LINEDEFS") data = LineDefBytes({{0, 1}});
      if (part == "VERTEXES") data = VertexBytes({{0, 0}, {64, 0}});
      wad.Add(part, data);
    }
    UseAsMainWad(wad);
    Load("E1M1");
    EXPECT_EQ(levelData.mapChanged, c.mapChanged);
    EXPECT_FALSE(levelData.levelChanged);
  }
}
