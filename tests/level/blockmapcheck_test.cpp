// A BLOCKMAP kept by a save that copies the derived entries: the LineDefs the game must find
// in it (what its collision, use and shooting checks stop at, and specials), the entries it
// cannot read, and the save that builds the BLOCKMAP anew alone when one is left out
// (Freedoom's levels, saved unchanged, are in doom_format_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "formats/blockmapcheck.h"
#include "formats/save.h"
#include "level/level.h"
#include "level/store.h"
#include "nodes/blockmap.h"
#include "tests/level/save_fixtures.h"
#include "wad/endian.h"

namespace {

// Three rooms in a row, A (x 0..128), B (128..256) and C (256..384), 128 high, all of the
// same heights: LineDef 3 parts A (its front) from B, LineDef 6 parts B (its front) from C;
// the other eight are one-sided walls.
LevelParts MakeThreeRoomsInARow() {
  LevelParts level;
  level.parts[kThingsPart] = ThingBytes({{64, 64, 0, 1, 7}});
  level.parts[kVertexesPart] = VertexBytes(
      {{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}, {384, 128}, {384, 0}});
  level.parts[kLineDefsPart] = LineDefBytes({{0, 1, 1, 0, 0, 0, -1},
                                             {1, 2, 1, 0, 0, 1, -1},
                                             {3, 0, 1, 0, 0, 2, -1},
                                             {2, 3, 4, 0, 0, 3, 4},
                                             {2, 4, 1, 0, 0, 5, -1},
                                             {5, 3, 1, 0, 0, 6, -1},
                                             {4, 5, 4, 0, 0, 7, 8},
                                             {4, 6, 1, 0, 0, 9, -1},
                                             {6, 7, 1, 0, 0, 10, -1},
                                             {7, 5, 1, 0, 0, 11, -1}});
  std::vector<SideDefFields> sides;
  for (int sector : {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}) sides.push_back({0, 0, "-", "-", "STARTAN3", sector});
  level.parts[kSideDefsPart] = SideDefBytes(sides);
  level.parts[kSectorsPart] = SectorBytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0},
                                           {0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0},
                                           {0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}});
  for (int part : {kSegsPart, kSSectorsPart, kNodesPart, kRejectPart}) {
    level.parts[part] = Bytes(size_t(8 + 4 * part), static_cast<uint8_t>(part));
  }
  return level;
}

// A BLOCKMAP of one block listing `lines` after the list's first word `first`.
Bytes OneBlock(const std::vector<int>& lines, int first = 0) {
  Bytes bytes;
  for (int word : {-8, -8, 1, 1, 5, first}) PutLE16(bytes, word);
  for (int line : lines) PutLE16(bytes, line);
  PutLE16(bytes, 0xFFFF);
  return bytes;
}

// Every LineDef of the three rooms but `left`.
std::vector<int> AllBut(int left) {
  std::vector<int> lines;
  for (int n = 0; n < 10; ++n) {
    if (n != left) lines.push_back(n);
  }
  return lines;
}

struct BlockmapCheckTest : LevelTest {
  void UseLevel(const LevelParts& level) { UseLevelAsMainWad(level); }
};

std::vector<int16_t> Missing(const Bytes& blockmap) {
  BlockmapCoverage coverage = CheckBlockmapCoverage(levelData, blockmap.data(), blockmap.size());
  EXPECT_TRUE(coverage.readable);
  return coverage.missing;
}

LineDef& Line(int n) { return levelData.lineDefArray[size_t(n)]; }
Sector& SectorNumber(int n) { return levelData.sectorArray[size_t(n)]; }

}  // namespace

