// Texture alignment along a chain of LineDefs, on a straight chain of three LineDefs whose
// offsets are worked out by hand from the distance along the wall, and the reference height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedef/gamedef.h"
#include "level/level.h"
#include "level/store.h"
#include "ops/align.h"
#include "tests/builder/levels.h"
#include "tests/editor/objects_fixtures.h"
#include "tests/ops/lineops_fixtures.h"
#include "tests/support/testsupport.h"
#include "wad/cache.h"
#include "wad/wad.h"

namespace {

struct TextureSize {
  const char* name;
  int width, height;
};

// A TEXTURE1 entry with one patch per texture (the alignment reads only the sizes).
Bytes TextureEntry(const std::vector<TextureSize>& textures) {
  Bytes entry;
  PutLE32(entry, static_cast<int32_t>(textures.size()));
  // Records start after the count and one 4-byte offset per texture, so three textures put them at
  // 16, 48 and 80.
  int32_t offset = 4 + 4 * static_cast<int32_t>(textures.size());
  // The step of 32 must match what the loop below writes: 22 bytes up to the patch count and 10
  // for the one patch. A second patch per texture would put these offsets wrong.
  for (size_t i = 0; i < textures.size(); ++i) PutLE32(entry, offset + 32 * static_cast<int32_t>(i));
  for (const TextureSize& t : textures) {
    PutName(entry, t.name);
    PutLE32(entry, 0);
    PutLE16(entry, t.width);
    PutLE16(entry, t.height);
    PutLE32(entry, 0);
    PutLE16(entry, 1);
    for (int field : {0, 0, 0, 1, 0}) PutLE16(entry, field);
  }
  return entry;
}

struct AlignTest : ObjectsTest {
  TempFolder folder;
  void SetUp() override {
    ObjectsTest::SetUp();
    WadBuilder wad;
    wad.magic = "IWAD";
    // ZEROW has width 0, by which no distance can be reduced; the X table holds what is expected
    // of it.
    wad.Add("TEXTURE1", TextureEntry({{"WALL128", 128, 64}, {"NARROW", 48, 48}, {"ZEROW", 0, 64}}));
    WriteFileBytes("ALIGN.WAD", wad.Build());
    testing::internal::CaptureStdout();
    LoadMainWad("ALIGN.WAD");
    testing::internal::GetCapturedStdout();
    // Points the texture lookup at the entry written above; a name outside it, such as NOSUCH, has
    // no definition.
    gameDef.textureLumps = {"TEXTURE1"};
  }
  void TearDown() override {
    // Undoes SetUp from the inside out: cached entries go before the WAD they came from is closed,
    // and the base fixture is taken down last.
    ForgetAllCachedEntries();
    CloseAllWads();
    ObjectsTest::TearDown();
  }
};

// Vertices at x = 0, 64, 160, 224 on y = 0; LineDef k runs from vertex k to k + 1 (lengths 64,
// 96, 64), its first SideDef is k and faces Sector k, its second is 3 + k and faces Sector 3.
// Every wall shows WALL128 and starts with offsets (5, 5). Sectors 0..2 have ceilings 128,
// 96 and 160, Sector 3 a ceiling of 200; all floors are at 0.
void MakeStraightChain() {
  ClearLevel();
  // Sector 3's ceiling lies above the other three, so a first side measures from its own Sector's
  // ceiling (see ReferenceHeightOfASide), which the Y table relies on.
  for (int16_t ceiling : {128, 96, 160, 200}) {
    Sector sector;
    sector.ceilingHeight = ceiling;
    levelData.sectorArray.push_back(sector);
  }
  for (int x : {0, 64, 160, 224}) AddVertex(x, 0);
  for (int16_t side = 0; side < 6; ++side) {
    SideDef record;
    // Neither table works out a 5 for an aligned side, so a 5 in an expected list marks an offset
    // left alone.
    record.xOffset = record.yOffset = 5;
    PutName8(record.upperTexture, "-");
    PutName8(record.lowerTexture, "-");
    PutName8(record.normalTexture, "WALL128");
    record.sector = side < 3 ? side : int16_t(3);
    levelData.sideDefArray.push_back(record);
  }
  for (int16_t k = 0; k < 3; ++k) {
    levelData.lineDefArray.push_back(LineDef{k, int16_t(k + 1), 4, 0, 0, k, int16_t(3 + k)});
  }
  ClearChangeFlags(levelData);
}

// Leaving out the upper texture resets it to "-", so SetWall(1, "-") gives a side with neither
// texture; offsets and Sector are kept from the existing record.
void SetWall(int16_t side, const char* normal, const char* upper = "-") {
  SideDef record = levelData.sideDefArray[side];
  PutName8(record.normalTexture, normal);
  PutName8(record.upperTexture, upper);
  SetSideDef(levelData, side, record);
}

std::vector<int> XOffsets() {
  std::vector<int> offsets;
  for (const SideDef& side : levelData.sideDefArray) offsets.push_back(side.xOffset);
  return offsets;
}
std::vector<int> YOffsets() {
  std::vector<int> offsets;
  for (const SideDef& side : levelData.sideDefArray) offsets.push_back(side.yOffset);
  return offsets;
}

// One row of the X and Y tables. A script other than nullptr also switches on the question for an
// initial offset, so the two cannot disagree.
struct AlignCase {
  const char* name;
  MarkList selection;  // newest first, as the editor keeps it
  // When true, a change of texture begins a new run; when false, one run goes on over the change
  // and a side is reduced by its own texture's size.
  bool checkTextures;
  const char* script;  // answers the offset box when it is asked
  void (*change)();    // changes the chain before the alignment, or nullptr
  std::vector<int> expected;  // xOffset or yOffset of SideDefs 0..5
};

// The texture changes once, between LineDefs 0 and 1. On X without checking, 64 and 160 modulo 48
// are both 16; with checking the run begins again, giving 0 and 96 modulo 48, again 0.
void NarrowTail() {
  SetWall(1, "NARROW");
  SetWall(2, "NARROW");
}

TEST_F(AlignTest, XOffsetsRunOnAlongTheChain) {
  // An aligned side's offset is the distance along the chain from its first side, modulo the
  // texture width, counted from the end of the wall the texture starts at.
  const AlignCase cases[] = {
      {"selected from x = 0", {2, 1, 0}, true, nullptr, nullptr, {0, 64, 32, 5, 5, 5}},
      {"selected from x = 224: the second sides", {0, 1, 2}, true, nullptr, nullptr, {5, 5, 5, 32, 64, 128}},
      {"initial offset 10", {2, 1, 0}, true, "text \"10\"\nkey Enter", nullptr, {10, 74, 42, 5, 5, 5}},
      {"checking: a new texture starts at 0", {2, 1, 0}, true, nullptr, NarrowTail, {0, 0, 0, 5, 5, 5}},
      {"no checking: all run on", {2, 1, 0}, false, nullptr, NarrowTail, {0, 16, 16, 5, 5, 5}},
      {"a side without texture starts the run again", {2, 1, 0}, true, nullptr, [] { SetWall(1, "-"); },
       {0, 5, 0, 5, 5, 5}},
      {"the upper texture stands in for the normal one", {2, 1, 0}, true, nullptr, [] { SetWall(1, "-", "WALL128"); },
       {0, 64, 32, 5, 5, 5}},
      {"first texture without definition", {2, 1, 0}, true, nullptr, [] { SetWall(0, "NOSUCH"); },
       {5, 0, 96, 5, 5, 5}},
      {"a texture of width zero counts as missing", {2, 1, 0}, true, nullptr, [] { SetWall(1, "ZEROW"); },
       {0, 5, 64, 5, 5, 5}},
  };
  // In the first row the distances 0, 64 and 160 become 0, 64 and 32 modulo 128; an initial 10 is
  // added before the reduction, so 170 gives 42. A wall without a usable definition keeps its 5
  // and adds no length: after ZEROW the last side gets 64, not 32. A wall with no texture restarts
  // the count at 0 instead.
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeStraightChain();
    if (c.change != nullptr) c.change();
    // The change itself may raise flags; with them cleared here, levelChanged below has to come
    // from the alignment.
    ClearChangeFlags(levelData);
    Script(c.script != nullptr ? c.script : "");
    EXPECT_TRUE(ChainAlignX(c.selection, c.checkTextures, c.script != nullptr));
    EXPECT_EQ(XOffsets(), c.expected);
    EXPECT_EQ(YOffsets(), std::vector<int>(6, 5));
    EXPECT_EQ(Beeps(), 0);
    EXPECT_TRUE(levelData.levelChanged);
    EXPECT_FALSE(levelData.mapChanged) << "offsets are no part of the map's shape";
  }
}

