// AddObject: the defaults from the settings, copies of a model, exact vertices for the node
// builder, the change flags, and refusals.
#include <gtest/gtest.h>

#include "map/objects.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "map/settings.h"
#include "tests/builder/levels.h"
#include "tests/editor/objects_fixtures.h"

namespace {

using AddObjectTest = ObjectsTest;

// AddObject returns the new object's number, so the two calls must give 0 and then 1. The
// fourth-argument coordinates differ in treatment by source: the default source puts 13 on 8 and
// -3 on -8, multiples of 8 at or below the value, while kExactVertex stores both as given.
TEST_F(AddObjectTest, VertexOnTheGridWidensTheBoundsExactVertexDoesNot) {
  ClearLevel();
  SetBounds(levelData, 0, 64, 0, 64);
  EXPECT_EQ(AddObject(OBJ_VERTEXES, kDefaultSource, 13, -3), 0);
  EXPECT_EQ(levelData.vertexArray[0].x, 8);
  EXPECT_EQ(levelData.vertexArray[0].y, -8) << "-3 rounds down to -8";
  // The snapped y of -8 lies below the old lower bound of 0, so the bound follows it.
  EXPECT_EQ(levelData.boundMinY, -8);
  EXPECT_TRUE(levelData.mapChanged);

  // The first call has set mapChanged, so the flags are cleared to let the last check speak for
  // the exact vertex alone.
  ClearChangeFlags(levelData);
  EXPECT_EQ(AddObject(OBJ_VERTEXES, kExactVertex, 13, -3), 1);
  EXPECT_EQ(levelData.vertexArray[1].x, 13);
  EXPECT_EQ(levelData.vertexArray[1].y, -3);
  EXPECT_EQ(levelData.boundMinX, 0) << "exact vertices leave the bounds";
  EXPECT_EQ(levelData.boundMaxX, 64);
  EXPECT_FALSE(levelData.mapChanged) << "the node builder's vertices are no change of shape";
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(AddObjectTest, ThingsWithoutAndWithAModel) {
  ClearLevel();
  EXPECT_EQ(AddObject(OBJ_THINGS, kDefaultSource, 40, -24), 0);
  // Taken by value, because later calls grow the array and may move its records.
  const Thing fresh = levelData.thingArray[0];
  EXPECT_EQ(fresh.x, 40);
  EXPECT_EQ(fresh.y, -24);
  EXPECT_EQ(fresh.type, 0);
  EXPECT_EQ(fresh.angle, 0);
  EXPECT_EQ(fresh.flags, 7);
  // Angle, type and flags all differ from the defaults 0, 0 and 7, so a copied field cannot be
  // mistaken for a default one.
  SetThing(levelData, 0, Thing{40, -24, 90, 3004, 12});
  EXPECT_EQ(AddObject(OBJ_THINGS, 0, -100, 5), 1);
  const Thing copy = levelData.thingArray[1];
  EXPECT_EQ(copy.x, -100) << "a copy lies where it is put, off the grid too";
  EXPECT_EQ(copy.y, 5);
  EXPECT_EQ(copy.type, 3004);
  EXPECT_EQ(copy.angle, 90);
  EXPECT_EQ(copy.flags, 12);
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged) << "Things are no part of the map's shape";
  // Only Things 0 and 1 exist here. The flags of 7, not the 12 of both existing Things, show that
  // the defaults were used.
  EXPECT_EQ(AddObject(OBJ_THINGS, 57, 0, 0), 2) << "a model past the count counts as none";
  EXPECT_EQ(levelData.thingArray[2].flags, 7);
}

TEST_F(AddObjectTest, LineDefsAreImpassableWithoutSidesAndChangeTheShape) {
  MakeSquareRoom();
  // The model has a right side, SideDef 1, so that the copy's missing side proves it was dropped
  // and not merely absent from the model.
  SetLineDef(levelData, 1, LineDef{1, 2, 0x24, 11, 7, 1, -1});
  ClearChangeFlags(levelData);
  // The square room has LineDefs 0 to 3, so the new one is 4. Its ends come from the vertex list,
  // the first and the last, and not from the coordinates.
  int16_t fresh = AddObject(OBJ_LINEDEFS, kDefaultSource, 0, 0);
  ASSERT_EQ(fresh, 4);
  const LineDef made = levelData.lineDefArray[fresh];
  EXPECT_EQ(made.startVertex, 0);
  EXPECT_EQ(made.endVertex, 3) << "the last vertex";
  EXPECT_EQ(made.flags, 1);
  EXPECT_EQ(made.firstSideDef, -1);
  EXPECT_EQ(made.secondSideDef, -1);
  EXPECT_TRUE(levelData.mapChanged) << "a new LineDef makes the saved nodes stale";
  int16_t copy = AddObject(OBJ_LINEDEFS, 1, 0, 0);
  const LineDef copied = levelData.lineDefArray[copy];
  EXPECT_EQ(copied.startVertex, 1);
  EXPECT_EQ(copied.endVertex, 2);
  EXPECT_EQ(copied.flags, 0x24);
  EXPECT_EQ(copied.type, 11);
  EXPECT_EQ(copied.tag, 7);
  EXPECT_EQ(copied.firstSideDef, -1) << "copies get no SideDefs";
}

// The expected Sector is the count less one: two Sectors give 1, one gives 0 and none gives -1,
// which is also the value for no Sector.
TEST_F(AddObjectTest, SideDefsTakeTheWallTextureAndTheLastSector) {
  struct Case {
    const char* what;
    int sectors;
    const char* walltexture;
    int16_t sector;
    const char* normal;
  };
  const Case cases[] = {
      {"two Sectors", 2, "STARTAN3", 1, "STARTAN3"},
      {"a long name is cut at 8 characters", 1, "VERYLONGNAME", 0, "VERYLONG"},
      // The level has no Sector yet: the SideDef faces none; the checks report it.
      {"no Sector", 0, "GSTONE1", -1, "GSTONE1"},
  };
  for (const Case& c : cases) {
    ClearLevel();
    for (int s = 0; s < c.sectors; ++s) AddSector();
    // Set before the call, since AddObject reads the setting when it makes the SideDef.
    mapSettings.walltexture = c.walltexture;
    int16_t made = AddObject(OBJ_SIDEDEFS, kDefaultSource, 0, 0);
    ASSERT_EQ(made, 0) << c.what;
    const SideDef& side = levelData.sideDefArray[0];
    EXPECT_EQ(side.sector, c.sector) << c.what;
    EXPECT_EQ(Name(side.normalTexture), c.normal) << c.what;
    EXPECT_EQ(Name(side.upperTexture), "-") << c.what;
    EXPECT_EQ(Name(side.lowerTexture), "-") << c.what;
    EXPECT_EQ(side.xOffset, 0) << c.what;
    EXPECT_TRUE(levelData.mapChanged) << c.what;
  }
}

TEST_F(AddObjectTest, SectorsFromTheSettingsOrACopy) {
  ClearLevel();
  mapSettings.floorheight = -16;
  mapSettings.ceilheight = 200;
  mapSettings.floortexture = "FLOOR4_8";
  mapSettings.ceiltexture = "CEIL3_5";
  ASSERT_EQ(AddObject(OBJ_SECTORS, kDefaultSource, 0, 0), 0);
  Sector made = levelData.sectorArray[0];
  EXPECT_EQ(made.floorHeight, -16);
  EXPECT_EQ(made.ceilingHeight, 200);
  EXPECT_EQ(Name(made.floorTexture), "FLOOR4_8");
  EXPECT_EQ(Name(made.ceilingTexture), "CEIL3_5");
  EXPECT_EQ(made.lightLevel, 255);
  EXPECT_EQ(made.type, 0);
  // Type and tag are no longer what the settings produce, so finding 9 and 3 in Sector 1 shows
  // they came from the model.
  made.type = 9;
  made.tag = 3;
  SetSector(levelData, 0, made);
  ASSERT_EQ(AddObject(OBJ_SECTORS, 0, 0, 0), 1);
  EXPECT_EQ(levelData.sectorArray[1].type, 9) << "a copy takes every field";
  EXPECT_EQ(levelData.sectorArray[1].tag, 3);
}

TEST_F(AddObjectTest, OtherKindsAndFullArraysBeepAndChangeNothing) {
  ClearLevel();
  for (int16_t kind : {OBJ_SEGS, OBJ_NODES, OBJ_REJECT, int16_t(0)}) {
    // The empty script starts the beep count anew, so each refused kind must beep exactly once.
    Script("");
    EXPECT_EQ(AddObject(kind, kDefaultSource, 0, 0), -1) << kind;
    EXPECT_EQ(Beeps(), 1) << kind;
  }
  EXPECT_FALSE(levelData.levelChanged);
  // The array is filled directly and not through AddObject, so levelChanged stays false unless the
  // refused call sets it.
  levelData.thingArray.resize(kMaxLevelRecords);
  Script("");
  EXPECT_EQ(AddObject(OBJ_THINGS, kDefaultSource, 0, 0), -1);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(levelData.thingCount(), kMaxLevelRecords);
  EXPECT_FALSE(levelData.levelChanged);
}

}  // namespace
