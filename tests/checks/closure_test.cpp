// The closure check on small levels with one fault each: the reports in order, the object
// shown after Esc, and the facing-Sector lookup it reads through strips against the
// editor's own lookup on levels with many crossings.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/checkmenu.h"
#include "checks/checks_work.h"
#include "map/lookup.h"
#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/checks/checks_fixture.h"

namespace {

using ClosureTest = ChecksTest;
using Lines = std::vector<std::string>;

TEST_F(ClosureTest, SoundLevelsAndALevelWithoutSectorsPass) {
  for (auto make : {MakeSoundRoom, MakeSoundTwoRooms}) {
    make();
    EXPECT_EQ(Run(VerifySectorsClosed, ""), Lines{});
  }
  // Only LineDefs without sides: nothing faces a Sector, nothing is reported.
  ClearLevel();
  AddVertex(0, 0);
  AddVertex(64, 0);
  levelData.lineDefArray.push_back(LineDef{0, 1, 1, 0, 0, -1, -1});
  EXPECT_EQ(Run(VerifySectorsClosed, ""), Lines{});
  EXPECT_EQ(Beeps(), 0);
  EXPECT_FALSE(levelData.levelChanged);
}

struct ClosureCase {
  const char* name;
  std::function<void()> make;
  std::string keys;           // the answers, one per report
  Lines reports;              // logged lines, two per report
  std::pair<int, int> shown;  // the view's centre after Esc on the last report
};

TEST_F(ClosureTest, EachFaultIsReportedAndEscShowsItsObject) {
  const ClosureCase cases[] = {
      {"a wall missing: vertex 0 only leaves, vertex 3 only arrives",
       [] {
         MakeSoundRoom();
         levelData.lineDefArray.pop_back();
       },
       "key n\nkey Esc\n",
       {"Sector #0 is not closed!", "There is no SideDef ending at Vertex #0", "Sector #0 is not closed!",
        "There is no SideDef starting at Vertex #3"},
       {128, 0}},
      {"a wall turned round: its ends unpaired, wall 0 sees its back, its own side sees nothing",
       [] {
         MakeSoundRoom();
         std::swap(levelData.lineDefArray[2].startVertex, levelData.lineDefArray[2].endVertex);
       },
       "key n\nkey n\nkey n\nkey Esc\n",
       {"Sector #0 is not closed!", "There is no SideDef starting at Vertex #2", "Sector #0 is not closed!",
        "There is no SideDef ending at Vertex #3", "Sector #0 is not closed!",
        "Check LineDef #0 (first SideDef: #0)", "Sector #0 is not closed!",
        "Check LineDef #2 (first SideDef: #2)"},
       {128, 64}},
      {"the shared line's east side names the west room",
       [] {
         MakeSoundTwoRooms();
         levelData.sideDefArray[4].sector = 0;
       },
       "key n\nkey n\nkey Esc\n",
       {"Sector #1 is not closed!", "There is no SideDef ending at Vertex #2", "Sector #1 is not closed!",
        "There is no SideDef starting at Vertex #3", "Sectors #0 and #1 are not closed!",
        "Check LineDef #3 (second SideDef: #4) and the one facing it"},
       {128, 64}},
  };
  for (const ClosureCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    screen.mapCenterX = screen.mapCenterY = 1000;
    EXPECT_EQ(Run(VerifySectorsClosed, c.keys), c.reports);
    EXPECT_TRUE(AllKeysTaken());
    EXPECT_EQ(ViewCentre(), c.shown);
    EXPECT_EQ(Beeps(), static_cast<int>(c.reports.size() / 2)) << "one beep per report";
    EXPECT_FALSE(levelData.levelChanged);
  }
}

TEST_F(ClosureTest, EscOnTheFirstReportEndsTheCheck) {
  MakeSoundRoom();
  levelData.lineDefArray.pop_back();
  EXPECT_EQ(Run(VerifySectorsClosed, "key Esc\n"),
            (Lines{"Sector #0 is not closed!", "There is no SideDef ending at Vertex #0"}));
  EXPECT_TRUE(AllKeysTaken());
  EXPECT_EQ(ViewCentre(), (std::pair{0, 0}));
}

TEST_F(ClosureTest, VertexWithBothMarksOrNoneIsNeverReported) {
  // The room's corners each have both marks; a vertex no LineDef uses has none.
  MakeSoundRoom();
  AddVertex(64, 64);
  EXPECT_EQ(Run(VerifySectorsClosed, ""), Lines{});
}

TEST_F(ClosureTest, ReferencesPointingNowhereCountAsNone) {
  MakeSoundRoom();
  levelData.sideDefArray[1].sector = 9;         // wall 1 faces no Sector: no marks, no lookup
  levelData.lineDefArray[2].firstSideDef = 40;  // wall 2 has no side: no marks, faces nothing
  levelData.lineDefArray[3].endVertex = 70;     // wall 3 has no end: one mark, no midpoint
  const Lines expected = {
      "Sector #0 is not closed!", "There is no SideDef ending at Vertex #0",
      "Sector #0 is not closed!", "There is no SideDef starting at Vertex #1",
      "Sector #0 is not closed!", "There is no SideDef ending at Vertex #3",
      "Sector #0 is not closed!", "Check LineDef #0 (first SideDef: #0)",
      "Sector #0 is not closed!", "Check LineDef #3 (first SideDef: #3)",
  };
  EXPECT_EQ(Run(VerifySectorsClosed, "key n\nkey n\nkey n\nkey n\nkey n\n"), expected);
  EXPECT_TRUE(AllKeysTaken());
}

// The strips give what the editor's lookup gives, side by side, on levels where rays meet
// vertices, collinear lines and long crossings.
TEST_F(ClosureTest, StripsAgreeWithTheEditorsLookup) {
  const std::function<void()> levels[] = {
      [] { MakeRoomMaze(6, 5, 7); },
      [] { MakeTangledLines(300, 2000, 3); },
      [] { MakeCrossingGrid(40); },
      [] { MakeRoomWithStub(192); },
      MakeDiagonallyDividedRoom,
      MakeSoundTwoRooms,
  };
  for (const auto& make : levels) {
    make();
    const StripIndex strips = BuildStripIndex();
    int differences = 0;
    for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
      for (int16_t side : {1, 0}) differences += FacingSectorInStrips(strips, n, side) != FacingSector(n, side);
    }
    EXPECT_EQ(differences, 0) << levelData.lineDefCount() << " LineDefs";
  }
}

}  // namespace
