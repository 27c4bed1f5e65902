// The edit menu tests' game definition, lists and level builders.
#include "tests/dialogs/editmenus_fixture.h"

#include "dialogs/editmenus.h"
#include "formats/load.h"

namespace {

// The entries of a category differ in number and text alone; the two GREENs and the 16 are the
// same for all.
ThingCategory MakeThingCategory(const char* name, std::vector<std::pair<int16_t, const char*>> things) {
  ThingCategory category{name, {}};
  for (const auto& [type, text] : things) category.things.push_back({type, GREEN, GREEN, 16, text});
  return category;
}

// The long text is built from the short one, "DR Door" giving "DR Door (long)", so a test can tell
// which of the two a menu drew.
LineDefCategory MakeLineDefCategory(const char* name, std::vector<std::pair<int16_t, const char*>> types) {
  LineDefCategory category{name, {}};
  for (const auto& [type, text] : types) category.types.push_back({type, text, std::string(text) + " (long)"});
  return category;
}

SectorCategory MakeSectorCategory(const char* name, std::vector<std::pair<int16_t, const char*>> types) {
  SectorCategory category{name, {}};
  for (const auto& [type, text] : types) category.types.push_back({type, text, std::string(text) + " (long)"});
  return category;
}

// Stores the numbers as given, without a range check, so that MakeTwoRooms can make LineDefs with
// absent or impossible SideDefs.
void AddLine(int16_t from, int16_t to, int16_t flags, int16_t right, int16_t left) {
  LineDef line;
  line.startVertex = from;
  line.endVertex = to;
  line.flags = flags;
  line.firstSideDef = right;
  line.secondSideDef = left;
  AppendLineDef(levelData, line);
}

void AddSide(int16_t sector, const char* normal) {
  SideDef side;
  SetName(side.upperTexture, "-");
  SetName(side.lowerTexture, "-");
  SetName(side.normalTexture, normal);
  side.sector = sector;
  AppendSideDef(levelData, side);
}

}  // namespace

void EditMenuTest::SetUp() {
  WidgetScreen::SetUp();
  FreeLevel();
  ClearChangeFlags(levelData);
  gameDef.thingCategories = {
      MakeThingCategory("Starts", {{1, "Player 1 start"}}),
      MakeThingCategory("Monsters", {{3004, "Former Human"}, {9, "Former Sergeant"}, {3001, "Imp"}}),
  };
  // Scripts depend on this order: in the type menu key 1 is Doors, key 2 is Exits and key 3 the
  // number entry. Exits holds a single type so that a test can see it chosen without a second
  // menu.
  gameDef.lineDefCategories = {
      MakeLineDefCategory("Doors", {{1, "DR Door"}, {26, "DR Blue door"}}),
      MakeLineDefCategory("Exits", {{11, "S1 Exit level"}}),
  };
  gameDef.sectorCategories = {
      MakeSectorCategory("Lights", {{1, "Blink random"}, {2, "Blink 0.5s"}}),
      MakeSectorCategory("Secrets", {{9, "Secret"}}),
  };
  // The indexes are made from the categories, so they must be built after these are filled.
  BuildLineDefTypeIndex();
  BuildThingTypeIndex();
  BuildSectorTypeIndex();
  // Scripts step through this list with the arrow keys, so the order counts: Down from GSTONE1
  // must reach LONGNAME, which fills all eight bytes of a name field.
  nameLists.wallTextureNames = {"-", "BRICK1", "DOORTRAK", "GSTONE1", "LONGNAME", "MARBFAC3"};
  nameLists.flatNames = {"DEM1_5", "FLOOR0_1", "NUKAGE1"};
}

// The level, the name lists and the definition are globals that outlive the fixture, so they are
// emptied here for the next test.
void EditMenuTest::TearDown() {
  FreeLevel();
  ClearChangeFlags(levelData);
  FreeWallTextureNames();
  FreeFlatNames();
  ResetGameDef();
  WidgetScreen::TearDown();
}

int EditMenuTest::Edit(int16_t mode, const MarkList& selection, const std::string& script) {
  // The keys must be queued before the menu opens, because the menu runs to its end inside the
  // next call.
  Script(script);
  EditSelectionMenu(0, 30, mode, selection);
  return Beeps();
}