TEST_F(AlignTest, YOffsetsMakeUpForTheCeilings) {
  // Sides 0..2 measure from ceilings 128, 96 and 160; WALL128 is 64 high, NARROW 48.
  const AlignCase cases[] = {
      {"one texture", {2, 1, 0}, true, nullptr, nullptr, {0, 32, 32, 5, 5, 5}},
      {"initial offset 10", {2, 1, 0}, true, "text \"10\"\nkey Enter", nullptr, {10, 42, 42, 5, 5, 5}},
      {"checking: a new texture is the new reference", {2, 1, 0}, true, nullptr, NarrowTail, {0, 5, 32, 5, 5, 5}},
      {"no checking", {2, 1, 0}, false, nullptr, NarrowTail, {0, 32, 16, 5, 5, 5}},
      {"far apart ceilings", {2, 1, 0}, true, nullptr,
       [] { levelData.sectorArray[1].ceilingHeight = -32000; levelData.sectorArray[1].floorHeight = -32100; },
       {0, 0, 32, 5, 5, 5}},
  };
  // The offset is the reference ceiling less the side's own, modulo the height: 128 - 96 is 32,
  // and 128 - 160 is -32, which wraps to 32 for WALL128 and 16 for NARROW. When checking finds a
  // new texture, that side keeps its 5 and its ceiling is the new reference: 96 - 160 is -64, or
  // 32 modulo 48. The far apart ceilings differ by 32128, which is 502 times 64, hence 0.
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeStraightChain();
    if (c.change != nullptr) c.change();
    ClearChangeFlags(levelData);
    Script(c.script != nullptr ? c.script : "");
    EXPECT_TRUE(ChainAlignY(c.selection, c.checkTextures, c.script != nullptr));
    EXPECT_EQ(YOffsets(), c.expected);
    EXPECT_EQ(XOffsets(), std::vector<int>(6, 5));
    EXPECT_TRUE(levelData.levelChanged);
    EXPECT_FALSE(levelData.mapChanged);
  }
}

