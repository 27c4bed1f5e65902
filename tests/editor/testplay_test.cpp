// F6 and Shift+F6 inside the program, with a fake port: the command line it is given, the
// test copy (valid, rebuilt or copied, Player 1 moved in it alone), the level, its flags,
// the master directory and the WAD files untouched, refused start points, a port that fails
// at once or later, no port, a port that cannot start, a second test while the first runs,
// and the removal of the files of games that have ended.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "editor/settings.h"
#include "editor/testcopy.h"
#include "editor/testplay.h"
#include "editor/testport.h"
#include "editor/undo.h"
#include "formats/load.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/store.h"
#include "platform/keys.h"
#include "platform/process.h"
#include "tests/builder/levels.h"
#include "tests/builder/validator.h"
#include "tests/editor/fakeport.h"
#include "tests/editor/loop_fixture.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "ui/graphics.h"
#include "wad/wad.h"

namespace {

// Compares the records as raw bytes, so each field counts without being named here, and so would
// any padding. Record must therefore be a plain type that can be copied bytewise. The sizes are
// compared first, which keeps memcmp inside both arrays, and two empty arrays are equal without
// calling memcmp, since data() of an empty vector may be null.
template <typename Record>
bool SameArray(const std::vector<Record>& a, const std::vector<Record>& b) {
  return a.size() == b.size() && (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0);
}

// Everything of the editor's that a test must leave as it was.
struct EditorState {
  LevelData level;
  std::vector<std::string> wadFiles;
  std::vector<std::string> master;  // name, file, offset and size of each entry
  // Only the number of steps is compared, not what they hold.
  size_t undoSteps = 0;

  // Takes copies, not references, so the result keeps the old values while F6 works on the
  // globals. Take one after the test has finished its own edits and settings, and compare it with
  // a second one after the game has ended.
  static EditorState Now() {
    EditorState state;
    state.level = levelData;
    for (const auto& wad : wads.wadFiles) state.wadFiles.push_back(wad->fileName);
    for (const DirEntry& entry : wads.masterDir) {
      // One line of text for each entry, in directory order, so an entry that was added, moved,
      // resized or given to another file shows up in a plain vector comparison.
      state.master.push_back(EntryNameText(entry.name) + " " + entry.wadFile->fileName + " " +
                             std::to_string(entry.offset) + " " + std::to_string(entry.size));
    }
    state.undoSteps = undoStore.states.size();
    return state;
  }
  // Called on the earlier state with the later one as the argument. The checks are all EXPECT, so
  // one run reports each part that differs and not just the first.
  void ExpectSame(const EditorState& now) const {
    const LevelData& a = level;
    const LevelData& b = now.level;
    EXPECT_TRUE(SameArray(a.thingArray, b.thingArray)) << "Things";
    EXPECT_TRUE(SameArray(a.lineDefArray, b.lineDefArray)) << "LineDefs";
    EXPECT_TRUE(SameArray(a.sideDefArray, b.sideDefArray)) << "SideDefs";
    EXPECT_TRUE(SameArray(a.vertexArray, b.vertexArray)) << "vertices";
    EXPECT_TRUE(SameArray(a.sectorArray, b.sectorArray)) << "Sectors";
    EXPECT_EQ(a.boundMinX, b.boundMinX);
    EXPECT_EQ(a.boundMaxX, b.boundMaxX);
    EXPECT_EQ(a.boundMinY, b.boundMinY);
    EXPECT_EQ(a.boundMaxY, b.boundMaxY);
    EXPECT_EQ(a.levelEntry, b.levelEntry);
    EXPECT_EQ(a.levelChanged, b.levelChanged) << "levelChanged";
    EXPECT_EQ(a.mapChanged, b.mapChanged) << "mapChanged";
    EXPECT_EQ(wadFiles, now.wadFiles);
    EXPECT_EQ(master, now.master) << "the master directory";
    EXPECT_EQ(undoSteps, now.undoSteps) << "no undo step";
  }
};

// A Sector of the given heights.
int16_t AddSectorOfHeights(int floor, int ceiling) {
  int16_t sector = AddSector();
  levelData.sectorArray[size_t(sector)].floorHeight = int16_t(floor);
  levelData.sectorArray[size_t(sector)].ceilingHeight = int16_t(ceiling);
  return sector;
}

// Sets up a private world for each test: a temporary folder with its own runtime folder, an empty
// games folder and a fake port that records what it was given in `out`. The tests write files by
// relative names and expect them below folder.path, so the temporary folder is also the working
// folder.
struct TestPlayTest : EditorLoopTest {
  TempFolder folder;
  std::string runtime, out, port, path;

