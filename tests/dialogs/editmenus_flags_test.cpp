// Flag bits the definition does not know survive every edit menu: the skill choices, the
// toggles, typed values and a second SideDef change only what they are about, under DOOM's
// definition and a Boom one; under Boom the menus list Boom's flags and each unknown bit set.
#include <gtest/gtest.h>

#include "dialogs/editmenus.h"
#include "formats/load.h"
#include "tests/dialogs/boom_fixture.h"

namespace {

void SetLineFlags(int16_t n, int16_t flags) {
  LineDef line = levelData.lineDefArray[n];
  line.flags = flags;
  SetLineDef(levelData, n, line);
}

void SetThingFlags(int16_t n, int16_t flags) {
  Thing thing = levelData.thingArray[n];
  thing.flags = flags;
  SetThing(levelData, n, thing);
}

constexpr int16_t Bits(int value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

using DoomFlagsTest = EditMenuTest;
using BoomFlagsTest = BoomMenuTest;

TEST_F(DoomFlagsTest, ThingChoicesKeepTheBitsDoomDoesNotKnow) {
  struct Case {
    const char* script;
    int16_t before, after;
  };
  const Case cases[] = {
      {"key 3\nkey 2", Bits(0xFFFF), Bits(0xFFFA)},                    // Medium: skill bits only
      {"key 3\nkey 2", 31, 26},                                        // DOOM's own case
      {"key 3\nkey 9", Bits(0x80F1), Bits(0x80E1)},                    // multi-player toggled
      {"key 3\nkey A\ntext \"5\"\nkey Enter", Bits(0x80E7), Bits(0x80E5)},  // typed: bits 0..4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    MakeThreeThings();
    SetThingFlags(0, c.before);
    EXPECT_EQ(Edit(OBJ_THINGS, Marked({0}), c.script), 0);
    EXPECT_EQ(levelData.thingArray[0].flags, c.after);
    FreeLevel();
  }
}

TEST_F(DoomFlagsTest, LineDefValuesAndASecondSideKeepTheBitsDoomDoesNotKnow) {
  MakeTwoRooms();
  SetLineFlags(0, Bits(0xC205));
  EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0}), "key 1\nkey 1\nkey A\ntext \"1\"\nkey Enter\nkey Esc"), 0);
  EXPECT_EQ(levelData.lineDefArray[0].flags, Bits(0xC201)) << "0xC200 is past what 0..511 can say";
  EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0}), "key 1\nkey 1\nkey 3\nkey Esc"), 0);
  EXPECT_EQ(levelData.lineDefArray[0].flags, Bits(0xC205));
  EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0}), "key 3"), 0);
  EXPECT_EQ(levelData.lineDefArray[0].flags, Bits(0xC204)) << "a second side: DOOM's bits become 4";
}

TEST_F(DoomFlagsTest, TheMenusShowWhatDoomShows) {
  MakeTwoRooms();
  SetLineFlags(0, Bits(0x4205));
  EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0}), "key 1\nkey Esc"), 0);
  EXPECT_TRUE(ShowsText(84, 88, "Change Flags            (Current: 16901)", BLACK));
  EXPECT_TRUE(ShowsText(84, 98, "Change Type             (Current: 0)", BLACK));
  EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0}), "key 1\nkey 1\nkey Esc"), 0);
  EXPECT_TRUE(ShowsText(126, 212, "(Enter a Decimal Value)", BLACK)) << "the tenth entry, as ever";
}

