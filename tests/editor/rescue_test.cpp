// The rescue and autosave writer inside the program: the autosave of the idle loop on a
// clock the test moves (when it writes, replaces and removes its file), FatalError's rescue
// and a rescue that cannot be written, which leaves the original message whole; the state
// folder's name; the start-up line. The autosave file also loads in the real program.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/rescue.h"
#include "editor/settings.h"
#include "frame/fatal.h"
#include "level/level.h"
#include "level/store.h"
#include "tests/builder/levels.h"
#include "tests/editor/loop_fixture.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"

namespace {

// The tests drive the autosave and rescue code inside one process. The fixture points the state
// folder into a temporary folder, puts FakeClock into rescueState and starts an editor loop
// session on a small room. A test then changes the level, adds seconds to this number instead of
// sleeping, runs idle cycles or FatalError, and looks at which files lie in the state folder. The
// RescueFolder tests at the end work without the fixture and set the environment themselves.
int64_t fakeNow = 0;
int64_t FakeClock() { return fakeNow; }

// Gives names with the folder in front, so they compare directly with rescueState.autosaveFile and
// with paths in messages. A folder that cannot be opened gives an empty list, just like an empty
// one. The order is that of readdir, so only lists of at most one file are compared here.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* directory = opendir(folder.c_str())) {
    while (struct dirent* entry = readdir(directory)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(folder + "/" + name);
    }
    closedir(directory);
  }
  return names;
}

struct RescueTest : EditorLoopTest {
  TempFolder folder;
  std::string state;

  void SetUp() override {
    EditorLoopTest::SetUp();
    state = folder.path + "/state";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    // The reset comes before the clock is set, since it would otherwise put the default clock
    // back; it also drops an autosave name left by an earlier test.
    rescueState = RescueState{};
    rescueState.clock = FakeClock;
    fakeNow = 1000;
    MakeRoomWithThing();
    Start();
    WatchEditedLevel(true);
  }
  void TearDown() override {
    // Watching ends while rescueState still holds the autosave's name, because ending it removes
    // that file; the reset must come after.
    WatchEditedLevel(false);
    rescueState = RescueState{};
    unsetenv("XDG_STATE_HOME");
    EditorLoopTest::TearDown();
  }
  std::vector<std::string> StateFiles() const { return FilesIn(state + "/vorn"); }
  // Moves Thing 0 to (x, 64), as an edit of the editor does.
  static void MoveThing(int16_t x) {
    Thing moved = levelData.thingArray[0];
    moved.x = x;
    SetThing(levelData, 0, moved);
    MarkLevelChanged(levelData);
  }
  // Idle cycles of the editor loop at the clock's present time.
  void IdleCycles() {
    // The script asks for more idling than the four cycles below, so that it does not run out: the
    // end of the input script is a fatal error in the editor. The clock stands still meanwhile.
    Script("idle 6\n");
    for (int i = 0; i < 4; ++i) EditorLoopCycle(session);
  }
};

// The fatal error "something broke": its message and what was printed on the way.
struct Raised {
  std::string message, output;
};
Raised RaiseSomethingBroke() {
  Raised raised;
  testing::internal::CaptureStdout();
  try {
    FatalError("something broke");
  } catch (const FatalErrorThrown& thrown) {
    raised.message = thrown.message;
  }
  raised.output = testing::internal::GetCapturedStdout();
  return raised;
}

