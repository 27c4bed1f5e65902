// The real program keeping unsaved work: the rescue file after a fatal error in the editor and
// after each end signal, none outside the editor or without changes, the start-up line naming
// the files, each file loading in VORN again with the edit present and read by deutex; and
// kill -9 during saves leaving every file complete.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/builder/validator.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "ui/graphics.h"

namespace {

// The edit of every run: N makes Thing 0 current, "," turns it by 45 degrees.
const char* const kTurnThing = "idle 2\nkey n\nkey ,\nidle 2\n";

std::string StateEnvironment() {
  char folder[4096] = {};
  return std::string("XDG_STATE_HOME=") + (getcwd(folder, sizeof folder - 1) ? folder : ".") + "/xdg";
}
std::string StateFolder() { return "xdg/vorn"; }

// deutex lists the file as a patch WAD holding MAP01 and its ten entries.
void ExpectDeutexReads(const std::string& path, const std::string& iwad) {
  std::string deutex = FindDeutex();
  if (deutex.empty()) {
    EXPECT_FALSE(RunningUnderCi()) << "deutex is missing: under CI every package the tests use must be installed";
    return;
  }
  // deutex wants the game's main WAD under its own name in a folder.
  if (access("iwad/doom2.wad", F_OK) != 0) {
    ASSERT_EQ(mkdir("iwad", 0755), 0);
    ASSERT_EQ(symlink(iwad.c_str(), "iwad/doom2.wad"), 0);
  }
  RunResult run = RunProgram(deutex, {"-doom", "iwad", "-wadir", path}, "", ".");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  for (const char* part : {"MAP01", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
                           "SECTORS", "REJECT", "BLOCKMAP"}) {
    EXPECT_NE(run.output.find(std::string(part) + " "), std::string::npos) << part << " in\n" << run.output;
  }
}

int FirstThingAngle(const std::string& path) {
  std::vector<WadThing> things = ReadWadThings(path, "MAP01");
  return things.empty() ? -1 : things.front().angle;
}

// The one rescue file of the state folder ("" and a failure when there is not exactly one).
std::string OnlyRescueFile(const char* kind = "-rescue-") {
  std::vector<std::string> files = FileNamesIn(StateFolder());
  EXPECT_EQ(files.size(), 1u);
  if (files.size() != 1) return {};
  EXPECT_EQ(files[0].rfind("MAP01", 0), 0u) << files[0];
  EXPECT_NE(files[0].find(kind), std::string::npos) << files[0];
  return StateFolder() + "/" + files[0];
}

// VORN opens the rescue file given with -pw as printed, the level shows the turned Thing
// (a second turn saved to AGAIN.WAD holds both), and the start-up line names the file.
void ExpectLoadsWithTheEdit(const std::string& iwad, const std::string& rescue, int angle) {
  char folder[4096] = {};
  ASSERT_NE(getcwd(folder, sizeof folder - 1), nullptr);
  std::string absolute = std::string(folder) + "/" + rescue;
  RunResult again = RunEditorScript({"-w", iwad, "-gd", "doom2", "-pw", absolute}, "E 1\nQ\n",
                                    "idle 2\nkey n\nkey ,\nkey F2\ntext \"AGAIN.WAD\"\nkey Enter\nidle 2\nkey Esc\n",
                                    "", {StateEnvironment()});
  ASSERT_EQ(again.exitCode, 0) << again.output << again.errors;
  EXPECT_NE(again.output.find("1 unsaved level was kept in " + std::string(folder) + "/" + StateFolder() +
                              "; load the newest with -pw " + absolute + "\n"),
            std::string::npos)
      << again.output;
  EXPECT_NE(again.output.find("[Updating level MAP01]"), std::string::npos) << again.output;
  EXPECT_EQ(FirstThingAngle("AGAIN.WAD"), (angle + 90) % 360);
}

TEST(RescueProgram, AFatalErrorInTheEditorWritesTheUnsavedLevelFirst) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  const int angle = FirstThingAngle(wad);
  // The script runs dry in the editor: "input script ended" is a fatal error.
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 1\n", kTurnThing, "", {StateEnvironment()});
  EXPECT_EQ(run.exitCode, 5) << run.output << run.errors;
  std::string rescue = OnlyRescueFile();
  ASSERT_FALSE(rescue.empty());
  EXPECT_NE(run.output.find("Program Error: *** input script ended ***\nYour unsaved level was written to "),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find(rescue + "\n"), std::string::npos) << "the message names the file";
  EXPECT_EQ(FirstThingAngle(rescue), (angle + 45) % 360);
  ASSERT_TRUE(ReadWadLevel(rescue, "MAP01"));
  ClearLevel();
  ExpectDeutexReads(rescue, wad);
  ExpectLoadsWithTheEdit(wad, rescue, angle);
}