TEST_F(AlignTest, AlignmentsThatCannotRunChangeNothing) {
  struct Refusal {
    const char* name;
    MarkList selection;
    const char* script;
    bool ask;
    // Fewer than two LineDefs end quietly; a gap in the chain beeps once and its notice takes the
    // scripted Enter.
    int beeps;
  };
  const Refusal cases[] = {
      {"one LineDef", {1}, "", false, 0},
      {"no LineDef", {}, "", false, 0},
      {"LineDefs 0 and 2 are not joined", {2, 0, 1}, "key Enter", false, 1},
      {"a LineDef that is not there", {9, 0}, "key Enter", false, 1},
      {"Esc in the offset box", {2, 1, 0}, "text \"20\"\nkey Esc", true, 0},
      {"keys other than Enter and Esc beep", {2, 1, 0}, "key Tab\nkey Left\nkey Esc", true, 2},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    // The list {2, 0, 1} is walked as 1, 0, 2, so a joined pair comes before the gap. An unchanged
    // snapshot shows that the whole chain is checked before an offset is written.
    for (bool onX : {true, false}) {
      MakeStraightChain();
      const LevelSnapshot before = TakeSnapshot();
      Script(c.script);
      EXPECT_FALSE(onX ? ChainAlignX(c.selection, true, c.ask) : ChainAlignY(c.selection, true, c.ask));
      EXPECT_EQ(Beeps(), c.beeps);
      EXPECT_TRUE(SameAsSnapshot(before)) << (onX ? "X" : "Y");
    }
  }
  MakeStraightChain();
  Script("key Enter");
  ChainAlignX(MarkList{2, 0, 1}, true, false);
  EXPECT_TRUE(ScreenShowsText("LineDefs #0 and #2 are not joined"));
}

