// The operations menu: its entries in each mode, the selection rules with their notices,
// and each entry reaching its operation, on small levels worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "ops/opsmenu.h"
#include "tests/builder/levels.h"
#include "tests/editor/objects_fixtures.h"
#include "tests/ops/lineops_fixtures.h"
#include "ui/graphics.h"
#include "ui/settings.h"

namespace {

using OpsMenuTest = ObjectsTest;

// The square room with tag 1 on a LineDef and tag 2 on its Sector.
void MakeTaggedRoom() {
  MakeSquareRoom();
  levelData.lineDefArray[0].tag = 1;
  // The two tags sit on different kinds of record, so 3 comes out as the first free number only if
  // LineDefs and Sectors are both searched.
  levelData.sectorArray[0].tag = 2;
  ClearChangeFlags(levelData);
}

// Three square rooms in a row, x = 0..384, Sectors 0..2 with floors 0, 40, 200.
void MakeThreeSquares() {
  // The level must be empty here: the Sector pushed in round k then gets number k, the number
  // AddRoom is given for the walls around it.
  ClearLevel();
  for (int16_t k = 0; k < 3; ++k) {
    Sector sector;
    // The middle floor is off the even step on purpose: halfway between 0 and 200 is 100, so
    // spreading the floors visibly moves Sector 1 from 40.
    sector.floorHeight = static_cast<int16_t>(k == 0 ? 0 : k == 1 ? 40 : 200);
    sector.ceilingHeight = 256;
    sector.lightLevel = 160;
    levelData.sectorArray.push_back(sector);
    AddRoom({{128 * k, 0}, {128 * k, 128}, {128 * k + 128, 128}, {128 * k + 128, 0}}, k);
  }
  // Building a level may leave its change flags set. Cleared here, a flag raised later by the menu
  // shows up against a snapshot.
  ClearChangeFlags(levelData);
}

TEST_F(OpsMenuTest, TheFirstFreeTagNeedsNoSelection) {
  for (int16_t mode : {OBJ_THINGS, OBJ_VERTEXES, OBJ_LINEDEFS, OBJ_SECTORS}) {
    SCOPED_TRACE(mode);
    MakeTaggedRoom();
    const LevelSnapshot before = TakeSnapshot();
    MarkList selection;
    // The first key picks the entry, the second answers the notice that shows the number. The
    // result is false because the level was only read.
    Script("key 1\nkey Enter");
    EXPECT_FALSE(OperationsMenu(-1, -1, mode, selection));
    EXPECT_TRUE(ScreenShowsText("First Free Tag Number: 3"));
    EXPECT_TRUE(SameAsSnapshot(before));
  }
}

TEST_F(OpsMenuTest, EachModeShowsItsEntriesUnderTheTitle) {
  struct MenuCase {
    int16_t mode;
    std::vector<std::string> texts;  // entries that must show
  };
  // Capitals differ between the modes ("Tag Number", "tag number", "Tag number") and the probe
  // compares glyph pixels, so each text is spelled as its own menu draws it. The Sectors row
  // leaves out its tag entry.
  const MenuCase cases[] = {
      {OBJ_THINGS, {"Misc. Operations", "Find First Free Tag Number", "Rotate and scale Things"}},
      {OBJ_VERTEXES, {"Find first free tag number", "Rotate and scale Vertices", "Delete Vertex and join LineDefs",
                      "Merge several Vertices into one", "Add a LineDef and split Sector"}},
      {OBJ_LINEDEFS, {"Find first free Tag number", "Rotate and scale LineDefs & SideDefs",
                      "Split LineDef (add new Vertex)", "Split LineDefs and add a Sector",
                      "Delete LineDefs and join Sectors", "Flip LineDef", "Swap SideDefs",
                      "Align Textures Intelligently on Y", "Align Textures Intelligently on X"}},
      {OBJ_SECTORS, {"Rotate and scale Sectors", "Make Door from Sector", "Make Lift from Sector",
                     "Distribute Sector Floor Heights", "Distribute Sector Ceiling Heights",
                     "Distribute Sector Light Levels"}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.mode);
    MakeSquareRoom();
    MarkList selection;
    Script("key Esc");
    // The menu is still on the screen after Esc: nothing redraws over it here.
    EXPECT_FALSE(OperationsMenu(-1, -1, c.mode, selection));
    for (const std::string& text : c.texts) EXPECT_TRUE(ScreenShowsText(text)) << text;
  }
  // The last centred menu, title included, is still on the screen. It is painted over first, or
  // the probe below would find the old title. FillBox takes the colour set just before it.
  UseColor(BLACK);
  FillBox(0, 0, screen.screenRight, screen.screenBottom);
  MarkList selection;
  Script("key Esc");
  // Any test passing -1, -1 gets the centred menu; a real position such as 234, 17 stands for a
  // menu opened under the bar.
  OperationsMenu(234, 17, OBJ_LINEDEFS, selection);
  EXPECT_FALSE(ScreenShowsText("Misc. Operations")) << "titled only when centred";
}

TEST_F(OpsMenuTest, EveryOtherEntryNeedsASelection) {
  struct Empty {
    int16_t mode;
    int entries;
    const char* notice;
  };
  const Empty cases[] = {{OBJ_THINGS, 2, "You must select at least one Thing"},
                         {OBJ_VERTEXES, 5, "You must select at least one Vertex"},
                         {OBJ_LINEDEFS, 9, "You must select at least one LineDef"},
                         {OBJ_SECTORS, 7, "You must select at least one Sector"}};
  for (const Empty& c : cases) {
    // `entries` is the number of the mode's last entry. Counting starts at 2 because entry 1, the
    // free tag search, works without a selection.
    for (int entry = 2; entry <= c.entries; ++entry) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " entry " << entry);
      MakeSquareRoom();
      // The flags are cleared before the snapshot; if they were already set, an operation that
      // raised them again would go unnoticed.
      ClearChangeFlags(levelData);
      const LevelSnapshot before = TakeSnapshot();
      MarkList selection;
      Script("key " + std::to_string(entry) + "\nkey Enter");
      EXPECT_FALSE(OperationsMenu(-1, -1, c.mode, selection));
      EXPECT_EQ(Beeps(), 1);
      EXPECT_TRUE(ScreenShowsText(c.notice));
      EXPECT_TRUE(SameAsSnapshot(before));
    }
  }
}