TEST_F(RescueTest, TheIdleLoopAutosavesUnsavedChangesEveryAutosaveMinutes) {
  IdleCycles();
  EXPECT_TRUE(StateFiles().empty()) << "nothing unsaved";
  MoveThing(32);
  ASSERT_TRUE(levelData.levelChanged);
  IdleCycles();  // the wait begins
  fakeNow += 5 * 60 - 1;
  IdleCycles();
  EXPECT_TRUE(StateFiles().empty()) << "the default of 5 minutes has not passed";
  fakeNow += 1;
  IdleCycles();
  std::vector<std::string> files = StateFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0].find("/vorn/MAP01-autosave-"), std::string::npos) << files[0];
  EXPECT_EQ(rescueState.autosaveFile, files[0]);
  EXPECT_TRUE(levelData.levelChanged) << "an autosave is not the user's save";
  std::vector<WadThing> things = ReadWadThings(files[0], "MAP01");
  ASSERT_EQ(things.size(), 1u);
  EXPECT_EQ(things[0].x, 32);

  // The next one replaces it, no sooner than 5 minutes later.
  MoveThing(16);
  fakeNow += 5 * 60 - 1;
  IdleCycles();
  EXPECT_EQ(StateFiles(), files);
  fakeNow += 1;
  IdleCycles();
  std::vector<std::string> next = StateFiles();
  ASSERT_EQ(next.size(), 1u) << "the earlier autosave is removed";
  EXPECT_EQ(ReadWadThings(next[0], "MAP01").at(0).x, 16);

  // VORN loads the autosave (-pw) with the edit: Thing 0 is where the edit put it, as a save
  // of the loaded level shows; deutex reads the file as a patch WAD.
  std::string iwad = FreedoomIwad("freedoom2.wad");
  if (!iwad.empty()) {
    RunResult run = RunEditorScript({"-w", iwad, "-gd", "doom2", "-pw", next[0]}, "E 1\nQ\n",
                                    "idle 2\nkey n\nkey ,\nkey F2\ntext \"AGAIN.WAD\"\nkey Enter\nkey y\nidle 2\nkey Esc\n",
                                    "", {"XDG_STATE_HOME=" + folder.path + "/other"});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    std::vector<WadThing> again = ReadWadThings("AGAIN.WAD", "MAP01");
    ASSERT_EQ(again.size(), 1u) << run.output;
    EXPECT_EQ(again[0].x, 16);
    EXPECT_EQ(again[0].angle, 45);
    const std::string deutex = FindDeutex();
    if (!deutex.empty()) {
      ASSERT_EQ(mkdir("iwad", 0755), 0);
      ASSERT_EQ(symlink(iwad.c_str(), "iwad/doom2.wad"), 0);
      RunResult listing = RunProgram(deutex, {"-doom", "iwad", "-wadir", next[0]}, "", ".");
      EXPECT_EQ(listing.exitCode, 0) << listing.errors;
      EXPECT_NE(listing.output.find("THINGS "), std::string::npos) << listing.output;
      EXPECT_NE(listing.output.find("SECTORS "), std::string::npos) << listing.output;
    } else {
      EXPECT_FALSE(RunningUnderCi()) << "deutex is missing: under CI every package the tests use must be installed";
    }
  } else {
    EXPECT_FALSE(RunningUnderCi()) << "freedoom2.wad is missing: under CI every package the tests use must be installed";
  }

  // Saving the level removes it.
  MarkLevelSaved(levelData, false);
  IdleCycles();
  EXPECT_TRUE(StateFiles().empty());
  EXPECT_TRUE(rescueState.autosaveFile.empty());
}

// The copy writes the vertices from memory (the level has no entries of its own to copy
// them from), which would leave a save's map marked changed; an autosave leaves both flags
// as the edit left them.
TEST_F(RescueTest, AnAutosaveLeavesTheChangeFlagsAsTheyWere) {
  MoveThing(32);
  ASSERT_TRUE(levelData.levelChanged);
  ASSERT_FALSE(levelData.mapChanged);
  IdleCycles();
  fakeNow += 5 * 60;
  IdleCycles();
  ASSERT_EQ(StateFiles().size(), 1u);
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged) << "only the Thing moved";
}

TEST_F(RescueTest, AutosaveZeroIsOffAndLeavingTheEditorRemovesTheAutosave) {
  editorSettings.autosave = 0;
  MoveThing(32);
  IdleCycles();
  fakeNow += 100000;
  IdleCycles();
  EXPECT_TRUE(StateFiles().empty());

  editorSettings.autosave = 1;
  IdleCycles();
  fakeNow += 60;
  IdleCycles();
  ASSERT_EQ(StateFiles().size(), 1u);
  WatchEditedLevel(false);  // the user left, answering the unsaved-changes question
  EXPECT_TRUE(StateFiles().empty());
}