TEST_F(AlignTest, TheOffsetBoxNamesItsLimitAndTakesOnlyNumbersWithin) {
  MakeStraightChain();
  // The first Enter is refused and leaves the text open for editing; two Backspaces cut 200 to 2,
  // which the second Enter accepts.
  Script("text \"200\"\nkey Enter\nkey Backspace\nkey Backspace\nkey Enter");  // 200 is past 127
  EXPECT_TRUE(ChainAlignX(MarkList{2, 1, 0}, false, true));
  EXPECT_TRUE(ScreenShowsText("Enter initial offset between 0 and 127"));
  EXPECT_EQ(XOffsets(), (std::vector<int>{2, 66, 34, 5, 5, 5}));
}

TEST_F(AlignTest, ReferenceHeightOfASide) {
  struct HeightCase {
    const char* name;
    int16_t acrossCeiling;  // ceiling of the Sector on the other side (floors at 0)
    int16_t side;
    int16_t expected;
  };
  const HeightCase cases[] = {
      {"lower ceiling across, above the floor", 96, 0, 96},
      {"ceiling across at the floor", 0, 0, 128},
      {"ceiling across below the floor", -8, 0, 128},
      {"same ceiling across", 128, 0, 128},
      {"higher ceiling across", 160, 0, 128},
      {"the other side measures from its own ceiling", 96, 1, 96},
      {"a SideDef that is not there", 96, 7, 0},
  };
  // A lower ceiling across counts only while it is above the floor: 96 is taken, 0 and -8 are not,
  // and the side falls back on its own 128. A number outside the SideDefs gives 0.
  for (const HeightCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLevel();
    levelData.sectorArray = {Sector{0, 128}, Sector{0, c.acrossCeiling}};
    AddVertex(0, 0);
    AddVertex(0, 64);
    levelData.sideDefArray.resize(2);
    levelData.sideDefArray[1].sector = 1;
    levelData.lineDefArray = {LineDef{0, 1, 4, 0, 0, 0, 1}};
    EXPECT_EQ(SideReferenceHeight(c.side), c.expected);
  }
  // The last case left a ceiling of 96 across, which would make side 0 measure 96; with no second
  // side its own 128 counts.
  levelData.lineDefArray[0].secondSideDef = -1;
  EXPECT_EQ(SideReferenceHeight(0), 128) << "one-sided";
  levelData.sideDefArray[0].sector = 5;
  EXPECT_EQ(SideReferenceHeight(0), 0) << "a Sector that is not there";
}

TEST_F(AlignTest, TheMenusRunTheWayChosenAndEscDoesNothing) {
  MakeStraightChain();
  NarrowTail();
  Script("key 3");  // without texture checking, no initial offset
  AlignXMenu(MarkList{2, 1, 0});
  EXPECT_TRUE(ScreenShowsText("X Texture Alignment"));
  EXPECT_EQ(XOffsets(), (std::vector<int>{0, 16, 16, 5, 5, 5}));
  // Key 1 checks textures, so side 1 keeps its 5 and becomes the new reference, as in the checking
  // row of the Y table.
  Script("key 1");
  AlignYMenu(MarkList{2, 1, 0});
  EXPECT_TRUE(ScreenShowsText("Align Y without Texture checking and Initial offset"));
  EXPECT_EQ(YOffsets(), (std::vector<int>{0, 5, 32, 5, 5, 5}));
  MakeStraightChain();
  const LevelSnapshot before = TakeSnapshot();
  Script("key Esc");
  AlignYMenu(MarkList{2, 1, 0});
  EXPECT_TRUE(SameAsSnapshot(before));
}

}  // namespace
