// The primitives on a level whose references point nowhere (vertex, SideDef and Sector
// numbers past the counts, as a damaged WAD has them): every operation treats them as none,
// never reads outside an array, and leaves them pointing nowhere.
#include <gtest/gtest.h>

#include "map/construct.h"
#include "map/objects.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "ops/vertexmerge.h"
#include "tests/builder/levels.h"
#include "tests/editor/objects_fixtures.h"
#include "ui/settings.h"

namespace {

using BrokenLevelTest = ObjectsTest;

// The square room with LineDef 1 ending at vertex 900, LineDef 2's left side SideDef 700 and
// SideDef 3 facing Sector 300.
void MakeRoomWithBrokenReferences() {
  MakeSquareRoom();
  LineDef one = levelData.lineDefArray[1];
  one.endVertex = 900;
  SetLineDef(levelData, 1, one);
  LineDef two = levelData.lineDefArray[2];
  two.secondSideDef = 700;
  SetLineDef(levelData, 2, two);
  SideDef three = levelData.sideDefArray[3];
  three.sector = 300;
  SetSideDef(levelData, 3, three);
}

TEST_F(BrokenLevelTest, EveryPrimitiveTreatsReferencesPointingNowhereAsNone) {
  const int16_t kinds[] = {OBJ_THINGS, OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, OBJ_SECTORS};
  for (int16_t kind : kinds) {
    MakeRoomWithBrokenReferences();
    MarkList all{0, 1, 2, 3};
    DuplicateObjects(kind, all);
    MarkList again{0, 1, 2, 3};
    MoveSelectionTo(kind, {}, 0, 0, 0);
    MoveSelectionTo(kind, again, 64, 32, 0);
    TurnAndScaleObjects(kind, again, 1.0, 1.5);
    RemoveObjects(kind, again);
    EXPECT_TRUE(again.empty()) << kind;
  }
  MakeRoomWithBrokenReferences();
  MarkList vertices{0, 1, 2, 3};
  uiSettings.expert = 1;
  ResolveMovedVertices(vertices);
  MarkList lines{0, 1, 2, 3};
  // LineDef 2's second side points nowhere, so it counts as one-sided: a Sector is made and
  // no notice waits for a key (the empty script would end the test).
  EXPECT_GE(MakeSectorOnLineDefs(lines), 0);
  MarkList path{0, 1, 2};
  EXPECT_GE(MakeLineDefsAlongVertices(path, true), 0);
}

TEST_F(BrokenLevelTest, ReferencesPointingNowhereStayPointingNowhere) {
  MakeRoomWithBrokenReferences();
  RemoveObject(OBJ_VERTEXES, 0);  // takes LineDefs 0 and 3
  ASSERT_EQ(levelData.lineDefCount(), 2);
  EXPECT_GE(levelData.lineDefArray[0].endVertex, levelData.vertexCount()) << "900 still points nowhere";
  EXPECT_GE(levelData.lineDefArray[1].secondSideDef, levelData.sideDefCount()) << "700 still points nowhere";
  RemoveObject(OBJ_SECTORS, 0);
  EXPECT_EQ(levelData.sectorCount(), 0);
  for (const SideDef& side : levelData.sideDefArray) EXPECT_FALSE(ValidSector(side.sector));
}

}  // namespace
