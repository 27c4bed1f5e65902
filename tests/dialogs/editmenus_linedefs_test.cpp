// The LineDef edit menus: the choice of LineDef or SideDef, the LineDef fields with the flag
// menu that opens again after each toggle, adding SideDefs, and the SideDef menu on one side
// of every marked LineDef that has a usable one.
#include <gtest/gtest.h>

#include "dialogs/editmenus.h"
#include "formats/load.h"
#include "map/settings.h"
#include "tests/dialogs/editmenus_fixture.h"

namespace {

using LineDefMenuTest = EditMenuTest;

// Writes through the store as an edit would, so a test that looks at the change flags clears them
// after calling this.
void SetFlags(int16_t lineDef, int16_t flags) {
  LineDef line = levelData.lineDefArray[lineDef];
  line.flags = flags;
  SetLineDef(levelData, lineDef, line);
}

// A plain TEST without the fixture, so it empties the global level itself before and after.
TEST(FlagToggleText, DiamondForTheBitsTheLineDefHas) {
  FreeLevel();
  LineDef line;
  // 5 is 1 + 4. Bits are counted from 1 here, so numbers 1 and 3 are set and get the diamond.
  line.flags = 5;
  AppendLineDef(levelData, line);
  struct Case {
    int16_t lineDef;
    int16_t bit;
    const char* text;
  };
  // A set bit starts with \x04 and a space, a clear one with two spaces, so the names line up. A
  // LineDef number outside the array counts as having no flags, and bit numbers outside 1 to 9
  // give UNKNOWN. The space after \x04 also ends the hex escape, which would otherwise swallow a
  // following letter from A to F.
  const Case cases[] = {
      {0, 1, "\x04 Impassible"},
      {0, 2, "  Monsters cannot cross this line"},
      {0, 3, "\x04 Two-sided (may be transparent)"},
      {0, 5, "  Lower texture is \"unpegged\""},
      {0, 9, "  Already on the map at startup"},
      {1, 1, "  Impassible"},  // no such LineDef
      {-1, 3, "  Two-sided (may be transparent)"},
      {0, 0, "  UNKNOWN"},
      {0, 10, "  UNKNOWN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FlagToggleText(c.lineDef, c.bit), c.text);
  }
  FreeLevel();
}

// The flag menu stands at (84, 98): entry lines at 122 + 10 i, texts at x 126.
TEST_F(LineDefMenuTest, FlagMenuMarksTheFlagsAndOpensAgainAfterEachToggle) {
  MakeTwoRooms();
  SetFlags(3, 5);
  // Cleared after the level is prepared, so that the check of levelChanged below sees the menu's
  // work alone.
  ClearChangeFlags(levelData);
  // LineDef 3 is marked last and so is the reference: the diamonds show its flags, 5, and not the
  // 1 of LineDef 0.
  EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0, 3}), "key 1\nkey 1\nkey Esc"), 0);
  EXPECT_TRUE(ShowsText(126, 122, "\x04 Impassible", BLACK));
  EXPECT_TRUE(ShowsText(126, 132, "  Monsters cannot cross this line", BLACK));
  EXPECT_TRUE(ShowsText(126, 142, "\x04 Two-sided (may be transparent)", BLACK));
  // The tenth entry, i = 9, stands at 122 + 90 = 212.
  EXPECT_TRUE(ShowsText(126, 212, "(Enter a Decimal Value)", BLACK));
  EXPECT_FALSE(levelData.levelChanged);

  EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0, 3}), "key 1\nkey 1\nkey 2\nkey Esc"), 0);
  // The menu as it opened again: three diamonds.
  EXPECT_TRUE(ShowsText(126, 122, "\x04 Impassible", BLACK));
  EXPECT_TRUE(ShowsText(126, 132, "\x04 Monsters cannot cross this line", BLACK));
  EXPECT_TRUE(ShowsText(126, 142, "\x04 Two-sided (may be transparent)", BLACK));
  EXPECT_TRUE(ShowsText(126, 152, "  Upper texture is \"unpegged\"", BLACK));
  // The bit is changed in each LineDef's own flags, 5 becoming 7 and 1 becoming 3. Copying the
  // reference's value would have made both 7.
  EXPECT_EQ(levelData.lineDefArray[3].flags, 7);
  EXPECT_EQ(levelData.lineDefArray[0].flags, 3);
  // Flags count as a change of the level but not of the map, which is kept for vertices, SideDefs
  // and Sectors.
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged);
}

