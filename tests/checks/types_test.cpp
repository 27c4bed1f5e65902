// The type and tag check: under the installed boom2 and doom2 definitions, numbers the
// definition gives no meaning are warnings, and so are the Boom actions whose tag reaches
// nothing; nothing is repaired. The Check menu lists the check only for later engines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/checks.h"
#include "editor/checkmenu.h"
#include "gamedef/gamedef.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "tests/checks/checks_fixture.h"

namespace {

struct TypesCheckTest : ChecksTest {
  void UseDefinition(const char* name) {
    ResetGameDef();
    ASSERT_TRUE(ReadGameDef(std::string(VORN_TEST_SOURCE_DIR "/../data/") + name));
    BuildLineDefTypeIndex();
    BuildThingTypeIndex();
    BuildSectorTypeIndex();
  }
  void TearDown() override {
    ResetGameDef();
    ChecksTest::TearDown();
  }
};

void SetLine(int16_t n, int16_t type, int16_t tag) {
  LineDef line = levelData.lineDefArray[n];
  line.type = type;
  line.tag = tag;
  SetLineDef(levelData, n, line);
}

void SetSectorTypeAndTag(int16_t n, int16_t type, int16_t tag) {
  Sector sector = levelData.sectorArray[n];
  sector.type = type;
  sector.tag = tag;
  SetSector(levelData, n, sector);
}

std::vector<std::string> Texts(const std::vector<Finding>& findings) {
  std::vector<std::string> texts;
  for (const Finding& f : findings) {
    EXPECT_EQ(f.kind, FindingKind::kWarning);
    EXPECT_EQ(f.repair.action, RepairAction::kNone);
    texts.push_back(f.text.at(0) + " / " + f.text.at(1));
  }
  return texts;
}

TEST_F(TypesCheckTest, UnknownNumbersAndTagsThatReachNothingUnderBoom) {
  UseDefinition("boom2");
  MakeSoundTwoRooms();
  AppendThing(levelData, Thing{64, 64, 0, 1, 7});
  AppendThing(levelData, Thing{64, 64, 0, 32000, 7});  // no such thing
  SetSectorTypeAndTag(1, 7, 5);
  SetLine(0, 0x3D10, 5);   // a walk-over door on the tag of Sector 1: sound
  SetLine(1, 0x3D10, 6);   // no Sector has 6
  SetLine(2, 0x3D16, 0);   // D1: acts on its own back Sector, no tag needed
  SetLine(3, 242, 0);      // height transfer with no tag
  SetLine(4, 254, 7);      // wall scroller: no other LineDef has 7
  SetLine(5, 243, 5);      // line teleport: LineDef 0 has 5
  SetLine(6, 1024, 5);     // MBF21's, unknown to Boom
  SetSectorTypeAndTag(0, static_cast<int16_t>(0x0409), 0);  // bit 10 means nothing to Boom
  EXPECT_EQ(Texts(FindTypeAndTagFaults()),
            (std::vector<std::string>{
                "Thing #1 has an unknown type (32000) / The game definition gives this number no meaning",
                "LineDef #1 (type 15632): no Sector has tag 6 / The generalized action does nothing",
                "LineDef #3 (type 242) has no tag / The height transfer does nothing",
                "LineDef #4 (type 254): no other LineDef has tag 7 / The wall scroller does nothing",
                "LineDef #6 has an unknown type (1024) / The game definition gives this number no meaning",
                "Sector #0 has an unknown type (1033) / The game definition gives this number no meaning",
            }));
  SetSectorTypeAndTag(0, 0x00E9, 6);  // 20 damage, secret, effect 9: all Boom knows
  SetLine(3, 242, 5);
  SetLine(6, 260, 0);                  // translucent: tag 0 is the line itself
  EXPECT_EQ(Texts(FindTypeAndTagFaults()).size(), 2u) << "the thing and the wall scroller are left";
}

TEST_F(TypesCheckTest, UnderDoom2BoomsNumbersAreUnknownAndNotLookedAtFurther) {
  UseDefinition("doom2");
  MakeSoundTwoRooms();
  SetLine(0, 242, 0);
  SetLine(1, 0x3D10, 0);
  SetSectorTypeAndTag(0, 0x0049, 0);
  EXPECT_EQ(Texts(FindTypeAndTagFaults()),
            (std::vector<std::string>{
                "LineDef #0 has an unknown type (242) / The game definition gives this number no meaning",
                "LineDef #1 has an unknown type (15632) / The game definition gives this number no meaning",
                "Sector #0 has an unknown type (73) / The game definition gives this number no meaning",
            }));
}

TEST_F(TypesCheckTest, TheMenuListsTheCheckForLaterEnginesOnly) {
  UseDefinition("doom2");
  MakeSoundTwoRooms();
  SetLine(0, 242, 0);
  Run([] { LevelCheckMenu(-1, -1); }, "key 6\nkey Esc");
  EXPECT_EQ(Beeps(), 1) << "DOOM II's Check menu has five entries";
  UseDefinition("boom2");
  const std::vector<std::string> reported = Run([] { LevelCheckMenu(-1, -1); }, "key 6\nkey Space");
  EXPECT_EQ(reported, (std::vector<std::string>{"LineDef #0 (type 242) has no tag", "The height transfer does nothing"}));
  EXPECT_TRUE(AllKeysTaken());
}

}  // namespace