// Under Boom the flag menu has ten entries of DOOM's and Boom's, then the unknown bits set,
// then the number entry: at (84, 98) entry lines at 122 + 10 i, texts at 126.
TEST_F(BoomFlagsTest, LineDefFlagMenuListsBoomsFlagAndTheUnknownBits) {
  MakeTwoRooms();
  SetLineFlags(0, Bits(0x4001));
  EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0}), "key 1\nkey 1\nkey A\nkey Esc"), 0);
  EXPECT_EQ(levelData.lineDefArray[0].flags, Bits(0x4201));
  EXPECT_TRUE(ShowsText(126, 212, "\x04 Pass use through (Boom)", BLACK));
  EXPECT_TRUE(ShowsText(126, 222, "\x04 flags 0x4000 (unknown)", BLACK));
  EXPECT_TRUE(ShowsText(126, 232, "(Enter a Decimal Value)", BLACK));
  // Choosing the unknown bit clears it, and its entry goes.
  EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0}), "key 1\nkey 1\nkey B\nkey Esc"), 0);
  EXPECT_EQ(levelData.lineDefArray[0].flags, Bits(0x0201));
  EXPECT_TRUE(ShowsText(126, 222, "(Enter a Decimal Value)", BLACK));
  // A typed value takes bits 0..14; the sign bit stays (its entry is B, the number C).
  SetLineFlags(0, Bits(0x8001));
  EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0}), "key 1\nkey 1\nkey C\ntext \"4609\"\nkey Enter\nkey Esc"), 0);
  EXPECT_EQ(levelData.lineDefArray[0].flags, Bits(0x9201));
  // A second side sets DOOM's and Boom's bits to 4 and keeps the unknown ones.
  SetLineFlags(0, Bits(0x5201));
  EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0}), "key 3"), 0);
  EXPECT_EQ(levelData.lineDefArray[0].flags, Bits(0x5004));
}

TEST_F(BoomFlagsTest, ThingMenuTogglesBoomsFlagsAndClearsUnknownBits) {
  struct Case {
    const char* script;
    int16_t before, after;
  };
  // Entries: 1..9 DOOM's, A not in deathmatch, B not in cooperative, then the unknown bits
  // set (here 0x0100: C), then the number entry.
  const Case cases[] = {
      {"key 3\nkey A", 0x0107, 0x0127},
      {"key 3\nkey B", 0x0147, 0x0107},
      {"key 3\nkey C", 0x0107, 0x0007},
      {"key 3\nkey 1", 0x01E6, 0x01E1},
      {"key 3\nkey D\ntext \"97\"\nkey Enter", 0x0107, 0x0061},
      {"key 3\nkey C\ntext \"2\"\nkey Enter", 0x0007, 0x0002},  // no unknown bit: C is the number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    MakeThreeThings();
    SetThingFlags(0, c.before);
    EXPECT_EQ(Edit(OBJ_THINGS, Marked({0}), c.script), 0);
    EXPECT_EQ(levelData.thingArray[0].flags, c.after);
    FreeLevel();
  }
  MakeThreeThings();
  SetThingFlags(0, 0x0121);
  EXPECT_EQ(Edit(OBJ_THINGS, Marked({0}), "key 3\nkey Esc"), 0);
  EXPECT_TRUE(ShowsText(84, 198, "Toggle Not in deathmatch (Boom)", BLACK));
  EXPECT_TRUE(ShowsText(84, 218, "Clear flags 0x0100 (unknown)", BLACK));
  EXPECT_EQ(Edit(OBJ_THINGS, Marked({0}), "key Esc"), 0);
  EXPECT_TRUE(ShowsText(42, 74, "Change Flags         (Current: Easy !DM 0x0100 )", BLACK));
}

TEST_F(BoomFlagsTest, TypeEntriesNameTheType) {
  MakeTwoRooms();
  LineDef line = levelData.lineDefArray[0];
  line.type = 0x3D10;
  SetLineDef(levelData, 0, line);
  EXPECT_EQ(Edit(OBJ_LINEDEFS, Marked({0}), "key 1\nkey Esc"), 0);
  EXPECT_TRUE(ShowsText(84, 98, "Change Type             (Current: 15632 W1 OWC fast 4s)", BLACK));
  Sector sector = levelData.sectorArray[0];
  sector.type = 0x00C9;
  SetSector(levelData, 0, sector);
  EXPECT_EQ(Edit(OBJ_SECTORS, Marked({0}), "key Esc"), 0);
  EXPECT_TRUE(ShowsText(42, 104, "Change Type             (Current: 201 Secret D10 Secret)", BLACK));
}

}  // namespace