TEST_F(LineDefMenuTest, LineDefFields) {
  struct Case {
    // Key 1 opens the LineDef fields and the next key picks one. The flag menu opens again after a
    // toggle, so keys 2 and 9 follow each other directly and give 1 + 2 + 256 = 259. A field
    // prompt that takes its value ends the menu, so those scripts need no Esc.
    const char* script;
    // A refused number beeps once and leaves the prompt open, hence the extra Esc in those
    // scripts. Refused are flags 512, tag 256, vertex 6 of the six numbered 0 to 5, vertex -1, and
    // SideDef 8 of the eight numbered 0 to 7. SideDef -1 is accepted, as it means no side.
    int beeps;
    // The values stand in the order start vertex, end vertex, flags, type, tag, first and second
    // SideDef.
    LineDef expected;  // LineDef 1 afterwards; LineDef 0 must match it, as both are marked
    bool mapChanged;
  };
  // LineDef 1 before: 1 -> 2, flags 1, type 0, tag 0, SideDefs 1 and -1.
  const Case cases[] = {
      {"key 1\nkey 1\nkey 2\nkey 9\nkey Esc", 0, {1, 2, 259, 0, 0, 1, -1}, false},
      {"key 1\nkey 1\nkey A\ntext \"300\"\nkey Enter\nkey Esc", 0, {1, 2, 300, 0, 0, 1, -1}, false},
      {"key 1\nkey 1\nkey A\ntext \"512\"\nkey Enter\nkey Esc", 1, {1, 2, 1, 0, 0, 1, -1}, false},
      {"key 1\nkey 2\nkey 2", 0, {1, 2, 1, 11, 0, 1, -1}, false},  // a category of one type
      {"key 1\nkey 2\nkey 1\nkey 2", 0, {1, 2, 1, 26, 0, 1, -1}, false},
      {"key 1\nkey 2\nkey 3\ntext \"48\"\nkey Enter", 0, {1, 2, 1, 48, 0, 1, -1}, false},
      {"key 1\nkey 2\nkey 3\nkey 0\nkey Enter", 0, {1, 2, 1, 0, 0, 1, -1}, false},
      {"key 1\nkey 2\nkey 3\nkey Esc", 0, {1, 2, 1, 0, 0, 1, -1}, false},
      {"key 1\nkey 2\nkey 1\nkey Esc", 0, {1, 2, 1, 0, 0, 1, -1}, false},
      {"key 1\nkey 3\ntext \"7\"\nkey Enter", 0, {1, 2, 1, 0, 7, 1, -1}, false},
      {"key 1\nkey 3\ntext \"256\"\nkey Enter\nkey Esc", 1, {1, 2, 1, 0, 0, 1, -1}, false},
      {"key 1\nkey 4\ntext \"5\"\nkey Enter", 0, {5, 2, 1, 0, 0, 1, -1}, true},
      {"key 1\nkey 4\ntext \"6\"\nkey Enter\nkey Esc", 1, {1, 2, 1, 0, 0, 1, -1}, false},
      {"key 1\nkey 4\nkey -\nkey 1\nkey Enter\nkey Esc", 1, {1, 2, 1, 0, 0, 1, -1}, false},
      {"key 1\nkey 5\ntext \"4\"\nkey Enter", 0, {1, 4, 1, 0, 0, 1, -1}, true},
      {"key 1\nkey 6\nkey -\nkey 1\nkey Enter", 0, {1, 2, 1, 0, 0, -1, -1}, true},
      {"key 1\nkey 7\ntext \"7\"\nkey Enter", 0, {1, 2, 1, 0, 0, 1, 7}, true},
      {"key 1\nkey 7\ntext \"8\"\nkey Enter\nkey Esc", 1, {1, 2, 1, 0, 0, 1, -1}, false},
      {"key 1\nkey Esc", 0, {1, 2, 1, 0, 0, 1, -1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    FreeLevel();
    // The flags are cleared before the level is built, so the cases that change nothing also rely
    // on the builders leaving the flags down.
    ClearChangeFlags(levelData);
    MakeTwoRooms();
    LevelSnapshot before = Snapshot();
    EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0, 1}), c.script), c.beeps);
    const LineDef& got = levelData.lineDefArray[1];
    const LineDef& e = c.expected;
    // Comparing the seven fields as one vector prints them together when a case fails.
    EXPECT_EQ((std::vector<int>{got.startVertex, got.endVertex, got.flags, got.type, got.tag, got.firstSideDef,
                                got.secondSideDef}),
              (std::vector<int>{e.startVertex, e.endVertex, e.flags, e.type, e.tag, e.firstSideDef, e.secondSideDef}));
    const LineDef& other = levelData.lineDefArray[0];
    const LineDef& old = before.lineDefs[0];
    // Both LineDefs start with flags 1, type 0 and tag 0, so these fields can be compared
    // directly.
    EXPECT_EQ(other.flags, e.flags);
    EXPECT_EQ(other.type, e.type);
    EXPECT_EQ(other.tag, e.tag);
    // Each reference field changed on LineDef 1 was written into LineDef 0 too.
    EXPECT_EQ(other.startVertex, e.startVertex != 1 ? e.startVertex : old.startVertex);
    // The two LineDefs start with different ends and first sides, so a value other than LineDef
    // 1's old one is taken as the edit. With end vertex 4 both must have 4; with the old 2,
    // LineDef 0 must keep its 1. A case that typed the old value again would not fit this test.
    EXPECT_EQ(other.endVertex, e.endVertex != 2 ? e.endVertex : old.endVertex);
    EXPECT_EQ(other.firstSideDef, e.firstSideDef != 1 ? e.firstSideDef : old.firstSideDef);
    EXPECT_EQ(other.secondSideDef, e.secondSideDef);
    EXPECT_EQ(levelData.mapChanged, c.mapChanged);
    bool changed = memcmp(&got, &before.lineDefs[1], sizeof got) != 0;
    // levelChanged must follow the data and not the keystrokes: entering type 0 over type 0 leaves
    // it down.
    EXPECT_EQ(levelData.levelChanged, changed);
    EXPECT_EQ(levelData.lineDefArray[2].type, 0);  // not marked
  }
}