TEST_F(OpsMenuTest, SelectionRulesShowTheirNoticeAndCallNothing) {
  struct Rule {
    int16_t mode;
    int entry;
    MarkList selection;
    const char* notice;
  };
  // Rules for an exact count are tried from below and from above for Vertices (one and three), and
  // from one side for LineDefs and Sectors. Rules for a least count are tried just under it, two
  // Sectors of three, or lower.
  const Rule cases[] = {
      {OBJ_VERTEXES, 5, {0}, "You must select exactly two Vertices"},
      {OBJ_VERTEXES, 5, {0, 1, 2}, "You must select exactly two Vertices"},
      {OBJ_LINEDEFS, 4, {1}, "You must select exactly two LineDefs"},
      {OBJ_SECTORS, 3, {0, 1}, "You must select exactly one Sector"},
      {OBJ_SECTORS, 4, {0, 2}, "You must select exactly one Sector"},
      {OBJ_SECTORS, 5, {0, 1}, "You must select three or more Sectors"},
      {OBJ_SECTORS, 6, {0, 1}, "You must select three or more Sectors"},
      {OBJ_SECTORS, 7, {2}, "You must select three or more Sectors"},
      {OBJ_THINGS, 2, {0}, "You must select more than one Thing"},
      {OBJ_VERTEXES, 2, {3}, "You must select more than one Vertex"},
  };
  for (const Rule& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " entry " << c.entry);
    // Three rooms rather than one, so that every Sector number in the table, up to 2, exists and
    // the refusal can only come from the count.
    MakeThreeSquares();
    // The rooms hold no Thing, so one is added for the Things rule to have a real object 0. It
    // goes in before the snapshot and so counts as part of the level.
    levelData.thingArray.push_back(Thing{64, 64, 0, 1, 7});
    const LevelSnapshot before = TakeSnapshot();
    // The menu may empty the list it is given, so it gets a copy; the comparison at the end shows
    // that a refusal keeps the marks.
    MarkList selection = c.selection;
    Script("key " + std::to_string(c.entry) + "\nkey Enter");
    EXPECT_FALSE(OperationsMenu(-1, -1, c.mode, selection));
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(ScreenShowsText(c.notice));
    EXPECT_TRUE(SameAsSnapshot(before));
    EXPECT_EQ(selection, c.selection);
  }
}

TEST_F(OpsMenuTest, VertexEntriesJoinMergeAndCut) {
  // Join at vertex 1 of the square room: three walls left, the selection forgotten.
  MakeSquareRoom();
  MarkList selection{1};
  Script("key 3");
  EXPECT_TRUE(OperationsMenu(-1, -1, OBJ_VERTEXES, selection));
  // The two walls that met at vertex 1 become one: 4 - 1 = 3 LineDefs, and 4 - 1 = 3 vertices.
  EXPECT_EQ(levelData.lineDefCount(), 3);
  EXPECT_EQ(levelData.vertexCount(), 3);
  EXPECT_TRUE(selection.empty());
  // Merge 0 into 2 (the front is kept): the room's diagonal corners become one vertex.
  MakeSquareRoom();
  selection = {2, 0};
  Script("key 4");
  EXPECT_TRUE(OperationsMenu(-1, -1, OBJ_VERTEXES, selection));
  EXPECT_EQ(levelData.vertexCount(), 3);
  // LineDefs name their ends by number. With one of four vertices gone, the ends that used it must
  // name the kept one and no end may still name a vertex 3.
  EXPECT_TRUE(ReferencesSound());
  // Cut the room along its diagonal: two Sectors, the selection forgotten.
  MakeSquareRoom();
  selection = {2, 0};
  Script("key 5");
  EXPECT_TRUE(OperationsMenu(-1, -1, OBJ_VERTEXES, selection));
  EXPECT_EQ(levelData.sectorCount(), 2);
  // The four walls stay whole, since the cut runs from corner to corner, and the diagonal is the
  // fifth LineDef.
  EXPECT_EQ(levelData.lineDefCount(), 5);
  EXPECT_TRUE(selection.empty());
}

