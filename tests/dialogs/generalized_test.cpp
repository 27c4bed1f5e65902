// The composing dialogs of generalized types: every LineDef value of the range composed
// back from its fields through the dialog's entries, the dialogs driven by keys, and the
// type choosers' Generalized... entry, which only a later engine's definition has.
#include <gtest/gtest.h>

#include "dialogs/generalized.h"
#include "dialogs/typepickers.h"
#include "tests/dialogs/boom_fixture.h"

namespace {

// The type the dialog's entries give when each is set to what `target` has, starting from
// a type of another category moved into the target's (as the Category entry does).
int16_t ComposeThroughTheEntries(int16_t target, int16_t start) {
  int16_t type = MoveToCategory(start, *GeneralizedCategoryOf(target));
  const std::vector<ComposeChoice> wanted = LineDefComposeChoices(target);
  // Twice: setting the change field swaps the monsters entry for the model entry.
  for (int pass = 0; pass < 2; ++pass) {
    for (const ComposeChoice& field : wanted) {
      const std::vector<ComposeChoice> now = LineDefComposeChoices(type);
      for (size_t i = 0; i < now.size(); ++i) {
        if (now[i].name == field.name) type = ChooseLineDefField(type, i, field.current);
      }
    }
  }
  return type;
}

TEST(GeneralizedComposing, EveryValueComesBackThroughTheDialogsEntries) {
  for (int type = kFirstGeneralizedLineDef; type <= 0x7FFF; ++type) {
    const std::vector<ComposeChoice> choices = LineDefComposeChoices(static_cast<int16_t>(type));
    ASSERT_FALSE(choices.empty());
    for (const ComposeChoice& choice : choices) {
      ASSERT_GE(choice.current, 0);
      ASSERT_LT(static_cast<size_t>(choice.current), choice.words.size()) << choice.name;
    }
    ASSERT_EQ(ComposeThroughTheEntries(static_cast<int16_t>(type), 0x3D10), type) << std::hex << type;
    ASSERT_EQ(ComposeThroughTheEntries(static_cast<int16_t>(type), 0x2FFF), type) << std::hex << type;
  }
}

TEST(GeneralizedComposing, ANewTypeStartsFromTheCommonDelaysAndACategoryChangeKeepsTriggerAndSpeed) {
  const auto& categories = GeneralizedLineDefCategories();
  EXPECT_EQ(DefaultGeneralizedLineDef(categories[4]), 0x3D00) << "door: W1 slow OWC 4 s";
  EXPECT_EQ(DefaultGeneralizedLineDef(categories[2]), 0x3440) << "lift: 3 s";
  EXPECT_EQ(DefaultGeneralizedLineDef(categories[6]), 0x6000);
  // A fast SR door (0x3D13) made a floor: SR and fast stay, the rest starts afresh.
  EXPECT_EQ(MoveToCategory(0x3D13, categories[6]), 0x6013);
  EXPECT_EQ(MoveToCategory(0x3D13, categories[4]), 0x3D13);
  EXPECT_EQ(MoveToCategory(0, categories[0]), 0x2F80);
}

TEST(GeneralizedComposing, SectorEntriesKeepTheBitsNoEntryCovers) {
  const int16_t type = static_cast<int16_t>(0xC409);  // secret effect, bits 10, 14 and 15 unknown
  std::vector<ComposeChoice> choices = SectorComposeChoices(type, SectorBits::Boom);
  ASSERT_EQ(choices.size(), 6u);
  EXPECT_EQ(choices.back().name, "Other bits");
  EXPECT_EQ(choices.back().words[0], "0xC400 (unknown), kept");
  EXPECT_EQ(ChooseSectorField(type, SectorBits::Boom, 1, 2), static_cast<int16_t>(0xC449));
  EXPECT_EQ(ChooseSectorField(type, SectorBits::Boom, 2, 1), static_cast<int16_t>(0xC489));
  EXPECT_EQ(ChooseSectorField(type, SectorBits::Boom, 5, 1), 0x0009) << "Other bits: cleared";
  EXPECT_EQ(SectorComposeChoices(0x3000, SectorBits::Mbf21).size(), 7u) << "bits 12 and 13 are MBF21's";
}

using GeneralizedDialog = BoomMenuTest;

// The category menu and the field dialog stand at (100, 100); the field value menus and a
// second category menu at (110, 110). The field dialog of a door: 1 Category, 2 Trigger,
// 3 Kind, 4 Speed, 5 Delay, 6 Monsters, 7 Use this type.
TEST_F(GeneralizedDialog, ComposingALineDefTypeByKeys) {
  struct Case {
    const char* script;
    int16_t current;
    int type;
  };
  const Case cases[] = {
      {"key 1\nkey 4\nkey 3\nkey 7", 0, 0x3D10},              // a door, fast: W1 OWC fast 4 s
      {"key 1\nkey 7", 1, 0x3D00},                             // DOOM's type 1 is no start
      {"key 7", 0x3D10, 0x3D10},                               // a generalized type starts as it is
      {"key 3\nkey 2\nkey 2\nkey 2\nkey 6\nkey 2\nkey 7", 0x3D10, 0x3DB1},  // OSO, WR, monsters
      {"key 1\nkey 3\nkey 9", 0x3D13, 0x6013},                 // made a floor, SR fast kept
      {"key 4\nkey Esc\nkey 7", 0x3D10, 0x3D10},               // a value menu left: no change
      {"key 1\nkey 4\nkey Esc\nkey Esc", 0, -1},
      {"key Esc", 0, -1},
      {"key Esc", 0x3D10, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    EXPECT_EQ(ComposeGeneralizedLineDef(100, 100, c.current), c.type);
    EXPECT_EQ(Beeps(), 0);
  }
}

TEST_F(GeneralizedDialog, TheTitleShowsTheNumberAsItChangesAndTheEntriesTheWords) {
  Script("key 4\nkey 3\nkey Esc");
  EXPECT_EQ(ComposeGeneralizedLineDef(100, 100, 0x3D00), -1);
  EXPECT_TRUE(ShowsText(110, 108, "Type 15632 (0x3D10) = W1 OWC fast 4s", YELLOW));
  EXPECT_TRUE(ShowsText(142, 124, "Category  Door", BLACK));
  EXPECT_TRUE(ShowsText(142, 144, "Kind      open, wait, close", BLACK));
  EXPECT_TRUE(ShowsText(142, 154, "Speed     fast", BLACK));
  EXPECT_TRUE(ShowsText(142, 184, "Use this type", BLACK));
}

// The Sector dialog under Boom: 1 Effect, 2 Damage, 3 Secret, 4 Friction, 5 Pushers, 6 Use.
TEST_F(GeneralizedDialog, ComposingASectorTypeByKeys) {
  struct Case {
    const char* script;
    int16_t current;
    SectorBits bits;
    int type;
  };
  const Case cases[] = {
      {"key 2\nkey 3\nkey 3\nkey 2\nkey 6", 1, SectorBits::Boom, 0x00C1},  // 10 damage, secret
      {"key 1\nkey 3\nkey 6", 0, SectorBits::Boom, 2},                       // the third effect listed
      {"key 6\nkey 2\nkey 6", static_cast<int16_t>(0x8001), SectorBits::Boom, 1},  // other bits cleared
      {"key 7", static_cast<int16_t>(0x8001), SectorBits::Boom, static_cast<int16_t>(0x8001)},
      {"key 6\nkey 2\nkey 8", 0, SectorBits::Mbf21, 0x1000},                 // instant death
      {"key Esc", 9, SectorBits::Boom, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    EXPECT_EQ(ComposeGeneralizedSector(100, 100, c.current, c.bits), c.type);
    EXPECT_EQ(Beeps(), 0);
  }
}

// Under the fixture's later-engine definition the choosers' first menus are: the two
// categories, then Generalized..., then the number entry.
TEST_F(GeneralizedDialog, TheChoosersGeneralizedEntryStartsFromTheCurrentType) {
  Script("key Esc");
  EXPECT_EQ(PickLineDefTypeFor(100, 100, 0x3D10), -1);
  EXPECT_TRUE(ShowsText(142, 144, "Generalized...", BLACK));
  EXPECT_TRUE(ShowsText(142, 154, "(Enter a Decimal Value)", BLACK));
  Script("key 3\nkey 7");
  EXPECT_EQ(PickLineDefTypeFor(100, 100, 0x3D10), 0x3D10);
  Script("key 4\ntext \"15376\"\nkey Enter");
  EXPECT_EQ(PickLineDefTypeFor(100, 100, 0), 15376);
  Script("key 3\nkey 3\nkey 2\nkey 6");
  EXPECT_EQ(PickSectorTypeFor(100, 100, 9), 0x0089) << "secret bit added to effect 9";
  Script("key 1\nkey 2");
  EXPECT_EQ(PickLineDefTypeFor(100, 100, 0), 26) << "the categories stay as they were";
}

TEST_F(EditMenuTest, DoomsChoosersHaveNoGeneralizedEntry) {
  Script("key 3\ntext \"15376\"\nkey Enter");
  EXPECT_EQ(PickLineDefTypeFor(100, 100, 0x3D10), 15376) << "the third entry is the number entry";
  Script("key 4\nkey Esc");
  EXPECT_EQ(PickSectorTypeFor(100, 100, 9), -1);
  EXPECT_EQ(Beeps(), 1) << "no fourth entry";
}

}  // namespace