TEST_F(LineDefMenuTest, AddASecondSideDefMakesTheLineTwoSided) {
  MakeTwoRooms();
  // Set to a known name so that the texture of a newly made first side can be checked below.
  mapSettings.walltexture = "BRICK1";
  ClearChangeFlags(levelData);
  // LineDef 0 (one-sided, flags 1) is the reference; 7 has no side, 8 sides past the end.
  Edit(OBJ_LINEDEFS, Marked({8, 7, 0}), "key Esc");
  // Entry lines at 54 + 10 i, texts at x 42.
  EXPECT_TRUE(ShowsText(42, 64, "Edit the 1st SideDef", BLACK));
  // The wording follows the reference, LineDef 0, which has a first side and no second, although
  // the other two marked LineDefs lack a usable first side.
  EXPECT_TRUE(ShowsText(42, 74, "Add a 2nd SideDef", BLACK));
  EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({8, 7, 0}), "key 3"), 0);
  // Eight SideDefs and one new one for each marked LineDef. They are handed out from the last
  // marked to the first: 8 to LineDef 0, 9 to LineDef 7 and 10 to LineDef 8.
  ASSERT_EQ(levelData.sideDefCount(), 11);
  const LineDef& zero = levelData.lineDefArray[0];
  EXPECT_EQ(zero.flags, 4);
  EXPECT_EQ(zero.firstSideDef, 0);
  EXPECT_EQ(zero.secondSideDef, 8);
  // This was GSTONE1. Once the line is two-sided, the normal texture is taken off the old side as
  // well as left off the new one.
  EXPECT_EQ(Name(levelData.sideDefArray[0].normalTexture), "-");
  EXPECT_EQ(Name(levelData.sideDefArray[8].normalTexture), "-");
  // LineDefs without a first side get one, and nothing else changes on them.
  EXPECT_EQ(levelData.lineDefArray[7].firstSideDef, 9);
  EXPECT_EQ(levelData.lineDefArray[7].secondSideDef, -1);
  EXPECT_EQ(levelData.lineDefArray[7].flags, 0);
  // The old number 99 is past the end and counts as no side, so it is replaced; the equally
  // impossible 77 in the second field is left alone.
  EXPECT_EQ(levelData.lineDefArray[8].firstSideDef, 10);
  EXPECT_EQ(levelData.lineDefArray[8].secondSideDef, 77);
  EXPECT_EQ(Name(levelData.sideDefArray[9].normalTexture), "BRICK1");
  EXPECT_TRUE(levelData.mapChanged);
}