// Each case changes the rooms and leaves one LineDef out of the BLOCKMAP: whether the game
// still needs to find it there, by what the engines do with a line they meet.
TEST_F(BlockmapCheckTest, TheLineDefsTheGameMeets) {
  struct Case {
    const char* situation;
    std::function<void()> change;
    int left;  // the LineDef the BLOCKMAP leaves out
    bool needed;
  };
  const Case cases[] = {
      {"a two-sided LineDef between rooms of the same heights", [] {}, 3, false},
      {"the same given a walk-over type", [] { Line(3).type = 2; }, 3, true},
      {"a step up of 24", [] { SectorNumber(1).floorHeight = 24; }, 3, true},
      {"a lower ceiling beyond", [] { SectorNumber(1).ceilingHeight = 96; }, 3, true},
      {"a closed door beyond", [] { SectorNumber(1).ceilingHeight = 0; }, 3, true},
      {"both rooms closed alike: no opening to pass or use through",
       [] { SectorNumber(0).ceilingHeight = SectorNumber(1).ceilingHeight = 0; }, 3, true},
      {"impassable", [] { Line(3).flags |= 0x0001; }, 3, true},
      {"blocks monsters", [] { Line(3).flags |= 0x0002; }, 3, true},
      {"blocks land monsters", [] { Line(3).flags |= 0x1000; }, 3, true},
      {"blocks players", [] { Line(3).flags |= 0x2000; }, 3, true},
      {"not secret nor unpegged: nothing the game checks there",
       [] { Line(3).flags |= 0x0020 | 0x0008 | 0x0010; }, 3, false},
      {"two sides without the two-sided flag: shots stop at it", [] { Line(3).flags = 0; }, 3, true},
      {"a tagged room beyond, which can move", [] { SectorNumber(1).tag = 7; }, 3, true},
      {"a room beyond that closes after 30 s", [] { SectorNumber(1).type = 10; }, 3, true},
      {"a room beyond that opens after 5 min, with Boom's damage bits", [] { SectorNumber(1).type = 14 | 0x40; }, 3,
       true},
      {"a light type beyond, which moves nothing", [] { SectorNumber(1).type = 8; }, 3, false},
      {"B is the door that LineDef 3 opens, and LineDef 6 its far side", [] { Line(3).type = 1; }, 6, true},
      {"the same as a generalized push door (DR)", [] { Line(3).type = 0x3C07; }, 6, true},
      {"stairs elsewhere in the level move untagged rooms", [] { Line(0).type = 8; }, 6, true},
      {"a back side pointing nowhere", [] { Line(6).secondSideDef = 99; }, 6, true},
      {"a one-sided wall of an open room", [] {}, 8, true},
      {"a one-sided wall of a closed room that nothing opens",
       [] { SectorNumber(2).ceilingHeight = 0; }, 8, false},
      {"the same room tagged", [] { SectorNumber(2).ceilingHeight = 0, SectorNumber(2).tag = 3; }, 8, true},
      {"a LineDef without a vertex, which no BLOCKMAP can list", [] { Line(8).startVertex = 99; }, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    UseLevel(MakeThreeRoomsInARow());
    c.change();
    std::vector<int16_t> expected;
    if (c.needed) expected.push_back(static_cast<int16_t>(c.left));
    EXPECT_EQ(Missing(OneBlock(AllBut(c.left))), expected);
  }
}

// A list's first word is LineDef 0 to the original engines and skipped by later ones: a
// LineDef found only there is left out. Entries that are no whole BLOCKMAP are unreadable.
TEST_F(BlockmapCheckTest, TheListsAsTheEnginesReadThem) {
  UseLevel(MakeThreeRoomsInARow());
  Line(3).type = 2;
  EXPECT_EQ(Missing(OneBlock(AllBut(3), 3)), std::vector<int16_t>{3});
  // An empty list without its first word, then a list holding everything.
  Bytes two;
  for (int word : {-8, -8, 2, 1, 6, 7, 0xFFFF, 0}) PutLE16(two, word);
  for (int line : AllBut(-1)) PutLE16(two, line);
  PutLE16(two, 0xFFFF);
  EXPECT_EQ(Missing(two), std::vector<int16_t>{});

  const Bytes whole = OneBlock(AllBut(-1));
  struct Broken {
    const char* what;
    Bytes bytes;
  };
  Bytes noEnd(whole.begin(), whole.end() - 2);
  Bytes farOffset = whole;
  WriteLE16(&farOffset[8], 400);
  Bytes noColumns = whole;
  WriteLE16(&noColumns[4], 0);
  Bytes moreBlocks = whole;
  WriteLE16(&moreBlocks[6], 30);
  const Broken broken[] = {{"shorter than its header", Bytes(6, 0)},
                           {"the last list not ended", noEnd},
                           {"an offset outside the entry", farOffset},
                           {"no columns", noColumns},
                           {"more blocks than the entry holds", moreBlocks}};
  for (const Broken& b : broken) {
    SCOPED_TRACE(b.what);
    EXPECT_FALSE(CheckBlockmapCoverage(levelData, b.bytes.data(), b.bytes.size()).readable);
  }
}

namespace {

// The rooms with a BLOCKMAP from a builder that left out the two-sided LineDef 3, as
// Freedoom's builder leaves out those it judged the game never meets.
LevelParts ThreeRoomsWithoutLineDef3() {
  LevelParts level = MakeThreeRoomsInARow();
  LevelData rooms;
  rooms.vertexArray = {{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}, {384, 128}, {384, 0}};
  const int ends[10][2] = {{0, 1}, {1, 2}, {3, 0}, {2, 3}, {2, 4}, {5, 3}, {4, 5}, {4, 6}, {6, 7}, {7, 5}};
  for (const auto& end : ends) rooms.lineDefArray.push_back({int16_t(end[0]), int16_t(end[1])});
  rooms.lineDefArray[3].startVertex = -1;  // not placed by the builder
  level.parts[kBlockmapPart] = BuildBlockmap(rooms, 0, 384, 0, 128).bytes;
  return level;
}

// The LineDefs listed (past each list's first word) in the saved BLOCKMAP's block that holds
// the point.
std::vector<int> ListedAt(const Bytes& blockmap, int x, int y) {
  const int column = (x - ReadLE16(&blockmap[0])) / kBlockSize, row = (y - ReadLE16(&blockmap[2])) / kBlockSize;
  size_t at = 2 * size_t(ReadLEU16(&blockmap[8 + 2 * (row * ReadLE16(&blockmap[4]) + column)]));
  std::vector<int> lines;
  for (at += 2; ReadLEU16(&blockmap[at]) != 0xFFFF; at += 2) lines.push_back(ReadLEU16(&blockmap[at]));
  return lines;
}

SaveResult SaveQuietly(const std::string& name, const SaveOptions& options) {
  testing::internal::CaptureStdout();
  SaveResult result = SaveLevel(name, options);
  testing::internal::GetCapturedStdout();
  return result;
}

}  // namespace

// Giving LineDef 3 a type changes only the level's attributes: the save copies the nodes and
// REJECT without a question, and builds the BLOCKMAP alone, now listing LineDef 3 where it
// stands. Unchanged, or with a change the game meets nowhere, every byte is copied; into a
// patch WAD holding another level the same; a rescue copy writes it empty.
TEST_F(BlockmapCheckTest, ASaveBuildsTheBlockmapAloneWhenItLeavesOutALineDefTheGameNeeds) {
  const LevelParts source = ThreeRoomsWithoutLineDef3();
  for (const char* change : {"nothing", "a light level", "a walk-over type", "a step"}) {
    SCOPED_TRACE(change);
    UseLevel(source);
    const std::string what = change;
    if (what == "a light level") SectorNumber(1).lightLevel = 200;
    if (what == "a walk-over type") Line(3).type = 2, Line(3).tag = 0;
    if (what == "a step") SectorNumber(1).floorHeight = 24;
    if (what != "nothing") MarkLevelChanged(levelData);
    const bool mended = what == "a walk-over type" || what == "a step";
    SaveOptions options;
    SaveResult result = SaveQuietly("out.wad", options);
    ASSERT_TRUE(result.saved);
    EXPECT_FALSE(result.rebuilt);
    EXPECT_EQ(result.blockmapMended, mended);
    EXPECT_FALSE(levelData.levelChanged);
    EXPECT_FALSE(levelData.mapChanged);
    const Pwad saved = ReadPwad("out.wad");
    for (int part : {kVertexesPart, kSegsPart, kSSectorsPart, kNodesPart, kRejectPart}) {
      EXPECT_EQ(EntryData(saved, kLevelPartNames[part]), source.parts[part]) << kLevelPartNames[part];
    }
    const Bytes blockmap = EntryData(saved, "BLOCKMAP");
    if (!mended) {
      EXPECT_EQ(blockmap, source.parts[kBlockmapPart]);
      continue;
    }
    std::vector<int> listed = ListedAt(blockmap, 128, 64);
    EXPECT_NE(std::find(listed.begin(), listed.end(), 3), listed.end());
  }

  // Into a patch WAD of two levels, and as a rescue copy.
  UseLevel(source);
  WadBuilder two;
  AddLevel(two, "E1M1", source);
  AddLevel(two, "E1M2", source);
  two.WriteTo("two.wad");
  Line(3).type = 2;
  MarkLevelChanged(levelData);
  SaveResult into = SaveQuietly("two.wad", SaveOptions{});
  ASSERT_TRUE(into.saved);
  EXPECT_TRUE(into.intoOthers);
  EXPECT_TRUE(into.blockmapMended);
  const Pwad both = ReadPwad("two.wad");
  ASSERT_EQ(both.entries.size(), 22u);
  std::vector<int> listed = ListedAt(both.entries[10].data, 128, 64);
  EXPECT_NE(std::find(listed.begin(), listed.end(), 3), listed.end());
  EXPECT_EQ(both.entries[21].data, source.parts[kBlockmapPart]) << "E1M2's own is left alone";

  UseLevel(source);
  Line(3).type = 2;
  MarkLevelChanged(levelData);
  SaveOptions rescue;
  rescue.reload = false;
  rescue.rebuild = false;
  rescue.emptyStaleDerived = true;
  ASSERT_TRUE(SaveQuietly("rescue.wad", rescue).saved);
  const Pwad copy = ReadPwad("rescue.wad");
  EXPECT_TRUE(EntryData(copy, "BLOCKMAP").empty());
  EXPECT_EQ(EntryData(copy, "NODES"), source.parts[kNodesPart]);
}