TEST_F(OpsMenuTest, LineDefEntriesSplitFlipSwapAndAlign) {
  // Split the room's wall 0 at its middle; the selection stays.
  MakeSquareRoom();
  MarkList selection{0};
  Script("key 3");
  EXPECT_TRUE(OperationsMenu(-1, -1, OBJ_LINEDEFS, selection));
  EXPECT_EQ(levelData.lineDefCount(), 5);
  // The later steps rely on this: the same list, still holding wall 0, is passed on to the flip
  // and the swaps.
  EXPECT_EQ(selection, MarkList{0});
  // Flip wall 0.
  MakeSquareRoom();
  // Kept for the whole test: each rebuilt room has the same wall 0, so the flip and both swaps are
  // measured against this one value.
  const Segment wall = SegmentOf(0);
  Script("key 6");
  EXPECT_TRUE(OperationsMenu(-1, -1, OBJ_LINEDEFS, selection));
  // A flip exchanges the ends as well as the sides. The wall runs the other way, so the room,
  // still in its old place, is now on the second side and the first has none (-1).
  EXPECT_EQ(SegmentOf(0), Segment(std::get<2>(wall), std::get<3>(wall), std::get<0>(wall), std::get<1>(wall), -1, 0, "", ""));
  // Swap wall 0's sides: asked first unless expert; "n" keeps the level as it was.
  MakeSquareRoom();
  ClearChangeFlags(levelData);
  LevelSnapshot before = TakeSnapshot();
  Script("key 7\nkey n");
  EXPECT_FALSE(OperationsMenu(-1, -1, OBJ_LINEDEFS, selection));
  EXPECT_TRUE(ScreenShowsText("Warning: the Sector references are also swapped"));
  EXPECT_TRUE(SameAsSnapshot(before));
  Script("key 7\nkey y");
  EXPECT_TRUE(OperationsMenu(-1, -1, OBJ_LINEDEFS, selection));
  // Unlike the flip, the ends stay where they were and only the sides change places.
  EXPECT_EQ(SegmentOf(0), Segment(std::get<0>(wall), std::get<1>(wall), std::get<2>(wall), std::get<3>(wall), -1, 0, "", ""));
  uiSettings.expert = 1;
  Script("key 7");  // no question in expert mode
  EXPECT_TRUE(OperationsMenu(-1, -1, OBJ_LINEDEFS, selection));
  // The room was not rebuilt after the confirmed swap, so this second swap undoes the first and
  // the wall is back to its starting value.
  EXPECT_EQ(SegmentOf(0), wall);
  // The alignment entries open their menus; Esc there changes nothing.
  MakeSquareRoom();
  ClearChangeFlags(levelData);
  before = TakeSnapshot();
  selection = {1, 0};
  Script("key 9\nkey Esc");
  OperationsMenu(-1, -1, OBJ_LINEDEFS, selection);
  EXPECT_TRUE(ScreenShowsText("X Texture Alignment"));
  Script("key 8\nkey Esc");
  OperationsMenu(-1, -1, OBJ_LINEDEFS, selection);
  EXPECT_TRUE(ScreenShowsText("Y Texture Alignment"));
  EXPECT_TRUE(SameAsSnapshot(before));
}

TEST_F(OpsMenuTest, SectorEntriesSpreadTheFields) {
  struct Spread {
    int entry;
    std::vector<int> floors, ceilings, lights;
  };
  // Selected 0, then 1, then 2 (the front is 2): from Sector 2's value to Sector 0's.
  const Spread cases[] = {{5, {0, 100, 200}, {256, 256, 256}, {160, 160, 160}},
                          {6, {0, 40, 200}, {256, 256, 256}, {160, 160, 160}},
                          {7, {0, 40, 200}, {256, 256, 256}, {160, 160, 160}}};
  for (const Spread& c : cases) {
    SCOPED_TRACE(c.entry);
    MakeThreeSquares();
    MarkList selection{2, 1, 0};
    Script("key " + std::to_string(c.entry));
    OperationsMenu(-1, -1, OBJ_SECTORS, selection);
    std::vector<int> floors, ceilings, lights;
    // Values are gathered by Sector number, not in the order of the selection, which runs 2, 1, 0;
    // the table's lists are written the same way.
    for (const Sector& s : levelData.sectorArray) {
      floors.push_back(s.floorHeight);
      ceilings.push_back(s.ceilingHeight);
      lights.push_back(s.lightLevel);
    }
    EXPECT_EQ(floors, c.floors);
    EXPECT_EQ(ceilings, c.ceilings);
    EXPECT_EQ(lights, c.lights);
  }
}

}  // namespace