TEST_F(LineDefMenuTest, AddAFirstSideDefOnlyWhereThereIsNone) {
  MakeTwoRooms();
  ClearChangeFlags(levelData);
  Edit(OBJ_LINEDEFS, Marked({0, 7}), "key Esc");
  // LineDef 7 is now the reference and has no side, so the first entry offers to add one instead
  // of editing.
  EXPECT_TRUE(ShowsText(42, 64, "Add a 1st SideDef", BLACK));
  EXPECT_TRUE(ShowsText(42, 74, "Add a 2nd SideDef", BLACK));
  EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0, 7}), "key 2"), 0);
  // One SideDef more than the eight: LineDef 0 already has a first side and gets nothing.
  EXPECT_EQ(levelData.sideDefCount(), 9);
  EXPECT_EQ(levelData.lineDefArray[7].firstSideDef, 8);
  EXPECT_EQ(levelData.lineDefArray[0].firstSideDef, 0);
  EXPECT_EQ(levelData.lineDefArray[0].secondSideDef, -1);
  EXPECT_TRUE(levelData.mapChanged);
}

// The reference LineDef 2 is two-sided; LineDef 0 has only a first side; 7 and 8 have none
// that exists and are passed over.
TEST_F(LineDefMenuTest, EditTheSecondSideDefFallsBackToTheFirstAndSkipsLinesWithNone) {
  MakeTwoRooms();
  ClearChangeFlags(levelData);
  // Key 3 takes the second side where there is one, so LineDef 2 gives SideDef 3 and LineDef 0
  // falls back to SideDef 0. Key 4 is the X offset.
  EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0, 7, 8, 2}), "key 3\nkey 4\ntext \"16\"\nkey Enter"), 0);
  // Going through the whole array also shows a write to a wrong side, such as SideDef 2, the first
  // side of LineDef 2.
  for (int16_t n = 0; n < levelData.sideDefCount(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(levelData.sideDefArray[n].xOffset, n == 0 || n == 3 ? 16 : 0);
  }
  EXPECT_EQ(levelData.sideDefCount(), 8);
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged);
  // SideDef 0 went into the list last: it is the menu's reference.
  Edit(OBJ_LINEDEFS, Marked({0, 7, 8, 2}), "key 3\nkey Esc");
  // The SideDef list turns the order of the marks around: LineDef 2, marked last, is visited
  // first, and LineDef 0 last.
  EXPECT_TRUE(ShowsText(52, 92, "Edit SideDef #0", YELLOW));
}

