// vornbsp on a main WAD of MAPxx levels without --gamedef: it reads the levels with the
// installed doom2, says so, and builds each level from its own entries only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/save.h"
#include "tests/level/save_fixtures.h"

namespace {

RunResult Vornbsp(const std::vector<std::string>& arguments) {
  return RunProgram(VORNBSP_BINARY, arguments, "", ".", {"VORN_BACKEND=headless"});
}

}  // namespace

TEST_F(LevelTest, VornbspChoosesDoom2AndKeepsToEachLevel) {
  // MAP01 lacks its LINEDEFS; MAP02, right after it, has a room with a pillar.
  LevelParts lacking = MakeRoomWithPillar();
  WadBuilder wad;
  wad.magic = "IWAD";
  wad.Add("MAP01");
  for (int part = 0; part < kLevelPartCount; ++part) {
    if (part != kLineDefsPart) wad.Add(kLevelPartNames[part], lacking.parts[part]);
  }
  AddLevel(wad, "MAP02", MakeRoomWithPillar());
  wad.WriteTo("main.wad");

  RunResult run = Vornbsp({"--main", "main.wad", "--out", "out"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_NE(run.output.find("Game definition: doom2 (the main WAD holds MAPxx levels)\n"),
            std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\nMAP01: 0 segs, 0 sub-sectors, 0 nodes, 0 vertices"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("\nMAP02: "), std::string::npos) << run.output;
  EXPECT_EQ(EntryData(ReadPwad("out/MAP01.WAD"), "LINEDEFS"), Bytes());

  // Named, doom finds no level to build.
  RunResult named = Vornbsp({"--main", "main.wad", "--gamedef", "doom", "--out", "named"});
  EXPECT_EQ(named.exitCode, 5);
  EXPECT_EQ(named.output.find("Game definition: doom2"), std::string::npos) << named.output;
}