MarkList Marked(std::initializer_list<int16_t> oldestFirst) {
  MarkList list;
  for (int16_t n : oldestFirst) SelectObject(list, n);
  return list;
}

// A name of eight letters has no closing zero in its field, so the length is capped at 8.
std::string Name(const char (&field)[8]) { return std::string(field, strnlen(field, 8)); }

void SetName(char (&field)[8], const char* name) {
  // Clearing first keeps the tail of a longer old name out of the field, which matters because
  // records are compared byte by byte.
  memset(field, 0, 8);
  memcpy(field, name, std::min<size_t>(strlen(name), 8));
}

void MakeThreeThings() {
  const int16_t flags[3] = {7, 23, 31};
  for (int16_t i = 0; i < 3; ++i) {
    AppendThing(levelData, Thing{static_cast<int16_t>(100 + 50 * i), static_cast<int16_t>(10 * i), 0, 3001, flags[i]});
  }
  SetBounds(levelData, -1000, 1000, -1000, 1000);
}

void MakeTwoRooms() {
  const int16_t corners[6][2] = {{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}};
  for (const auto& c : corners) AppendVertex(levelData, Vertex{c[0], c[1]});
  RecomputeBounds(levelData);
  for (int16_t s = 0; s < 2; ++s) {
    Sector sector;
    sector.floorHeight = 0;
    sector.ceilingHeight = 128;
    SetName(sector.floorTexture, "FLOOR0_1");
    SetName(sector.ceilingTexture, "DEM1_5");
    sector.lightLevel = 160;
    AppendSector(levelData, sector);
  }
  // A SideDef's number is its place in this order, and the AddLine calls below refer to it, so the
  // level must be empty at the start.
  AddSide(0, "GSTONE1");   // 0: LineDef 0
  AddSide(0, "GSTONE1");   // 1: LineDef 1
  AddSide(0, "-");         // 2: LineDef 2, right
  AddSide(1, "-");         // 3: LineDef 2, left
  AddSide(0, "GSTONE1");   // 4: LineDef 3
  AddSide(1, "MARBFAC3");  // 5: LineDef 4
  AddSide(1, "MARBFAC3");  // 6: LineDef 5
  AddSide(1, "MARBFAC3");  // 7: LineDef 6
  AddLine(0, 1, 1, 0, -1);
  AddLine(1, 2, 1, 1, -1);
  AddLine(2, 3, 4, 2, 3);
  AddLine(3, 0, 1, 4, -1);
  AddLine(2, 4, 1, 5, -1);
  AddLine(4, 5, 1, 6, -1);
  AddLine(5, 3, 1, 7, -1);
  AddLine(0, 2, 0, -1, -1);
  // 99 and 77 stay out of range even after a test adds three SideDefs to these eight.
  AddLine(1, 3, 0, 99, 77);
}

// The arrays are copied, so later edits leave the snapshot alone. The values must follow the
// member order of LevelSnapshot; swapping the two flags would still compile.
LevelSnapshot Snapshot() {
  return {levelData.thingArray, levelData.lineDefArray, levelData.sideDefArray, levelData.vertexArray,
          levelData.sectorArray, levelData.levelChanged, levelData.mapChanged};
}

namespace {
// An empty vector may give a null pointer, which memcmp must not get even for zero bytes.
bool SameBytes(const void* a, const void* b, size_t n) { return n == 0 || memcmp(a, b, n) == 0; }
template <typename T>
bool SameRecords(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && SameBytes(a.data(), b.data(), a.size() * sizeof(T));
}
}  // namespace

// The change flags count too: a menu that rewrites equal values but raises levelChanged makes the
// levels differ.
bool SameLevel(const LevelSnapshot& a, const LevelSnapshot& b) {
  return SameRecords(a.things, b.things) && SameRecords(a.lineDefs, b.lineDefs) &&
         SameRecords(a.sideDefs, b.sideDefs) && SameRecords(a.vertices, b.vertices) &&
         SameRecords(a.sectors, b.sectors) && a.levelChanged == b.levelChanged &&
         a.mapChanged == b.mapChanged;
}