TEST_F(LineDefMenuTest, SideDefFields) {
  struct Case {
    // Prompts start from the reference's value. Enter alone therefore writes GSTONE1 into both
    // sides, and Down moves to the next name in the list, LONGNAME. Home goes to "-", so Down from
    // there gives BRICK1. A name not in the list, Y offset 300 and Sector 2 of the two Sectors are
    // refused with a beep.
    const char* script;  // after the menu of the first sides of LineDefs 3 and 4 opened
    int beeps;
    // The two sides start with different textures, so no single name could stand for "unchanged";
    // the old Sectors differ in the same way.
    const char* normal;  // nullptr: as it was
    const char* upper;
    const char* lower;
    int xOffset;
    int yOffset;
    int sector;          // -2: as it was
    bool mapChanged;
  };
  // SideDef 4 (LineDef 3, GSTONE1 on Sector 0) is the reference: it went into the list last.
  // SideDef 5 (LineDef 4) is MARBFAC3 on Sector 1. Both have "-" above and below.
  const Case cases[] = {
      {"key 1\ntext \"BRICK1\"\nkey Enter", 0, "BRICK1", "-", "-", 0, 0, -2, false},
      {"key 1\nkey Down\nkey Enter", 0, "LONGNAME", "-", "-", 0, 0, -2, false},
      {"key 1\nkey Enter", 0, "GSTONE1", "-", "-", 0, 0, -2, false},
      {"key 2\ntext \"LONGNAME\"\nkey Enter", 0, nullptr, "LONGNAME", "-", 0, 0, -2, false},
      {"key 3\nkey Home\nkey Down\nkey Enter", 0, nullptr, "-", "BRICK1", 0, 0, -2, false},
      {"key 3\nkey Esc", 0, nullptr, "-", "-", 0, 0, -2, false},
      {"key 1\ntext \"NOSUCH\"\nkey Enter\nkey Esc", 1, nullptr, "-", "-", 0, 0, -2, false},
      {"key 4\nkey -\ntext \"255\"\nkey Enter", 0, nullptr, "-", "-", -255, 0, -2, false},
      {"key 5\ntext \"32\"\nkey Enter", 0, nullptr, "-", "-", 0, 32, -2, false},
      {"key 5\ntext \"300\"\nkey Enter\nkey Esc", 1, nullptr, "-", "-", 0, 0, -2, false},
      {"key 6\nkey 1\nkey Enter", 0, nullptr, "-", "-", 0, 0, 1, true},
      {"key 6\nkey 2\nkey Enter\nkey Esc", 1, nullptr, "-", "-", 0, 0, -2, false},
      {"key Esc", 0, nullptr, "-", "-", 0, 0, -2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    FreeLevel();
    MakeTwoRooms();
    ClearChangeFlags(levelData);
    LevelSnapshot before = Snapshot();
    // The added key 2 opens the menu of the first sides, so the scripts in the table start inside
    // it.
    EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({3, 4}), std::string("key 2\n") + c.script), c.beeps);
    for (int16_t n : {4, 5}) {
      SCOPED_TRACE(n);
      const SideDef& side = levelData.sideDefArray[n];
      const SideDef& old = before.sideDefs[n];
      EXPECT_EQ(Name(side.normalTexture), c.normal != nullptr ? c.normal : Name(old.normalTexture));
      EXPECT_EQ(Name(side.upperTexture), c.upper);
      EXPECT_EQ(Name(side.lowerTexture), c.lower);
      EXPECT_EQ(side.xOffset, c.xOffset);
      EXPECT_EQ(side.yOffset, c.yOffset);
      EXPECT_EQ(side.sector, c.sector == -2 ? old.sector : c.sector);
    }
    EXPECT_EQ(levelData.mapChanged, c.mapChanged);
    // The sides of the LineDefs that are not marked must keep every byte.
    for (int16_t n : {0, 1, 2, 3, 6, 7}) {
      EXPECT_EQ(memcmp(&levelData.sideDefArray[n], &before.sideDefs[n], sizeof(SideDef)), 0) << n;
    }
  }
}

TEST_F(LineDefMenuTest, TextureNamesAreZeroPaddedToEightBytes) {
  MakeTwoRooms();
  // The eight-letter name goes in first so that the field is full. If the shorter name were copied
  // without padding, "ONGNAME" would remain behind the "-".
  Edit(OBJ_LINEDEFS, Marked({4}), "key 2\nkey 1\ntext \"LONGNAME\"\nkey Enter");
  Edit(OBJ_LINEDEFS, Marked({4}), "key 2\nkey 1\ntext \"-\"\nkey Enter");
  const char expected[8] = {'-', 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(memcmp(levelData.sideDefArray[5].normalTexture, expected, 8), 0);
}

TEST_F(LineDefMenuTest, EscLeavesEverythingAsItWas) {
  MakeTwoRooms();
  LevelSnapshot before = Snapshot();
  // The scripts stop at different depths, from the first menu to an open number prompt. They share
  // one level and one snapshot, so a change made by one would show in the later ones too.
  for (const char* script : {"key Esc", "key 1\nkey Esc", "key 1\nkey 1\nkey Esc", "key 2\nkey Esc",
                             "key 3\nkey Esc", "key 2\nkey 6\nkey Esc", "key 1\nkey 6\nkey Esc"}) {
    SCOPED_TRACE(script);
    // LineDef 2 must be the reference: it has both sides, so keys 2 and 3 open menus that Esc can
    // leave. With LineDef 0 last, key 3 would add a SideDef at once.
    EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0, 2}), script), 0);
    EXPECT_TRUE(SameLevel(Snapshot(), before));
  }
}

}  // namespace
