// vornbsp on a main WAD of MAPxx levels without --gamedef: it reads the levels with the
// installed doom2, says so, and builds each level from its own entries only.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/save.h"
#include "tests/level/save_fixtures.h"
#include "tests/support/peers.h"
#include "wad/endian.h"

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
  // Loading messages go to the error output; standard output carries the levels' lines.
  EXPECT_NE(run.errors.find("Game definition: doom2 (the main WAD holds MAPxx levels)\n"),
            std::string::npos) << run.errors;
  EXPECT_NE(("\n" + run.output).find("\nMAP01: 0 segs, 0 sub-sectors, 0 nodes, 0 vertices"), std::string::npos)
      << run.output;
  EXPECT_NE(("\n" + run.output).find("\nMAP02: "), std::string::npos) << run.output;
  EXPECT_EQ(EntryData(ReadPwad("out/MAP01.WAD"), "LINEDEFS"), Bytes());

  // Named, doom finds no level to build.
  RunResult named = Vornbsp({"--main", "main.wad", "--gamedef", "doom", "--out", "named"});
  EXPECT_EQ(named.exitCode, 5);
  EXPECT_EQ((named.output + named.errors).find("Game definition: doom2"), std::string::npos) << named.output;
}

// Freedoom's MAP01 with its LINEDEFS entry renamed: the level has no LineDef of its own, so
// nothing is built, where MAP02's would have been taken.
TEST_F(LevelTest, VornbspFreedoomLevelWithoutLineDefs) {
  std::string iwad = std::string(FREEDOOM_DIR) + "/freedoom2.wad";
  Bytes wad = ReadFileBytes(iwad);
  if (wad.empty()) GTEST_SKIP() << MissingPackage(iwad + " is not installed");
  int32_t count = ReadLE32(&wad[4]);
  int32_t directory = ReadLE32(&wad[8]);
  bool inMap01 = false;
  bool renamed = false;
  for (int32_t i = 0; i < count && !renamed; ++i) {
    char* name = reinterpret_cast<char*>(&wad[directory + 16 * i + 8]);
    if (strncmp(name, "MAP01", 8) == 0) inMap01 = true;
    if (inMap01 && strncmp(name, "LINEDEFS", 8) == 0) {
      memcpy(name, "XINEDEFS", 8);
      renamed = true;
    }
  }
  ASSERT_TRUE(renamed);
  WriteFileBytes("lacking.wad", wad);

  RunResult run = Vornbsp({"--main", "lacking.wad", "--out", "out", "MAP01", "MAP02"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_NE(("\n" + run.output).find("\nMAP01: 0 segs, 0 sub-sectors, 0 nodes, 0 vertices"), std::string::npos)
      << run.output;
  EXPECT_EQ(EntryData(ReadPwad("out/MAP01.WAD"), "LINEDEFS"), Bytes());
  EXPECT_FALSE(EntryData(ReadPwad("out/MAP01.WAD"), "THINGS").empty()) << "its own things stay";
  EXPECT_FALSE(EntryData(ReadPwad("out/MAP02.WAD"), "SEGS").empty());
}