// A rescue of a level whose shape changed (a vertex dragged) holds no derived entries that
// name vertices and lines of the shape before: SEGS, SSECTORS, NODES and BLOCKMAP are empty.
// Loaded again, the level needs the rebuild (the title's "#"), which the save then makes: the
// saved file is sound.
TEST(RescueProgram, ARescueOfAChangedShapeAsksForTheRebuildWhenLoaded) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  const std::string drag = "idle 2\nkey v\nmouse 320 240\nidle 2\npress right\nmouse 328 240\nidle 2\n"
                           "release right\nidle 2\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 1\n", drag, "", {StateEnvironment()});
  EXPECT_EQ(run.exitCode, 5) << run.output << run.errors;
  const std::string rescue = OnlyRescueFile();
  ASSERT_FALSE(rescue.empty());
  const SavedLevel saved = ReadSavedLevel(ReadFileBytes(rescue));
  EXPECT_FALSE(saved.vertices.empty());
  EXPECT_TRUE(saved.segs.empty());
  EXPECT_TRUE(saved.ssectors.empty());
  EXPECT_TRUE(saved.nodes.empty());
  EXPECT_TRUE(saved.blockmap.empty());
  EXPECT_FALSE(saved.reject.empty()) << "REJECT still fits: no Sector came or went";

  const std::string again = "idle 2\nshot loaded.png\nkey F2\ntext \"FIXED.WAD\"\nkey Enter\nkey y\nidle 2\n"
                            "shot saved.png\nkey Esc\n";
  RunResult load = RunEditorScript({"-w", wad, "-gd", "doom2", "-pw", rescue}, "E 1\nQ\n", again, "",
                                   {"XDG_STATE_HOME=" + folder.path + "/other"});
  ASSERT_EQ(load.exitCode, 0) << load.output << load.errors;
  const uint8_t black = PaletteIndexOf("doom2", BLACK);
  EXPECT_TRUE(ShotShowsText(ReadShot("loaded.png"), 5, 479 - 9, "Editing Things on MAP01 #", black));
  EXPECT_FALSE(ShotShowsText(ReadShot("saved.png"), 5, 479 - 9, "Editing Things on MAP01 #", black));
  std::vector<std::string> problems = ValidateTangledLevel(ReadSavedLevel(ReadFileBytes("FIXED.WAD")));
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(RescueProgram, NoRescueWithoutUnsavedChangesOrOutsideTheEditor) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    const char* shell;
    const char* script;
  };
  const Case cases[] = {
      {"the editor without a change", {"-w", wad, "-gd", "doom2"}, "E 1\n", "idle 2\nkey n\nidle 2\n"},
      {"the editor after a save", {"-w", wad, "-gd", "doom2"}, "E 1\n",
       "idle 2\nkey n\nkey ,\nkey F2\ntext \"SAVED.WAD\"\nkey Enter\nidle 2\n"},
      {"a main WAD that is missing", {"-w", "MISSING.WAD"}, "", ""},
      {"the shell after leaving the editor with changes declined", {"-w", wad, "-gd", "doom2"}, "E 1\nI MISSING.RAW THING\n",
       "idle 2\nkey n\nkey ,\nkey Esc\nkey y\nidle 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    RunResult run = RunEditorScript(c.arguments, c.shell, c.script, "", {StateEnvironment()});
    EXPECT_EQ(run.exitCode, 5) << run.output << run.errors;
    EXPECT_NE(run.output.find("Program Error: ***"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Your unsaved level"), std::string::npos) << run.output;
    EXPECT_TRUE(FileNamesIn(StateFolder()).empty());
  }
}

// A VORN started with the shell's input and the headless script of the folder, its output
// in out.txt; the caller signals and waits for it.
pid_t StartVorn(const std::vector<std::string>& arguments, const std::string& shell, const std::string& script,
                const std::string& config = "") {
  WriteFileText("VORN.INI", "reminder1 = no\n" + config);
  WriteFileText("input.txt", script);
  WriteFileText("shell.txt", shell);
  char folder[4096] = {};
  if (getcwd(folder, sizeof folder - 1) == nullptr) return -1;
  std::vector<std::string> environment = {"VORN_BACKEND=headless", std::string("VORN_INPUT=") + folder + "/input.txt",
                                          "VORN_NOMOUSE=", StateEnvironment()};
  pid_t child = fork();
  if (child == 0) {
    int in = open("shell.txt", O_RDONLY), out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    for (const std::string& setting : environment) putenv(strdup(setting.c_str()));
    std::vector<char*> argv = {const_cast<char*>(VORN_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(VORN_BINARY, argv.data());
    _exit(127);
  }
  return child;
}

// Ends the child still running when a check failed before the test reaped it.
struct ChildGuard {
  pid_t pid = -1;
  ~ChildGuard() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  // Waits for the child's end and returns its status.
  int Wait() {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    pid = -1;
    return status;
  }
};

// Waits up to 60 s for a file the script's "shot" writes once the edit is done.
bool AwaitFile(const std::string& path) {
  for (int i = 0; i < 6000; ++i) {
    if (access(path.c_str(), F_OK) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(RescueProgram, EachEndSignalWritesTheUnsavedLevelBeforeVornEnds) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  const int angle = FirstThingAngle(wad);
  const std::pair<int, const char*> signals[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
  for (const auto& [number, name] : signals) {
    SCOPED_TRACE(name);
    TempFolder folder;
    // After the edit the loop idles (far longer than the test waits) until the signal.
    pid_t vorn = StartVorn({"-w", wad, "-gd", "doom2"}, "E 1\n",
                           std::string(kTurnThing) + "shot edited.png\nidle 1000000000\n");
    ChildGuard guard{vorn};
    ASSERT_GT(vorn, 0);
    ASSERT_TRUE(AwaitFile("edited.png"));
    ASSERT_EQ(kill(vorn, number), 0);
    int status = guard.Wait();
    std::string output = ReadFileText("out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 5) << output;
    EXPECT_NE(output.find(std::string("Program Error: *** Ended by ") + name +
                          " ***\nYour unsaved level was written to "),
              std::string::npos)
        << output;
    std::string rescue = OnlyRescueFile();
    ASSERT_FALSE(rescue.empty());
    EXPECT_EQ(FirstThingAngle(rescue), (angle + 45) % 360);
    if (number == SIGTERM) {
      ExpectDeutexReads(rescue, wad);
      ExpectLoadsWithTheEdit(wad, rescue, angle);
    }
  }
}

// Saves into the open TWO.WAD (MAP01 and MAP02 among other entries), each after a turn of
// MAP01's Thing 0, cut short by kill -9 at random moments: the file is always complete and
// keeps MAP02 and the other entries byte for byte; once it holds a save, TWO.BAK is there
// and holds the file before it (one turn less, or the same when the kill came between the
// two renames); the temporary files the kills left are removed by the next VORN that
// writes in the folder.
TEST(RescueProgram, KillDuringSavesLeavesEveryFileComplete) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  const int angle = FirstThingAngle(wad);
  const Bytes original = EntriesWad(wad, {"D_RUNNIN", "MAP01", "TEXTURE1", "MAP02", "GENMIDI"});
  auto others = [](const std::string& path) {
    Bytes file = ReadFileBytes(path);
    Bytes kept;
    if (file.size() < 12) return kept;
    auto le32 = [&](size_t at) { return uint32_t(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24); };
    const uint32_t count = le32(4), directory = le32(8);
    for (uint32_t i = 0; i < count; ++i) {
      const size_t record = directory + 16 * size_t(i);
      if (i >= 1 && i <= 11) continue;  // MAP01's entries
      kept.insert(kept.end(), file.begin() + record + 8, file.begin() + record + 16);
      kept.insert(kept.end(), file.begin() + le32(record), file.begin() + le32(record) + le32(record + 4));
    }
    return kept;
  };
  Bytes othersBefore;
  {
    TempFolder folder;
    WriteFileBytes("TWO.WAD", original);
    othersBefore = others("TWO.WAD");
  }
  std::string script = "idle 2\nkey n\n";
  for (int i = 0; i < 400; ++i) script += "key ,\nkey F2\nkey Enter\nidle 1\n";
  int hits = 0;
  std::srand(2026);
  constexpr int kTrials = 40;
  for (int trial = 0; trial < kTrials; ++trial) {
    const int delayMs = std::rand() % 400;
    SCOPED_TRACE(delayMs);
    TempFolder folder;
    WriteFileBytes("TWO.WAD", original);
    pid_t vorn = StartVorn({"-w", wad, "-gd", "doom2", "-file", "TWO.WAD"}, "E 1\n", "shot start.png\n" + script,
                           "bsp = no\n");
    ChildGuard guard{vorn};
    ASSERT_GT(vorn, 0);
    ASSERT_TRUE(AwaitFile("start.png"));
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ASSERT_EQ(kill(vorn, SIGKILL), 0);
    guard.Wait();
    for (const std::string& name : FileNamesIn(".")) {
      if (name.find(".vorn-") != std::string::npos) ++hits;  // a save's temporary file: it was cut short
      bool levelFile = name.rfind("TWO.", 0) == 0 && name.find(".vorn-") == std::string::npos;
      if (!levelFile) continue;
      SCOPED_TRACE(name);
      EXPECT_TRUE(ReadWadLevel(name, "MAP01")) << "a complete level";
      ClearLevel();
      int turned = (FirstThingAngle(name) - angle + 360) % 360;
      EXPECT_EQ(turned % 45, 0) << "the original turned by a whole number of saves";
      EXPECT_EQ(others(name), othersBefore) << "MAP02 and the other entries byte for byte";
    }
    ASSERT_EQ(access("TWO.WAD", F_OK), 0) << "the file is there";
    const int saves = (FirstThingAngle("TWO.WAD") - angle + 360) % 360 / 45;
    if (saves > 0) {
      ASSERT_EQ(access("TWO.BAK", F_OK), 0) << "a saved file always has its backup";
      const int backedUp = (FirstThingAngle("TWO.BAK") - angle + 360) % 360 / 45;
      EXPECT_TRUE(backedUp == saves - 1 || backedUp == saves) << backedUp << " before " << saves;
    }
    // The next VORN that saves here removes what the killed one left.
    if (trial % 4 == 0) {
      WriteFileText("save.txt", "idle 2\nkey n\nkey ,\nkey F2\nkey Enter\nidle 2\nkey Esc\n");
      RunResult again = RunProgram(VORN_BINARY, {"-w", wad, "-gd", "doom2", "-file", "TWO.WAD"}, "E 1\nQ\n",
                                   folder.path, {"VORN_BACKEND=headless", "VORN_INPUT=save.txt", "VORN_NOMOUSE="});
      ASSERT_EQ(again.exitCode, 0) << again.output << again.errors;
      for (const std::string& name : FileNamesIn(".")) EXPECT_EQ(name.find(".vorn-"), std::string::npos) << name;
    }
  }
  RecordProperty("cut_short_saves", hits);
  printf("temporary files left by saves the kills cut short: %d (%d kills)\n", hits, kTrials);
}

}  // namespace
