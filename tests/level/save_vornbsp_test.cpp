// The command-line builder vornbsp, run as a program: the files it writes are those of the
// editor's save with a rebuild, one line per level, and clear errors with their exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "level/level.h"
#include "level/save.h"
#include "tests/level/save_fixtures.h"
#include "wad/wad.h"

namespace {

struct VornbspTest : LevelTest {
  // A main WAD with E1M1 (a room with a pillar) and E1M2 (a convex room).
  static void WriteMainWad(const std::string& path) {
    WadBuilder wad;
    wad.magic = "IWAD";
    AddLevel(wad, "E1M1", MakeRoomWithPillar());
    AddLevel(wad, "E1M2", MakeConvexRoom());
    wad.WriteTo(path);
  }

  static RunResult Vornbsp(const std::vector<std::string>& arguments) {
    return RunProgram(VORNBSP_BINARY, arguments, "", ".", {"VORN_BACKEND=headless"});
  }

  // What the editor's save with a rebuild writes for `level` of the main WAD at `path`.
  static Bytes SavedInProcess(const std::string& path, const std::string& level, int splitfactor = 8) {
    CloseAllWads();
    testing::internal::CaptureStdout();
    LoadMainWad(path);
    testing::internal::GetCapturedStdout();
    Load(level);
    settings.expert = 1;
    settings.splitfactor = static_cast<int16_t>(splitfactor);
    levelData.mapChanged = true;
    SaveOptions options;
    options.screen = false;
    options.reload = false;
    EXPECT_TRUE(SaveLevel("in-process.wad", options).saved);
    CloseAllWads();
    return ReadFileBytes("in-process.wad");
  }

  static std::vector<std::string> OutputFiles() {
    std::vector<std::string> names;
    if (!std::filesystem::is_directory("out")) return names;
    for (const auto& entry : std::filesystem::directory_iterator("out")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace

TEST_F(VornbspTest, NamedLevelIsTheEditorsSave) {
  WriteMainWad("main.wad");
  RunResult run = Vornbsp({"--main", "main.wad", "--out", "out", "--splitfactor", "3", "e1m1"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(OutputFiles(), std::vector<std::string>{"E1M1.WAD"});
  EXPECT_EQ(ReadFileBytes("out/E1M1.WAD"), SavedInProcess("main.wad", "E1M1", 3));
  Pwad saved = ReadPwad("out/E1M1.WAD");
  std::string line = "E1M1: " + std::to_string(EntryData(saved, "SEGS").size() / 12) + " segs, " +
                     std::to_string(EntryData(saved, "SSECTORS").size() / 4) + " sub-sectors, " +
                     std::to_string(EntryData(saved, "NODES").size() / 28) + " nodes, " +
                     std::to_string(EntryData(saved, "VERTEXES").size() / 4) + " vertices, REJECT 1 bytes, BLOCKMAP " +
                     std::to_string(EntryData(saved, "BLOCKMAP").size()) + " bytes, ";
  EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
  EXPECT_EQ(run.errors, "");
}

TEST_F(VornbspTest, EveryLevelWhenNoneIsNamed) {
  WriteMainWad("main.wad");
  WadBuilder patch;
  LevelParts changed = MakeConvexRoom();
  changed.parts[kThingsPart] = ThingBytes({{16, 16, 45, 2, 7}});
  AddLevel(patch, "E1M2", changed);
  patch.WriteTo("patch.wad");

  RunResult run = Vornbsp({"--main", "main.wad", "--file", "patch.wad", "--out", "out"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"E1M1.WAD", "E1M2.WAD"}));
  EXPECT_NE(run.output.find("\nE1M1: "), std::string::npos);
  EXPECT_NE(run.output.find("\nE1M2: 4 segs, 1 sub-sectors, 0 nodes, 4 vertices"), std::string::npos);
  EXPECT_NE(run.output.find("warning: no node"), std::string::npos);
  EXPECT_EQ(EntryData(ReadPwad("out/E1M2.WAD"), "THINGS"), changed.parts[kThingsPart]) << "read through the patch";
}

// Freedoom's largest DOOM II level, built by the program and in this process.
TEST_F(VornbspTest, FreedoomLevelIsTheEditorsSave) {
  std::string iwad = std::string(FREEDOOM_DIR) + "/freedoom2.wad";
  RunResult run = Vornbsp({"--main", iwad, "--gamedef", "doom2", "--out", "out", "MAP12"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(ReadFileBytes("out/MAP12.WAD"), SavedInProcess(iwad, "MAP12"));
}

TEST_F(VornbspTest, HelpPrintsUsage) {
  RunResult run = Vornbsp({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output.rfind("Usage: vornbsp --main MAIN.WAD [--file PWAD]... [--gamedef NAME] [--splitfactor N]\n", 0),
            0u)
      << run.output;
}

// Every error names its cause, ends with a non-zero exit code and writes no file.
TEST_F(VornbspTest, ErrorsAndExitCodes) {
  WriteMainWad("main.wad");
  WriteMainWad("E1M1.WAD");
  WriteFileText("notes.txt", "not a WAD file at all");
  WadBuilder large;
  large.magic = "IWAD";
  AddLevel(large, "E1M3", MakeLevelWithTooManySegs());
  large.WriteTo("large.wad");
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  } cases[] = {
      {{}, 2, "--main MAIN.WAD is missing"},
      {{"--main", "main.wad"}, 2, "--out DIR is missing"},
      {{"--main", "main.wad", "--out", "out", "--fast"}, 2, "unknown option \"--fast\""},
      {{"--main", "main.wad", "--out", "out", "--splitfactor", "eight"}, 2, "--splitfactor needs a whole number"},
      {{"--main", "main.wad", "--out"}, 2, "option --out needs a value"},
      {{"--main", "absent.wad", "--out", "out"}, 5, "error opening \"absent.wad\""},
      {{"--main", "notes.txt", "--out", "out"}, 5, "\"notes.txt\" is not a valid WAD file"},
      {{"--main", "main.wad", "--file", "absent.wad", "--out", "out"}, 5, "error opening \"absent.wad\""},
      {{"--main", "main.wad", "--out", "out", "E1M7"}, 5, "level E1M7 not found in the WAD files"},
      {{"--main", "main.wad", "--gamedef", "doom2", "--out", "out", "E1M1"}, 5,
       "\"E1M1\" is not a level of the game definition \"doom2\""},
      {{"--main", "main.wad", "--gamedef", "no-such-game", "--out", "out"}, 5,
       "game definition \"no-such-game\" not found"},
      {{"--main", "E1M1.WAD", "--out", ".", "E1M1"}, 5, "is one of the WAD files being read"},
      {{"--main", "large.wad", "--out", "out", "E1M3"}, 1,
       "E1M3 not written: the level needs more than 32767 segs"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    RunResult run = Vornbsp(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE((run.output + run.errors).find(c.message), std::string::npos) << run.output << run.errors;
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{});
  }
  EXPECT_EQ(ReadFileBytes("E1M1.WAD"), ReadFileBytes("main.wad")) << "the input is untouched";
}