  void SetUp() override {
    EditorLoopTest::SetUp();
    runtime = folder.path + "/runtime";
    out = folder.path + "/out";
    port = folder.path + "/fake port";  // a blank in its name, as in "My Games"
    mkdir(runtime.c_str(), 0700);
    mkdir(out.c_str(), 0755);
    mkdir((folder.path + "/games").c_str(), 0755);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The text is copied into `path` at once, because the pointer from getenv need not outlive a
    // later setenv, and some tests replace PATH.
    const char* oldPath = getenv("PATH");
    path = oldPath != nullptr ? oldPath : "";
    testPlay = TestPlayState{};
    // Replaces the folders searched for games, so that a port installed on the machine cannot be
    // picked up from there.
    testPlay.gameFolders = {folder.path + "/games"};
    WriteFakePort(port, out);
    // testport is a command line that is split at blanks, so the path with its blank has to be
    // quoted to stay one word.
    editorSettings.testport = "\"" + port + "\"";
  }
  void TearDown() override {
    // A test may leave its game running, as the one with a 60 second port does. It has to be ended
    // before the state is reset, since the reset forgets the process id.
    if (testPlay.pid > 0) EndProcess(testPlay.pid, 0);
    testPlay = TestPlayState{};
    setenv("PATH", path.c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    CloseAllWads();
    EditorLoopTest::TearDown();
  }

  // The folder of this process's test files.
  std::string OwnFolder() const { return runtime + "/vorn/" + std::to_string(getpid()); }
  // Uses the level name at the time of the call, so ask for it after the level is loaded. For
  // MAP01 in process 4711 it gives vorn/4711/MAP01-test.wad below the runtime folder.
  std::string CopyPath() const { return OwnFolder() + "/" + currentLevelName + "-test.wad"; }

  // F6 (or Shift+F6) through the dispatcher, with the keys of `script` for what it asks.
  void Test(bool fromPointer, const std::string& script = "") {
    // The Z is a sentinel behind the keys the test expects to be used. If a dialog fails to
    // appear, its keys are still waiting and the read below finds one of them; if an unexpected
    // dialog appears, it eats the Z. Either way the comparison fails.
    Script(script + "key Z\n");
    // The shifted key code and the Shift state go together, as they would from a real keyboard.
    Press(fromPointer ? KEY_SHIFT_F6 : KEY_F6, fromPointer ? kLeftShiftBit : 0);
    EXPECT_EQ(BiosReadKey(), 0x2c5a) << "every key of the script was read, and no more";
  }
  // Runs the loop's watch until the game has ended (at most 20 seconds).
  void WaitForGameEnd(const std::string& script = "") {
    // The keys here are for what appears when the game ends, such as the failure dialog; those for
    // questions before the start belong to Test(). The Z is the same sentinel.
    Script(script + "key Z\n");
    // 2000 rounds of 10 ms make the 20 seconds. With no game running the loop does nothing and the
    // checks below still hold.
    for (int i = 0; i < 2000 && testPlay.pid > 0; ++i) {
      // The editor's loop does not run in these tests, so the watch that notices the end of the
      // game has to be called by hand.
      WatchTestGame(session);
      if (testPlay.pid > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(testPlay.pid, -1) << "the game ended";
    EXPECT_EQ(BiosReadKey(), 0x2c5a) << "every key of the script was read, and no more";
  }

  // freedoom2.wad with a patch WAD of one entry, MAP01 in the editor.
  bool LoadFreedoomMap01(const std::string& iwad) {
    WadBuilder patch;
    patch.Add("VORNTEST", Bytes(16, 7));
    patch.WriteTo("patch.wad");
    // Keeps what loading prints out of the test's output; each capture needs its matching
    // GetCapturedStdout before another may begin.
    testing::internal::CaptureStdout();
    LoadMainWad(iwad);
    LoadPatchWad("PATCH.WAD");  // upper case, as the start-up makes it
    DropUnreferencedWads();
    // LoadLevel takes the level to read from this name, so it has to be set first.
    currentLevelName = "MAP01";
    LoadLevel();
    testing::internal::GetCapturedStdout();
    Start();
    // The main WAD and the patch: both must still be open after the unreferenced ones were
    // dropped.
    return wads.wadFiles.size() == 2;
  }
};

TEST_F(TestPlayTest, F6GivesThePortTheFilesTheLevelAndTheSettings) {
  const std::string iwad = FreedoomIwad("freedoom2.wad");
  if (iwad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  ASSERT_TRUE(LoadFreedoomMap01(iwad));
  editorSettings.testskill = 9;  // out of range: the highest skill
  editorSettings.testargs = "-nomonsters \"two words\"";
  // Taken after the settings were changed, and it does not cover them: the skill is limited by the
  // test run itself and checked separately below.
  const EditorState before = EditorState::Now();
  Test(false);
  ASSERT_GT(testPlay.pid, 0);
  EXPECT_EQ(RunningTestGame(), "fake port");
  WaitForGameEnd();
  // The recorded arguments and files may be read only once the port has finished writing them.
  ASSERT_TRUE(WaitForFakePort(out));
  char real[PATH_MAX];
  // The port is given the IWAD's resolved path, so a link in the path found here must be resolved
  // for the comparison too.
  ASSERT_NE(realpath(iwad.c_str(), real), nullptr);
  // One -file switch takes both WADs, with the test copy after the patch, so that its level comes
  // last and wins over an earlier one of the same name.
  const std::vector<std::string> expected = {"-iwad", real, "-file", folder.path + "/patch.wad", CopyPath(),
                                             "-warp", "01", "-skill", "5", "-nomonsters", "two words"};
  EXPECT_EQ(FakePortArguments(out), expected);
  EXPECT_EQ(editorSettings.testskill, 5) << "the limited value is kept";
  // The fake port numbers the WADs after -file: here file-1 is the patch and file-2 the test copy.
  // In tests without a patch WAD the copy is file-1.
  EXPECT_EQ(ReadFileBytes(out + "/file-1.wad"), ReadFileBytes("patch.wad"));
  before.ExpectSame(EditorState::Now());

  // Nothing of the shape changed: the copy's derived entries are MAP01's own.
  const Bytes copy = ReadFileBytes(out + "/file-2.wad");
  const SavedLevel saved = ReadSavedLevel(copy);
  EXPECT_TRUE(saved.problems.empty());
  // The level as the IWAD has it, to compare with. BLOCKMAP and REJECT must match entry for entry,
  // while for the nodes only the number is compared.
  const Bytes original = LevelsOnlyWad(iwad, {"MAP01"});
  const SavedLevel read = ReadSavedLevel(original);
  EXPECT_EQ(saved.nodes.size(), read.nodes.size());
  EXPECT_EQ(saved.blockmap, read.blockmap);
  EXPECT_EQ(saved.reject, read.reject);
  EXPECT_TRUE(FileNamesIn(OwnFolder()).empty()) << "the copy and the error output went with the game";
}

// An edit of the shape before F6, under every combination of the two flags: the copy is
// rebuilt and sound, and the editor keeps its level, its flags and its files.
TEST_F(TestPlayTest, AChangedShapeIsRebuiltAndTheFlagsStay) {
  const std::string iwad = FreedoomIwad("freedoom2.wad");
  if (iwad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  ASSERT_TRUE(LoadFreedoomMap01(iwad));
  Vertex moved = levelData.vertexArray.at(0);
  moved.x = int16_t(moved.x + 8);
  SetVertex(levelData, 0, moved);
  // The edit and its undo step are complete before the first snapshot, so ExpectSame sees only
  // what F6 does.
  RecordUndoStep("move");
  const struct {
    bool levelChanged, mapChanged;
  } kFlags[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& flags : kFlags) {
    SCOPED_TRACE(std::string("levelChanged ") + (flags.levelChanged ? "on" : "off") + ", mapChanged " +
                 (flags.mapChanged ? "on" : "off"));
    // mapChanged is handed to MarkLevelSaved, and levelChanged is raised only after it, so each
    // round sets both flags afresh whatever the round before left.
    MarkLevelSaved(levelData, flags.mapChanged);
    if (flags.levelChanged) MarkLevelChanged(levelData);
    // Taken anew in each round, as the flags are part of the state compared.
    const EditorState before = EditorState::Now();
    Test(false);
    WaitForGameEnd();
    ASSERT_TRUE(WaitForFakePort(out));
    before.ExpectSame(EditorState::Now());
    const SavedLevel saved = ReadSavedLevel(ReadFileBytes(out + "/file-2.wad"));
    // Stops here if the copy could not be read, since the next line needs vertex 0.
    ASSERT_EQ(saved.vertices.size() >= 1, true);
    EXPECT_EQ(saved.vertices[0].x, moved.x) << "the copy holds the edit";
    // The full check of the derived entries is made only where mapChanged was on; in the other
    // rounds the copy must at least hold the moved vertex.
    if (flags.mapChanged) {
      std::vector<std::string> problems = ValidateSavedLevel(saved);
      // The text after << is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(problems.empty()) << problems.front();
    }
  }
}

// A level that holds two Player 1 starts (the first is a voodoo doll): Shift+F6 moves the
// last one in the copy, keeping its angle; the level in the editor keeps both where they are.
TEST_F(TestPlayTest, ShiftF6MovesPlayerOneInTheCopyOnly) {
  ClearLevel();
  // The corners run clockwise, which puts the right side of each wall, and so the Sector, on the
  // inside.
  AddRoom({{0, 0}, {0, 512}, {512, 512}, {512, 0}}, AddSectorOfHeights(0, 128));
  for (int x : {64, 128}) {
    Thing start;
    start.x = int16_t(x);
    start.y = 64;
    // Different angles tell the two starts apart: 0 for the first, 270 for the one that is to be
    // moved.
    start.angle = int16_t(x == 64 ? 0 : 270);
    start.type = 1;
    start.flags = 7;
    AppendThing(levelData, start);
  }
  FitLevelBounds();
  Start();
  // At this zoom one pixel is one map unit. Screen y grows downwards and map y upwards, so 100
  // pixels below the middle is 256 - 100 = 156.
  screen.pixelsPerUnit = 1.0f;
  CenterMapAt(256, 256);
  screen.cursorX = int16_t(screen.screenMidX + 100);  // map point (356, 156)
  screen.cursorY = int16_t(screen.screenMidY + 100);
  // Converted by the program's own functions, so the expected place follows the same rounding as
  // the one F6 uses.
  const int16_t x = ScreenToMapX(screen.cursorX), y = ScreenToMapY(screen.cursorY);
  const EditorState before = EditorState::Now();
  Test(true);
  WaitForGameEnd();
  ASSERT_TRUE(WaitForFakePort(out));
  before.ExpectSame(EditorState::Now());
  std::vector<WadThing> things = ReadWadThings(out + "/file-1.wad", "MAP01");
  ASSERT_EQ(things.size(), 2u);
  EXPECT_EQ(things[0].x, 64) << "the voodoo doll stays";
  EXPECT_EQ(things[1].x, x);
  EXPECT_EQ(things[1].y, y);
  EXPECT_EQ(things[1].angle, 270) << "its angle stays";
  EXPECT_TRUE(ValidateSavedLevel(ReadSavedLevel(ReadFileBytes(out + "/file-1.wad"))).empty());

  // Without a Player 1 start, F6 says so and starts nothing; Shift+F6 gives the copy one at
  // the pointer.
  RemoveThings(levelData, {true, true});
  RecordUndoStep("deletion");
  const EditorState without = EditorState::Now();
  // The mark left by the first run would let the wait below succeed although no new game had run.
  unlink((out + "/done.txt").c_str());
  Test(false, "shot nostart.png\nkey Esc\n");
  EXPECT_EQ(testPlay.pid, -1);
  // A short limit is enough here, since the wait is expected to run out.
  EXPECT_FALSE(WaitForFakePort(out, 1)) << "no game ran";
  Test(true);
  WaitForGameEnd();
  ASSERT_TRUE(WaitForFakePort(out));
  without.ExpectSame(EditorState::Now());
  things = ReadWadThings(out + "/file-1.wad", "MAP01");
  // The level has no Things now, so the one in the copy can only be the start that was put in for
  // the test.
  ASSERT_EQ(things.size(), 1u);
  EXPECT_EQ(things[0].type, 1);
  EXPECT_EQ(things[0].x, x);
  EXPECT_EQ(things[0].y, y);
  EXPECT_TRUE(ShotShowsTextSomewhere(ReadShot("nostart.png"), "The level has no Player 1 start (Thing type 1).",
                                     uint8_t(DeviceColor(WHITE))));
}

// Three rooms in a row, (0,0)-(256,256), (256,0)-(512,256) and (512,0)-(768,256), sharing
// two-sided walls: the middle one's floor is 32 higher, the last one only 40 high.
void MakeRoomsOfHeights() {
  ClearLevel();
  // Between the first two rooms the floor rises by 32. Between the last two the opening reaches
  // from the higher floor, 32, to the lower ceiling, 40, which leaves 8.
  const int16_t rooms[3] = {AddSectorOfHeights(0, 128), AddSectorOfHeights(32, 160), AddSectorOfHeights(0, 40)};
  int16_t bottom[4], top[4];
  for (int i = 0; i < 4; ++i) {
    bottom[i] = AddVertex(256 * i, 0);
    top[i] = AddVertex(256 * i, 256);
  }
  // The order of these calls fixes the LineDef numbers that the test below expects: 0, 2 and 4 are
  // the top walls, 1, 3 and 5 the bottom ones, 6 and 7 the left and right ends, 8 the line at x =
  // 256 and 9 the one at x = 512. The walls are drawn clockwise round the rooms, so their right
  // sides face inwards.
  for (int i = 0; i < 3; ++i) {
    AddWall(top[i], top[i + 1], rooms[i]);
    AddWall(bottom[i + 1], bottom[i], rooms[i]);
  }
  AddWall(bottom[0], top[0], rooms[0]);
  AddWall(top[3], bottom[3], rooms[2]);
  // Drawn upwards, so its right side faces east: the room on the right is named first, then the
  // one on the left.
  AddTwoSidedLine(bottom[1], top[1], rooms[1], rooms[0]);
  AddTwoSidedLine(bottom[2], top[2], rooms[2], rooms[1]);
  FitLevelBounds();
}

TEST_F(TestPlayTest, StartPointsWhereThePlayerCannotStandAreRefused) {
  MakeRoomsOfHeights();
  // The player is a square reaching 16 units each way, and a line counts only when it lies inside,
  // not when it touches. At x = 245 the edge is at 261, past the line at 256, with a step of 32;
  // at x = 240 it is exactly at 256 and fits. At x = 500 it is at 516, past the line at 512, where
  // the opening is 8 high.
  const struct {
    int x, y;
    const char* problem;  // the start of the reason, "" when the player fits
  } kPoints[] = {
      {128, 128, ""},
      {-50, 128, "There is no Sector at the pointer."},
      {128, 250, "LineDef #0 is a wall and lies within 16 units"},  // 6 units from the top wall
      {245, 128, "LineDef #8 has a step too high beside it"},      // 32 up to the middle room
      {240, 128, ""},  // only touching the line at x = 256
      {384, 128, ""},
      {272, 128, ""},                                               // stepping down is no wall
      {500, 128, "LineDef #9 has an opening too low beside it"},    // 8 units into the last room
      {640, 128, "Sector #2 is 40 units high there; the player needs 56."},
      {128, 16, ""},  // exactly 16 from the bottom wall: touching it is fine
      {128, 15, "LineDef #1 is a wall"},
  };
  for (const auto& point : kPoints) {
    SCOPED_TRACE(std::to_string(point.x) + ", " + std::to_string(point.y));
    std::string problem = StartPointProblem(int16_t(point.x), int16_t(point.y));
    // rfind with position 0 tests for a start. An empty start matches any text, so the points that
    // fit need the second check for an empty reason.
    EXPECT_EQ(problem.rfind(point.problem, 0), 0u) << problem;
    if (point.problem[0] == '\0') { EXPECT_EQ(problem, ""); }
  }

  // Shift+F6 on a refused point tells why and starts nothing.
  Start();
  screen.pixelsPerUnit = 1.0f;
  // The pointer is at the middle of the view here, so this puts it 50 units left of the first
  // room, as the expected message says.
  CenterMapAt(-50, 128);
  Test(true, "shot refused.png\nkey Esc\n");
  EXPECT_EQ(testPlay.pid, -1);
  EXPECT_FALSE(WaitForFakePort(out, 1)) << "no game ran";
  const Shot shot = ReadShot("refused.png");
  EXPECT_TRUE(ShotShowsTextSomewhere(shot, "The player cannot start at the pointer (-50, 128).", uint8_t(DeviceColor(WHITE))));
  EXPECT_TRUE(ShotShowsTextSomewhere(shot, "There is no Sector at the pointer.", uint8_t(DeviceColor(WHITE))));
}

TEST_F(TestPlayTest, AGameThatFailsAtOnceShowsItsStatusAndLastErrorLines) {
  MakeRoomWithThing();
  Start();
  std::string errors;
  for (int i = 1; i <= 12; ++i) errors += "line " + std::to_string(i) + " of the error output\n";
  // Wrapped in terminal colour codes, which must not reach the dialog.
  errors += "\x1b[31mW_GetNumForName: STBAR not found!\x1b[0m\n";
  // The plan is the exit status, the text for the error output and how many seconds to run.
  WriteFakePort(port, out, FakePortPlan{7, errors, 0});
  Test(false);
  // The dialog comes up from the watch, after the start, so its keys are given here and not to
  // Test().
  WaitForGameEnd("shot failed.png\nkey Esc\n");
  const Shot shot = ReadShot("failed.png");
  const uint8_t white = uint8_t(DeviceColor(WHITE)), black = uint8_t(DeviceColor(BLACK));
  EXPECT_TRUE(FileNamesIn(OwnFolder()).empty());
  EXPECT_TRUE(ShotShowsTextSomewhere(shot, "fake port failed at once: exit status 7.", white));
  EXPECT_TRUE(ShotShowsTextSomewhere(shot, "The last lines of its error output:", white));
  EXPECT_TRUE(ShotShowsTextSomewhere(shot, "W_GetNumForName: STBAR not found!", black)) << "its colours taken out";
  EXPECT_TRUE(ShotShowsTextSomewhere(shot, "line 6 of the error output", black));
  EXPECT_FALSE(ShotShowsTextSomewhere(shot, "line 5 of the error output", black)) << "eight lines at most";
}

TEST_F(TestPlayTest, AGameThatFailsLaterLeavesAShortNotice) {
  MakeRoomWithThing();
  Start();
  // Static because the lambda captures nothing and can still read it; the test moves time by
  // changing it.
  static int64_t now = 100;
  testPlay.clock = [] { return now; };
  WriteFakePort(port, out, FakePortPlan{1, "R_DrawPlanes: visplane overflow (129)\n", 0});
  Test(false);
  // Time moves on between the start and the first watch. A failure exactly kQuickFailureSeconds
  // after the start already counts as a later one, so no dialog opens and WaitForGameEnd gets no
  // keys.
  now += kQuickFailureSeconds;
  WaitForGameEnd();
  ASSERT_NE(session.notice, nullptr);
  // The notice joins the port's name, its status and the line from its error output.
  EXPECT_STREQ(session.notice, "fake port ended: exit status 1: R_DrawPlanes: visplane overflow (129)");

  // A game that ends well says nothing.
  session.notice = nullptr;
  WriteFakePort(port, out, FakePortPlan{0, "noise\n", 0});
  Test(false);
  WaitForGameEnd();
  EXPECT_EQ(session.notice, nullptr);
}

TEST_F(TestPlayTest, WithoutTestportTheFirstPortFoundRunsAndNoneFoundIsTold) {
  MakeRoomWithThing();
  Start();
  editorSettings.testport.clear();
  const std::string pathFolder = folder.path + "/path";
  mkdir(pathFolder.c_str(), 0755);
  // An empty folder in place of the real PATH hides any port installed on the machine; TearDown
  // puts the old value back.
  setenv("PATH", pathFolder.c_str(), 1);
  Test(false, "shot none.png\nkey Esc\n");
  EXPECT_EQ(testPlay.pid, -1);
  // Passes when the folder for test files was never made, and also when it exists but holds
  // nothing.
  EXPECT_FALSE(access((runtime + "/vorn").c_str(), F_OK) == 0 && !FileNamesIn(OwnFolder()).empty()) << "no copy";
  const Shot none = ReadShot("none.png");

  // gzdoom on PATH, crispy-doom in the games folder: the list's order decides.
  WriteFakePort(pathFolder + "/gzdoom", out);
  WriteFakePort(folder.path + "/games/crispy-doom", out);
  Test(false);
  // crispy-doom is second in the default list and gzdoom last, so the name's place in the list
  // counts for more than where the port was found.
  EXPECT_EQ(RunningTestGame(), "crispy-doom");
  WaitForGameEnd();
  ASSERT_TRUE(WaitForFakePort(out));
  EXPECT_EQ(FakePortArguments(out).at(0), "-iwad");

  const uint8_t white = uint8_t(DeviceColor(WHITE));
  EXPECT_TRUE(ShotShowsTextSomewhere(none, "No game to test the level in was found.", white));
  EXPECT_TRUE(ShotShowsTextSomewhere(none, "Looked for chocolate-doom, crispy-doom, dsda-doom, woof, prboom-plus", white));
  EXPECT_TRUE(ShotShowsTextSomewhere(none, "Set testport (in VORN.INI, or -testport) to the game's command line.", white));
}

// A Boom definition names its own ports, which leave out those of the original limits, and
// its compatibility switch, which comes last unless testargs names it.
TEST_F(TestPlayTest, ABoomDefinitionChoosesItsPortsAndAddsItsSwitch) {
  ResetGameDef();
  ReadGameDef("boom2");
  MakeRoomWithThing();
  Start();
  editorSettings.testport.clear();
  setenv("PATH", (folder.path + "/games").c_str(), 1);
  // chocolate-doom heads the default list and can be found here, so woof is chosen only if the
  // definition's own list is used.
  WriteFakePort(folder.path + "/games/chocolate-doom", out);
  WriteFakePort(folder.path + "/games/woof", out);
  Test(false);
  EXPECT_EQ(RunningTestGame(), "woof");
  WaitForGameEnd();
  ASSERT_TRUE(WaitForFakePort(out));
  std::vector<std::string> arguments = FakePortArguments(out);
  ASSERT_GE(arguments.size(), 2u);
  // The default skill is 3, and the definition's switch stands behind it at the very end.
  EXPECT_EQ(std::vector<std::string>(arguments.end() - 4, arguments.end()),
            (std::vector<std::string>{"-skill", "3", "-complevel", "9"}));

  editorSettings.testargs = "-complevel 11";
  Test(false);
  WaitForGameEnd();
  ASSERT_TRUE(WaitForFakePort(out));
  arguments = FakePortArguments(out);
  // The value from testargs stands directly behind the skill and ends the line, so the
  // definition's 9 was not added as well.
  EXPECT_EQ(std::vector<std::string>(arguments.end() - 4, arguments.end()),
            (std::vector<std::string>{"-skill", "3", "-complevel", "11"}));
}

TEST_F(TestPlayTest, APortThatCannotStartIsNamedWithTheSystemsReason) {
  MakeRoomWithThing();
  Start();
  WriteFileText("not-executable", "#!/bin/sh\n");
  // The file exists but may not be executed, so the start fails with a reason other than that of
  // the missing file.
  chmod("not-executable", 0644);
  // The first two name a path, so starting them is tried and the system's reason is shown. The
  // third is a bare name that has to be searched for, and the fourth fails while the setting is
  // split into words.
  const struct {
    std::string testport, line;
  } kCases[] = {
      {"./missing/port -window", "The game ./missing/port cannot be started: No such file or directory."},
      {"./not-executable", "The game ./not-executable cannot be started: Permission denied."},
      {"no-such-port -window", "The game \"no-such-port\" of testport was not found."},
      {"'unclosed -window", "The setting testport cannot be read: a ' is not closed."},
  };
  int shot = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.testport);
    editorSettings.testport = c.testport;
    const std::string file = "cannot-" + std::to_string(++shot) + ".png";
    Test(false, "shot " + file + "\nkey Esc\n");
    EXPECT_EQ(testPlay.pid, -1);
    EXPECT_TRUE(FileNamesIn(OwnFolder()).empty()) << "the copy was removed";
  }
  // Counts again from the start so that the pictures match the cases in the same order.
  shot = 0;
  for (const auto& c : kCases) {
    const Shot picture = ReadShot("cannot-" + std::to_string(++shot) + ".png");
    EXPECT_TRUE(ShotShowsTextSomewhere(picture, c.line, uint8_t(DeviceColor(WHITE)))) << c.line;
  }
}

TEST_F(TestPlayTest, ASecondTestWhileTheFirstRunsAsksToEndIt) {
  MakeRoomWithThing();
  Start();
  // Runs for 60 seconds, so the first game cannot end by itself while the questions are asked.
  WriteFakePort(port, out, FakePortPlan{0, "", 60});
  Test(false);
  const int first = testPlay.pid;
  ASSERT_GT(first, 0);
  // A watch while the game runs must neither forget it nor remove its files.
  WatchTestGame(session);
  EXPECT_EQ(testPlay.pid, first) << "it runs on";
  Test(false, "shot asked.png\nkey n\n");
  EXPECT_EQ(testPlay.pid, first) << "kept on n";
  EXPECT_TRUE(ProcessExists(first));
  Test(false, "key y\n");
  const int second = testPlay.pid;
  EXPECT_GT(second, 0);
  EXPECT_NE(second, first);
  ProcessEnd end;
  // Asks about the old process id, which the editor no longer keeps once the second game has
  // started.
  EXPECT_TRUE(ProcessEnded(first, end)) << "the first was ended and reaped";
  // Two files for one game: if those of the first had stayed beside them, there would be more.
  EXPECT_EQ(FileNamesIn(OwnFolder()).size(), 2u) << "the second game's copy and error output";
  const Shot asked = ReadShot("asked.png");
  EXPECT_TRUE(ShotShowsTextSomewhere(asked, "fake port is still running the last test.", uint8_t(DeviceColor(WHITE))));
  EXPECT_TRUE(ShotShowsTextSomewhere(asked, "End it and start the new test?", uint8_t(DeviceColor(WHITE))));
}

TEST_F(TestPlayTest, ALevelOverTheFormatsLimitsStartsNoGame) {
  ClearLevel();
  AddSector();
  // The wall spans 64000 units each way, which is 500 blocks of 128. The BLOCKMAP would need over
  // 250000 cells, each with a 16-bit offset counted in words, and such an offset ends at 65535.
  // The vertices themselves still fit into int16_t.
  AddWall(AddVertex(-32000, -32000), AddVertex(32000, 32000));
  Thing start;
  // Without a Player 1 start, F6 would stop at that message before it came to the limit.
  start.type = 1;
  AppendThing(levelData, start);
  FitLevelBounds();
  Start(true);
  const EditorState before = EditorState::Now();
  Test(false, "shot limit.png\nkey Esc\n");
  EXPECT_EQ(testPlay.pid, -1);
  EXPECT_FALSE(WaitForFakePort(out, 1)) << "no game ran";
  before.ExpectSame(EditorState::Now());
  EXPECT_TRUE(FileNamesIn(OwnFolder()).empty());
  const Shot limit = ReadShot("limit.png");
  EXPECT_TRUE(ShotShowsTextSomewhere(limit, "The level cannot be tested: it passes a limit of the game's format.",
                                     uint8_t(DeviceColor(WHITE))));
  EXPECT_TRUE(ShotShowsTextSomewhere(limit, "The BLOCKMAP needs a list at word", uint8_t(DeviceColor(WHITE))));
  EXPECT_FALSE(ShotShowsTextSomewhere(limit, "not saved", uint8_t(DeviceColor(WHITE)))) << "no save was asked for";
}

TEST_F(TestPlayTest, FilesOfEndedVornsGoAndThoseOfRunningOnesStay) {
  const std::string root = runtime + "/vorn";
  mkdir(root.c_str(), 0700);
  // A process id no process has (beyond the kernel's largest), this VORN's, its parent's.
  const std::string dead = root + "/4194304", own = OwnFolder(), alive = root + "/" + std::to_string(getppid());
  for (const std::string& f : {dead, own, alive}) {
    mkdir(f.c_str(), 0700);
    WriteFileText(f + "/MAP01-test.wad", "PWAD");
  }
  mkdir((folder.path + "/elsewhere").c_str(), 0700);
  WriteFileText(folder.path + "/elsewhere/keep.wad", "PWAD");
  // The link's name looks like the folder of an ended process, so the clean-up does consider it;
  // keep.wad shows that nothing behind it was removed.
  symlink((folder.path + "/elsewhere").c_str(), (root + "/4194305").c_str());
  RemoveStaleTestFiles();
  EXPECT_NE(access(dead.c_str(), F_OK), 0);
  EXPECT_NE(access(own.c_str(), F_OK), 0) << "this VORN runs no game";
  EXPECT_EQ(access((alive + "/MAP01-test.wad").c_str(), F_OK), 0);
  EXPECT_EQ(access((folder.path + "/elsewhere/keep.wad").c_str(), F_OK), 0) << "a link is not followed";
}

TEST(TestPort, WarpFollowsTheLevelsName) {
  // ExMy gives two numbers, MAPxx one number with its leading zero kept, and small letters work as
  // well. A name without digits in the right places gives no arguments at all.
  const struct {
    const char* level;
    std::vector<std::string> warp;
  } kCases[] = {
      {"E1M1", {"-warp", "1", "1"}}, {"E4M9", {"-warp", "4", "9"}},  {"e2m3", {"-warp", "2", "3"}},
      {"MAP01", {"-warp", "01"}},    {"MAP32", {"-warp", "32"}},     {"map07", {"-warp", "07"}},
      {"START", {}},                 {"MAPXY", {}},                  {"EXMY", {}},
      {"E1M", {}},                   {"", {}},
  };
  for (const auto& c : kCases) EXPECT_EQ(WarpArguments(c.level), c.warp) << c.level;
}

TEST(TestPort, TheCompatibilitySwitchComesLastUnlessTheUserNamedIt) {
  TestPort port;
  // The command is already split into words here; they open the line unchanged.
  port.command = {"/usr/games/dsda-doom", "-window"};
  TestFiles files;
  files.mainWad = "/w/doom2.wad";
  files.patchWads = {"/w/a.wad", "/w/b.wad"};
  files.testCopy = "/run/c.wad";
  files.levelName = "E2M4";
  files.skill = 2;
  files.compatibility = {"-complevel", "9"};
  std::vector<std::string> line;
  std::string why;
  ASSERT_TRUE(TestCommandLine(port, files, line, why));
  // The expected order is the command, the IWAD, the patches with the copy behind them, the level,
  // the skill and the compatibility switch.
  EXPECT_EQ(line, (std::vector<std::string>{"/usr/games/dsda-doom", "-window", "-iwad", "/w/doom2.wad", "-file", "/w/a.wad",
                                            "/w/b.wad", "/run/c.wad", "-warp", "2", "4", "-skill", "2", "-complevel", "9"}));
  // testargs names -complevel itself, so the definition's pair is left out and the line ends with
  // the user's words.
  files.testargs = "-complevel 2 -fast";
  ASSERT_TRUE(TestCommandLine(port, files, line, why));
  EXPECT_EQ(std::vector<std::string>(line.end() - 3, line.end()), (std::vector<std::string>{"-complevel", "2", "-fast"}));
  files.testargs = "-nomonsters 'broken";
  // An open quote makes the call return false, with the reason in `why`.
  EXPECT_FALSE(TestCommandLine(port, files, line, why));
  EXPECT_EQ(why, "the setting testargs cannot be read: a ' is not closed");

  // The ports tried: the definition's own, else DOOM's list; the name of a Flatpak port.
  EXPECT_EQ(DefaultPortNames({"dsda-doom", "woof"}), (std::vector<std::string>{"dsda-doom", "woof"}));
  EXPECT_EQ(DefaultPortNames({}), (std::vector<std::string>{"chocolate-doom", "crispy-doom", "dsda-doom", "woof",
                                                             "prboom-plus", "gzdoom"}));
  // For a port run through flatpak the name is the application's id, not the program that starts
  // it or its options.
  EXPECT_EQ(ChooseTestPort("/usr/bin/flatpak run --branch=stable org.zdoom.GZDoom", {}, {}).name, "org.zdoom.GZDoom");
}

}  // namespace