TEST_F(RescueTest, FatalErrorWritesTheRescueBeforeItsMessage) {
  MoveThing(40);
  auto [message, output] = RaiseSomethingBroke();
  EXPECT_EQ(message, "something broke");
  std::vector<std::string> files = StateFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(output.find("Program Error: *** something broke ***\nYour unsaved level was written to " + files[0] +
                        "\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(ReadWadThings(files[0], "MAP01").at(0).x, 40);
}

// The state folder's place is taken by a plain file: the rescue of a new level goes into the
// current folder, and when that folder is gone, to /tmp; the line says where, and why not in
// the places before. The original message stays whole.
TEST_F(RescueTest, ARescueThatCannotGoIntoTheStateFolderGoesBesideTheLevelThenToTmp) {
  ASSERT_EQ(levelData.levelEntry, kNoEntry) << "a level made in the editor";
  WriteFileText(state, "not a folder");
  for (bool ownFolderTaken : {false, true}) {
    SCOPED_TRACE(ownFolderTaken);
    rescueState.rescueWritten = false;
    MoveThing(ownFolderTaken ? 48 : 40);
    if (ownFolderTaken) {
      ASSERT_EQ(mkdir("gone", 0700), 0);
      ASSERT_EQ(chdir("gone"), 0);
      ASSERT_EQ(rmdir("../gone"), 0);
    }
    auto [message, output] = RaiseSomethingBroke();
    ASSERT_EQ(chdir(folder.path.c_str()), 0);
    EXPECT_EQ(message, "something broke");
    const std::string place = ownFolderTaken ? "/tmp/" : "./";
    const std::string written = "Program Error: *** something broke ***\nYour unsaved level was written to " + place;
    size_t at = output.find(written);
    ASSERT_NE(at, std::string::npos) << output;
    std::string line = output.substr(at + written.size() - place.size());
    line = line.substr(0, line.find('\n'));
    std::string path = line.substr(0, line.find(' '));
    EXPECT_NE(line.find("(not in " + state + "/vorn: "), std::string::npos) << line;
    if (ownFolderTaken) { EXPECT_NE(line.find("; nor in .: "), std::string::npos) << line; }
    if (!ownFolderTaken) path = folder.path + "/" + path;
    EXPECT_EQ(ReadWadThings(path, "MAP01").at(0).x, ownFolderTaken ? 48 : 40) << path;
    unlink(path.c_str());
  }
}

// A state folder that takes no files: the rescue goes beside the level, and the line names
// the folder it could not use.
TEST_F(RescueTest, ARescueWhoseWriteFailsNamesTheReasonAndLeavesTheOriginalMessage) {
  MoveThing(40);
  // The folder exists but cannot take files (root may write anywhere: then nothing to test).
  std::string vorn = state + "/vorn";
  ASSERT_EQ(mkdir(state.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(vorn.c_str(), 0500), 0);
  if (access(vorn.c_str(), W_OK) == 0) {
    chmod(vorn.c_str(), 0700);
    GTEST_SKIP() << "running as a user who may write into a read-only folder";
  }
  auto [message, output] = RaiseSomethingBroke();
  chmod(vorn.c_str(), 0700);
  EXPECT_EQ(message, "something broke");
  EXPECT_NE(output.find("Program Error: *** something broke ***\nYour unsaved level was written to ./"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("(not in " + vorn + ": "), std::string::npos) << output;
  EXPECT_TRUE(StateFiles().empty());
}

TEST_F(RescueTest, NoRescueWithoutAChangeOrOutsideTheEditor) {
  // Each round takes away one condition. The first watches a level without changes; the second has
  // a change but no longer watches. The order matters, since the change stays in the level once
  // made.
  for (bool watching : {true, false}) {
    SCOPED_TRACE(watching);
    if (!watching) {
      MoveThing(40);
      WatchEditedLevel(false);
    }
    testing::internal::CaptureStdout();
    EXPECT_THROW(FatalError("something broke"), FatalErrorThrown);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.find("Your unsaved level"), std::string::npos) << output;
    EXPECT_TRUE(StateFiles().empty());
  }
}

// An empty or relative XDG_STATE_HOME counts as unset, and with HOME unset too the result is an
// empty name.
TEST(RescueFolder, FollowsXdgStateHomeWhenAbsoluteElseHome) {
  struct Case {
    const char* state;  // nullptr: unset
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"/tmp/s", "/home/m", "/tmp/s/vorn"},
      {nullptr, "/home/m", "/home/m/.local/state/vorn"},
      {"", "/home/m", "/home/m/.local/state/vorn"},
      {"relative/s", "/home/m", "/home/m/.local/state/vorn"},  // relative ones are to be ignored
      {nullptr, nullptr, ""},
  };
  const char* home = getenv("HOME");
  // The value is copied because the setenv calls below may make the pointer from getenv invalid;
  // afterwards the pointer is only compared with nullptr.
  std::string savedHome = home != nullptr ? home : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    if (c.state != nullptr) setenv("XDG_STATE_HOME", c.state, 1); else unsetenv("XDG_STATE_HOME");
    if (c.home != nullptr) setenv("HOME", c.home, 1); else unsetenv("HOME");
    EXPECT_EQ(RescueFolder(), c.folder);
  }
  unsetenv("XDG_STATE_HOME");
  // If HOME was unset at the start nothing needs restoring, as the last case leaves it unset.
  if (home != nullptr) setenv("HOME", savedHome.c_str(), 1);
}

TEST(RescueFolder, TheStartUpLineNamesTheNewestFile) {
  TempFolder folder;
  setenv("XDG_STATE_HOME", folder.path.c_str(), 1);
  EXPECT_EQ(RescueFilesLine(), "") << "no folder";
  std::string first = NewRescueFileName("MAP01", "rescue");
  ASSERT_FALSE(first.empty());
  // The first file has to exist before the second name is asked for, since a name is only taken
  // once its file is there.
  WriteFileText(first, "PWAD");
  std::string second = NewRescueFileName("MAP01", "rescue");
  EXPECT_NE(second, first) << "a second file of the same second gets a number";
  WriteFileText(second, "PWAD");
  // A file of another kind must not count: the line below says 2, not 3. The two rescue files hold
  // just four bytes, so they are counted without being complete levels.
  WriteFileText(folder.path + "/vorn/notes.txt", "not a level");
  EXPECT_EQ(RescueFilesLine(), "2 unsaved levels were kept in " + folder.path +
                                   "/vorn; load the newest with -pw " + second);
  unsetenv("XDG_STATE_HOME");
}

}  // namespace
