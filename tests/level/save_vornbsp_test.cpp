// The command-line builder vornbsp, run as a program: the files it writes are those of the
// editor's save with a rebuild, one line per level, and clear errors with their exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/settings.h"
#include "level/level.h"
#include "formats/save.h"
#include "tests/level/save_fixtures.h"
#include "tests/support/peers.h"
#include "ui/settings.h"
#include "wad/endian.h"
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
    uiSettings.expert = 1;
    saveSettings.splitfactor = static_cast<int16_t>(splitfactor);
    levelData.mapChanged = true;
    SaveOptions options = SaveOptionsFromSettings();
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
  // Three threads for a level this small: the file does not depend on them.
  RunResult run = Vornbsp({"--main", "main.wad", "--out", "out", "--splitfactor", "3", "--threads", "3", "e1m1"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(OutputFiles(), std::vector<std::string>{"E1M1.WAD"});
  EXPECT_EQ(ReadFileBytes("out/E1M1.WAD"), SavedInProcess("main.wad", "E1M1", 3));
  Pwad saved = ReadPwad("out/E1M1.WAD");
  std::string line = "E1M1: " + std::to_string(EntryData(saved, "SEGS").size() / 12) + " segs, " +
                     std::to_string(EntryData(saved, "SSECTORS").size() / 4) + " sub-sectors, " +
                     std::to_string(EntryData(saved, "NODES").size() / 28) + " nodes, " +
                     std::to_string(EntryData(saved, "VERTEXES").size() / 4) + " vertices, REJECT 1 bytes, BLOCKMAP " +
                     std::to_string(EntryData(saved, "BLOCKMAP").size()) + " bytes, ";
  EXPECT_EQ(run.output.rfind(line, 0), 0u) << "standard output holds the level's line alone: " << run.output;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  EXPECT_NE(run.errors.find("Loading main WAD file: main.wad..."), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("warning"), std::string::npos) << run.errors;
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
  EXPECT_EQ(run.output.rfind("E1M1: ", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("\nE1M2: 4 segs, 1 sub-sectors, 0 nodes, 4 vertices"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("warning"), std::string::npos) << "warnings go to the error output: " << run.output;
  EXPECT_NE(run.errors.find("vornbsp: E1M2: warning: no node (the level is one convex sub-sector)\n"),
            std::string::npos)
      << run.errors;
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
      {{"--main", "main.wad", "--out", "out", "--threads", "-1"}, 2, "--threads needs a whole number from 0 to 256"},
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

namespace {

// A main WAD whose E1M2 cannot be read, between two sound levels.
void WriteWadWithBrokenMiddleLevel(const std::string& path, const std::string& fault) {
  WadBuilder wad;
  wad.magic = "IWAD";
  AddLevel(wad, "E1M1", MakeRoomWithPillar());
  LevelParts broken = MakeConvexRoom();
  if (fault == "vertex") broken.parts[kLineDefsPart] = LineDefBytes({{0, 1}, {1, 99}});
  AddLevel(wad, "E1M2", broken);
  AddLevel(wad, "E1M3", MakeConvexRoom());
  Bytes bytes = wad.Build();
  if (fault == "outside") {
    // E1M2's LINEDEFS (directory record 13) claims data far past the end of the file.
    size_t record = static_cast<size_t>(ReadLE32(&bytes[8])) + 13 * 16;
    bytes[record + 3] = 0x40;
  }
  WriteFileBytes(path, bytes);
}

}  // namespace

// A level that cannot be read is named on the error output; the others are still written,
// and the exit code tells that something was missed.
TEST_F(VornbspTest, BrokenLevelIsReportedAndTheOthersWritten) {
  struct Case {
    std::string fault;
    std::string message;
  } cases[] = {
      {"vertex", "vornbsp: E1M2 not written: LineDef #1 refers to vertex #99, which does not exist\n"},
      {"outside", "vornbsp: E1M2 not written: error reading from \"main.wad\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    std::filesystem::remove_all("out");
    WriteWadWithBrokenMiddleLevel("main.wad", c.fault);
    RunResult run = Vornbsp({"--main", "main.wad", "--out", "out"});
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"E1M1.WAD", "E1M3.WAD"}));
    EXPECT_EQ(run.output.rfind("E1M1: ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("\nE1M3: 4 segs"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("E1M2"), std::string::npos) << run.output;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_EQ(ReadFileBytes("out/E1M3.WAD"), SavedInProcess("main.wad", "E1M3")) << "read after the broken level";
  }
}

// A file that cannot be written ends the run at once, naming the file and the reason, and
// leaves no unfinished file behind.
TEST_F(VornbspTest, WriteErrorStopsAtOnce) {
  WriteMainWad("main.wad");
  // A file size limit of 0 makes every write fail as a full disk would ("File too large");
  // the signal it raises is ignored so that the write returns the error. The messages pass
  // through a pipe to a process without the limit.
  RunResult full = RunProgram("/bin/bash",
                              {"-c", "set -o pipefail; (trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\") 2>&1 | cat",
                               VORNBSP_BINARY, "--main", "main.wad", "--out", "out"},
                              "", ".", {"VORN_BACKEND=headless"});
  EXPECT_EQ(full.exitCode, 5);
  EXPECT_NE(full.output.find("vornbsp: cannot write \"out/E1M1.WAD\": error writing to file: File too large\n"),
            std::string::npos)
      << full.output;
  EXPECT_EQ(full.output.find("E1M1: "), std::string::npos) << "no level was written: " << full.output;
  EXPECT_EQ(full.output.find("E1M2"), std::string::npos) << "E1M2 was not tried: " << full.output;
  EXPECT_EQ(OutputFiles(), std::vector<std::string>{}) << "nothing unfinished is left";

  // Not even root may make files in /proc.
  RunResult unwritable = Vornbsp({"--main", "main.wad", "--out", "/proc", "E1M1"});
  EXPECT_EQ(unwritable.exitCode, 5);
  EXPECT_NE(unwritable.errors.find("vornbsp: cannot write \"/proc/E1M1.WAD\": Unable to open file \"/proc/E1M1.WAD\": "),
            std::string::npos)
      << unwritable.errors;
  EXPECT_EQ(unwritable.output, "");
}

// Several levels are built at once in worker processes: what is printed, on both streams
// and in which order, the files and the exit code are those of one level after the other
// (--threads 1), with a broken and a refused level each reported in its place.
TEST_F(VornbspTest, LevelsBuiltAtOnceReportInTheirOrder) {
  WadBuilder wad;
  wad.magic = "IWAD";
  AddLevel(wad, "E1M1", MakeRoomWithPillar());
  LevelParts broken = MakeConvexRoom();
  broken.parts[kLineDefsPart] = LineDefBytes({{0, 1}, {1, 99}});
  AddLevel(wad, "E1M2", broken);
  AddLevel(wad, "E1M3", MakeConvexRoom());
  AddLevel(wad, "E1M4", MakeLevelWithTooManySegs());
  AddLevel(wad, "E1M5", MakeTwoRoomsWithOldNodes());
  AddLevel(wad, "E1M6", MakeRoomWithPillar());
  wad.WriteTo("main.wad");
  // Both streams through one pipe, as a terminal shows them; the times masked.
  auto run = [](const std::string& folder, const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {"-c", "\"$0\" \"$@\" 2>&1 | sed 's/, [0-9.]* s$/, T s/'; exit ${PIPESTATUS[0]}",
                                          VORNBSP_BINARY, "--main", "main.wad", "--out", folder};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return RunProgram("/bin/bash", arguments, "", ".", {"VORN_BACKEND=headless"});
  };
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{{}, {"--check"}}) {
    SCOPED_TRACE(options.empty() ? "build" : "build and check");
    std::filesystem::remove_all("one");
    RunResult alone = run("one", [&] {
      std::vector<std::string> all = options;
      all.insert(all.end(), {"--threads", "1"});
      return all;
    }());
    EXPECT_EQ(alone.exitCode, 5);
    const std::string& shown = alone.output;
    const std::vector<std::string> expected = {"E1M1: ", "vornbsp: E1M2 not written: LineDef #1 refers to vertex #99",
                                               "E1M3: ", "vornbsp: E1M3: warning: no node",
                                               "vornbsp: E1M4 not written: the level needs more than 32767 segs",
                                               "E1M5: ", "E1M6: "};
    size_t at = 0;
    for (const std::string& line : expected) {
      const size_t found = shown.find(line, at);
      ASSERT_NE(found, std::string::npos) << "\"" << line << "\" in its place in:\n" << shown;
      at = found + line.size();
    }
    for (const char* threads : {"0", "3", "8"}) {
      SCOPED_TRACE(std::string("--threads ") + threads);
      std::filesystem::remove_all("many");
      std::vector<std::string> all = options;
      all.insert(all.end(), {"--threads", threads});
      RunResult many = run("many", all);
      EXPECT_EQ(many.exitCode, alone.exitCode);
      EXPECT_EQ(many.output, alone.output);
      for (const char* level : {"E1M1", "E1M3", "E1M5", "E1M6"}) {
        const std::string name = std::string("/") + level + ".WAD";
        EXPECT_EQ(ReadFileBytes("many" + name), ReadFileBytes("one" + name)) << level;
      }
      EXPECT_FALSE(std::filesystem::exists("many/E1M2.WAD"));
      EXPECT_FALSE(std::filesystem::exists("many/E1M4.WAD"));
    }
  }
}

// The builder is the store, the codec and the builders alone: no dialog, drawing or backend
// function may be linked into it, which a screen call left in the saver or the loader would
// drag in.
TEST(VornbspProgram, LinksNoScreenCode) {
  const char* nm = "/usr/bin/nm";
  if (access(nm, X_OK) != 0) GTEST_SKIP() << MissingPackage("nm is not installed (Debian package binutils)");
  TempFolder folder;
  RunResult symbols = RunProgram(nm, {"-C", "--defined-only", VORNBSP_BINARY}, "", folder.path);
  ASSERT_EQ(symbols.exitCode, 0) << symbols.errors;
  ASSERT_NE(symbols.output.find(" main\n"), std::string::npos) << "no symbols read from " << VORNBSP_BINARY;
  const char* const kScreenFunctions[] = {
      "AskConfirm(", "ChooseFromList(", "ShowMessage(", "ShowNotice(",     // the dialog toolkit
      "GfxLine(",    "PrintAt(",        "DrawRebuildPanel(", "WipeScreen(",  // drawing
      "PlatformStart(", "SoundTone(",                                       // the backends
  };
  for (const char* name : kScreenFunctions) {
    EXPECT_EQ(symbols.output.find(std::string(" ") + name), std::string::npos) << name << " is linked into vornbsp";
  }
}
