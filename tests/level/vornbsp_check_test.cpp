// vornbsp --check, run as a program on levels made with known faults: one line per finding
// naming the level and the object, exit code 1 when a finding is an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/level/save_fixtures.h"

namespace {

const SideDefFields kWall{0, 0, "-", "-", "STARTAN3", 0};

// A square room of four walls with the given SideDefs (-1: none), one player start.
LevelParts Room(const std::vector<int>& rightSides, const std::vector<SideDefFields>& sideDefs) {
  LevelParts level;
  level.parts[kThingsPart] = ThingBytes({{64, 64, 90, 1, 7}});
  std::vector<LineDefFields> lineDefs;
  const std::pair<int, int> walls[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  for (int i = 0; i < 4; ++i) lineDefs.push_back({walls[i].first, walls[i].second, 1, 0, 0, rightSides[i], -1});
  level.parts[kLineDefsPart] = LineDefBytes(lineDefs);
  level.parts[kSideDefsPart] = SideDefBytes(sideDefs);
  level.parts[kVertexesPart] = VertexBytes({{0, 0}, {0, 128}, {128, 128}, {128, 0}});
  level.parts[kSectorsPart] = SectorBytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}});
  return level;
}

struct VornbspCheckTest : LevelTest {
  // E1M1 sound; E1M2 with a LineDef that has no first SideDef (an error); E1M3 with a wall
  // missing its texture and E1M4 with a texture no list knows (warnings).
  static void WriteMainWad() {
    WadBuilder wad;
    wad.magic = "IWAD";
    AddLevel(wad, "E1M1", Room({0, 1, 2, 3}, {kWall, kWall, kWall, kWall}));
    AddLevel(wad, "E1M2", Room({0, 1, -1, 2}, {kWall, kWall, kWall}));
    SideDefFields bare = kWall;
    bare.normal = "-";
    AddLevel(wad, "E1M3", Room({0, 1, 2, 3}, {kWall, bare, kWall, kWall}));
    SideDefFields unknown = kWall;
    unknown.normal = "NOSUCH";
    AddLevel(wad, "E1M4", Room({0, 1, 2, 3}, {kWall, kWall, kWall, unknown}));
    wad.Add("TEXTURE1", TextureEntry({"STARTAN3"}));
    wad.Add("PNAMES", Bytes(4, 0));
    wad.Add("F_START");
    wad.Add("FLOOR4_8", Bytes(4096, 0));
    wad.Add("CEIL3_5", Bytes(4096, 0));
    wad.Add("F_END");
    wad.WriteTo("main.wad");
  }

  static RunResult Check(std::vector<std::string> levels, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"--main", "main.wad", "--check"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.insert(arguments.end(), levels.begin(), levels.end());
    return RunProgram(VORNBSP_BINARY, arguments, "", ".", {"VORN_BACKEND=headless"});
  }
};

TEST_F(VornbspCheckTest, OneLinePerFindingAndAnErrorFails) {
  WriteMainWad();
  struct Case {
    std::vector<std::string> levels;
    int exitCode;
    std::string output;
  } cases[] = {
      {{"E1M1"}, 0, ""},
      // Without its SideDef the wall borders the room no more: the room is not closed either.
      {{"E1M2"}, 1,
       "E1M2: Vertex 2: Sector #0 is not closed! There is no SideDef starting at Vertex #2\n"
       "E1M2: Vertex 3: Sector #0 is not closed! There is no SideDef ending at Vertex #3\n"
       "E1M2: LineDef 0: Sector #0 is not closed! Check LineDef #0 (first SideDef: #0)\n"
       "E1M2: LineDef 2: ERROR: LineDef #2 has no first SideDef!\n"},
      {{"E1M3"}, 0, "E1M3: LineDef 1: Error in one-sided Linedef #1: SideDef #1 has no normal texture\n"},
      {{"E1M4"}, 0, "E1M4: SideDef 3: Invalid Normal Texture in SideDef #3 The name \"NOSUCH\" is not a wall Texture\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels[0]);
    RunResult run = Check(c.levels);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output << run.errors;
    EXPECT_EQ(run.output, c.output) << run.errors;
  }
  // Every level when none is named: each level's lines in turn, and the error fails the run.
  RunResult all = Check({});
  EXPECT_EQ(all.exitCode, 1) << all.errors;
  EXPECT_EQ(all.output, cases[1].output + cases[2].output + cases[3].output);
  // Nothing is written without --out; with it the levels are built after their checks.
  EXPECT_FALSE(FileExists("out"));
  RunResult built = Check({"E1M1", "E1M3"}, {"--out", "out"});
  EXPECT_EQ(built.exitCode, 0) << built.errors;
  EXPECT_EQ(built.output.rfind("E1M1: ", 0), 0u) << built.output;
  EXPECT_NE(built.output.find(cases[2].output + "E1M3: "), std::string::npos) << built.output;
  EXPECT_TRUE(FileExists("out/E1M3.WAD"));
}

TEST_F(VornbspCheckTest, ListsTheObjectsOfAQuestion) {
  WadBuilder wad;
  wad.magic = "IWAD";
  // Two walls without their Impassable flag (listed as the check finds them).
  LevelParts level = Room({0, 1, 2, 3}, {kWall, kWall, kWall, kWall});
  level.parts[kLineDefsPart] = LineDefBytes({{0, 1, 0, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1}, {2, 3, 0, 0, 0, 2, -1},
                                            {3, 0, 1, 0, 0, 3, -1}});
  AddLevel(wad, "E1M1", level);
  wad.Add("TEXTURE1", TextureEntry({"STARTAN3"}));
  wad.Add("PNAMES", Bytes(4, 0));
  wad.WriteTo("main.wad");
  RunResult run = Check({"E1M1"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.output.find("E1M1: Some LineDefs have only one side but their Im bit is not set (LineDefs 2, 0)\n"),
            std::string::npos)
      << run.output;
}

}  // namespace
