// Random editing sessions through the real loop: scripts of mouse moves, clicks, drags and
// keys old and new (marking, Ins, Del, drags, W and Shift+W, Ctrl+C/X/V, Ctrl+F, F8, the edit
// menus, the 3D view, undo and redo) on small levels and on Freedoom's MAP01. Between every
// two cycles no number is stale, the level is the undo store's current state and its change
// flags tell the truth; at the end, undo all gives back the level as loaded with both flags
// clear, and redo all the level as it was left. VORN_RANDOM_SESSIONS asks for more seeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "editor/settings.h"
#include "editor/undo.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "map/selection.h"
#include "tests/builder/levels.h"
#include "tests/editor/loop_fixture.h"
#include "tests/support/peers.h"
#include "ui/settings.h"

namespace {

// One session's script: actions drawn at random, then keys that leave whatever is open and
// the editor itself.
class ScriptMaker {
 public:
  // One seed draws one fixed run of choices, so a seed named in a failure message can be run
  // again.
  explicit ScriptMaker(uint32_t seed) : random_(seed) {}

  // Appends to `text_` and never clears it, so one ScriptMaker serves one script.
  std::string Make(int actions) {
    for (int i = 0; i < actions; ++i) Action();
    // Each round offers an Esc, which may close one layer or ask to leave, and a y to answer such
    // a question. RunSession stops reading once `leaving` is set, so the rounds left over do no
    // harm.
    for (int i = 0; i < 12; ++i) text_ += "key Esc\nidle 1\nkey y\nidle 1\n";
    return text_;
  }

 private:
  // Gives 0 to n - 1. `n` must be above zero, since the remainder by zero is undefined.
  int Below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
  // `N` comes from the array itself, so the index stays inside it. A name listed twice is drawn
  // twice as often: Ctrl+Z fills two of the four places in `kUndo`, so it comes up half the time.
  template <size_t N>
  const char* Pick(const char* const (&names)[N]) { return names[Below(N)]; }
  void Key(const std::string& name) { text_ += "key " + name + "\n"; }
  void Move() {
    // x runs from 0 to 639 and y from 18 to 383.
    text_ += "mouse " + std::to_string(Below(640)) + " " + std::to_string(18 + Below(366)) + "\nidle " +
             std::to_string(1 + Below(2)) + "\n";
  }
  void Click(const char* button) { text_ += std::string("press ") + button + "\nrelease " + button + "\nidle 1\n"; }
  void Number() {
    // Besides plain values the list has a negative number, the largest int16_t (32767) and 99999,
    // which an int16_t cannot hold.
    static const char* const kNumbers[] = {"0", "1", "8", "64", "255", "32767", "-5", "99999"};
    text_ += std::string("text \"") + Pick(kNumbers) + "\"\n";
  }
  // Keys for whatever a command opened: moves, choices, answers, numbers.
  void Answers(int most) {
    static const char* const kMoves[] = {"Down", "Up", "Down", "PgDn", "Home", "End", "Tab"};
    static const char* const kOthers[] = {"y", "n", "Esc", "1", "0", "5", "Backspace", "Enter"};
    // Draws 0 to `most` answers, so Answers(1) adds nothing half of the time.
    for (int n = Below(most + 1); n > 0; --n) {
      const int c = Below(10);
      // Of the ten values of `c`, four give a move, three Enter, two another key and one a number.
      if (c < 4) Key(Pick(kMoves));
      else if (c < 7) Key("Enter");
      else if (c < 9) Key(Pick(kOthers));
      else Number();
    }
  }
  void Drawing() {
    Key(Below(3) == 0 ? "Shift+W" : "W");
    static const char* const kDrawKeys[] = {"+", "-", "Tab", "Shift+W", "Backspace", "m"};
    // One to six steps, each a mouse move followed by a click in seven cases of ten, or else by a
    // drawing key.
    for (int n = 1 + Below(6); n > 0; --n) {
      Move();
      if (Below(10) < 7) Click("left");
      else Key(Pick(kDrawKeys));
    }
    static const char* const kEnds[] = {"Enter", "Enter", "e", "Esc"};
    Key(Pick(kEnds));
    Answers(1);
  }
  void View3D() {
    Key(Below(2) == 0 ? "F7" : "Shift+F7");
    static const char* const kKeys[] = {"w", "s", "a", "d", "Left", "e", "g", "PgUp", "PgDn", "+", "-",
                                        "U", "L", "Ctrl+Left", "Ctrl+Up", "C", "V", "Tab", "Ctrl+Z", "Ctrl+Y"};
    for (int n = 1 + Below(8); n > 0; --n) {
      const int c = Below(10);
      // Seven in ten steps are a view key, one opens something with Enter and closes it with Esc,
      // and two move the mouse.
      if (c < 7) Key(Pick(kKeys));
      else if (c < 8) Key("Enter"), Answers(3), Key("Esc");
      else text_ += "mouse " + std::to_string(200 + Below(240)) + " " + std::to_string(150 + Below(180)) + "\nidle 1\n";
    }
    Key(Below(2) == 0 ? "F7" : "Esc");
  }
  void Action() {
    static const char* const kModes[] = {"T", "L", "V", "S", "Tab", "Shift+Tab"};
    static const char* const kMarks[] = {"m", "c", "n", "p", "M"};
    static const char* const kUndo[] = {"Ctrl+Z", "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z"};
    static const char* const kView[] = {"+", "-", "1", "3", "8", "0", "g", "G", "K", "PgUp", "PgDn", "Home"};
    // The limits below are cumulative, so the weight of an action is the gap to the limit before
    // it: Drawing takes 70 to 75, six in a hundred. To add an action, shift the limits after it.
    // The comma operator runs its parts from left to right, so a Move() always comes before the
    // key that depends on it.
    const int c = Below(100);
    if (c < 10) Key(Pick(kModes));
    else if (c < 22) Move();
    else if (c < 28) Move(), Click("left");
    else if (c < 33) {
      // A drag: the right button stays down over one to three moves, so cycles run, and Problem is
      // asked, in the middle of it.
      Move();
      text_ += "press right\n";
      for (int n = 1 + Below(3); n > 0; --n) Move();
      text_ += "release right\nidle 1\n";
      Answers(1);
    } else if (c < 37) Key(Pick(kMarks));
    else if (c < 40) Key("M"), Move(), Key("M");
    else if (c < 44) Move(), Key(Below(2) == 0 ? "Ins" : "Shift+Ins"), Answers(1);
    else if (c < 47) Key("Del"), Key(Below(2) == 0 ? "y" : "n");
    else if (c < 49) Key("o"), Move(), Key("d"), Answers(1);
    else if (c < 51) Key("d"), Move(), Key(Below(2) == 0 ? "d" : "Esc"), Answers(1);
    else if (c < 53) Key(Below(2) == 0 ? "," : ".");
    else if (c < 56) Key("Enter"), Answers(4), Key("Esc");
    else if (c < 62) Key("F8"), Answers(4), Key(Below(2) == 0 ? "Esc" : "Enter");
    else if (c < 64) Key("F10"), Answers(3), Key("Esc"), Key("Esc");
    else if (c < 70) Key(Pick(kUndo));
    else if (c < 76) Drawing();
    else if (c < 79) Key(Below(2) == 0 ? "Ctrl+C" : "Ctrl+X"), Answers(1);
    else if (c < 83) Move(), Key(Below(3) == 0 ? "Ctrl+Shift+V" : "Ctrl+V"), Key(Below(3) == 0 ? "n" : "y");
    else if (c < 86) Key("Ctrl+F"), Answers(6), Key("Esc"), Key("Esc");
    else if (c < 89) View3D();
    else if (c < 95) Key(Pick(kView));
    else if (c < 97) text_ += std::string("wheel ") + (Below(2) == 0 ? "up" : "down") + "\n";
    else Key("T"), Move(), Key("Ins");
  }

  std::mt19937 random_;
  std::string text_;
};

int16_t CountOfMode(int16_t mode) {
  switch (mode) {
    // An unknown mode counts as 0 objects, so Problem then reports whatever is marked.
    case OBJ_THINGS: return levelData.thingCount();
    case OBJ_LINEDEFS: return levelData.lineDefCount();
    case OBJ_VERTEXES: return levelData.vertexCount();
    case OBJ_SECTORS: return levelData.sectorCount();
    default: return 0;
  }
}

template <typename T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
  // Compares raw bytes, which suits only plain records without pointers to owned data. The empty
  // check keeps memcmp from being handed the null pointer that data() may return for an empty
  // vector.
  return a.size() == b.size() && (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}
bool SameRecords(const LevelData& a, const LevelData& b) {
  return Same(a.thingArray, b.thingArray) && Same(a.lineDefArray, b.lineDefArray) &&
         Same(a.sideDefArray, b.sideDefArray) && Same(a.vertexArray, b.vertexArray) &&
         Same(a.sectorArray, b.sectorArray);
}
// Whether the nodes built for `built` still serve `level`: the same vertices, LineDef ends
// and sides, SideDef Sectors and number of Sectors.
bool SameBuiltShape(const LevelData& level, const LevelData& built) {
  // The sizes are compared first because the loops below index both levels with one counter.
  // Things, and the other fields of LineDefs, SideDefs and Sectors, may differ without counting as
  // a new shape.
  if (!Same(level.vertexArray, built.vertexArray) || level.lineDefArray.size() != built.lineDefArray.size() ||
      level.sideDefArray.size() != built.sideDefArray.size() || level.sectorArray.size() != built.sectorArray.size()) {
    return false;
  }
  for (size_t i = 0; i < level.lineDefArray.size(); ++i) {
    const LineDef &a = level.lineDefArray[i], &b = built.lineDefArray[i];
    if (a.startVertex != b.startVertex || a.endVertex != b.endVertex || a.firstSideDef != b.firstSideDef ||
        a.secondSideDef != b.secondSideDef) {
      return false;
    }
  }
  for (size_t i = 0; i < level.sideDefArray.size(); ++i) {
    if (level.sideDefArray[i].sector != built.sideDefArray[i].sector) return false;
  }
  return true;
}

struct RandomSessionTest : EditorLoopTest {
  // RunSeeds calls SetUp and TearDown on this same object, so one folder serves all the seeds of a
  // test.
  TempFolder folder;  // the clipboard and the prefabs go here
  // Empty means no problem so far. RunSeeds clears it before each session.
  std::string failure;

  void SetUp() override {
    EditorLoopTest::SetUp();
    setenv("XDG_STATE_HOME", (folder.path + "/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder.path + "/data").c_str(), 1);
    editorSettings.undomemory = 512;
  }

  // What is wrong between two cycles, "" when nothing.
  std::string Problem(const LevelData& loaded) const {
    const int16_t count = CountOfMode(session.activeMode);
    for (int16_t n : session.selection) {
      if (n < 0 || n >= count) return "marked object " + std::to_string(n) + " of " + std::to_string(count);
    }
    // A negative `currentObject` passes, and in a mode without objects it is the only value that
    // does.
    if (session.currentObject >= count) {
      return "current object " + std::to_string(session.currentObject) + " of " + std::to_string(count);
    }
    // In the middle of a drag or a drawing the level may be ahead of the store, so only the object
    // numbers are checked then. With no states there is nothing to index below.
    if (session.dragging || session.drawing.active || undoStore.states.empty()) return "";
    if (!SameRecords(levelData, undoStore.states[undoStore.current])) return "a change that undo did not record";
    // Checks one direction only: a clear flag on a changed level is an error, a set flag on an
    // equal level is not. Once `savedAt` is no longer 0, a clear flag need not mean the loaded
    // level, so the comparison is left out.
    if (!levelData.levelChanged && !SameRecords(levelData, loaded) && undoStore.savedAt == 0) {
      return "the level differs from the one loaded, but counts as unchanged";
    }
    if (!levelData.mapChanged && !SameBuiltShape(levelData, loaded)) {
      return "the map's shape differs from the one built, but counts as built";
    }
    return "";
  }

  // Runs one session from `script` on the level in the store; false when the script ran
  // dry inside a dialog (the cycle checks held up to there).
  bool RunSession(const std::string& script, const LevelData& loaded) {
    Script(script);
    Start();
    try {
      while (!session.leaving) {
        EditorLoopCycle(session);
        std::string problem = Problem(loaded);
        if (!problem.empty()) {
          failure = problem;
          // True means only that the script did not run dry; the caller must look at `failure` as
          // well.
          return true;
        }
      }
    } catch (const FatalErrorThrown& fatal) {
      // A script that ran dry is an accepted end and leaves `failure` empty; the text of another
      // fatal error becomes the failure.
      if (fatal.message.find("input script ended") == std::string::npos) failure = fatal.message;
      return false;
    }
    return true;
  }

  // Undo all and redo all from where the session left the level.
  void UndoAndRedoAll(const LevelData& loaded) {
    // The session may have ended with steps undone. Redoing them first makes `left` the newest
    // state, the one the last redo loop arrives at; otherwise the two would differ without any
    // error.
    while (RedoNextStep() != nullptr) {
    }
    const LevelData left = RecordsOf();
    const bool leftChanged = levelData.levelChanged, leftReshaped = levelData.mapChanged;
    while (UndoLastStep() != nullptr) {
    }
    if (!SameRecords(levelData, loaded)) failure = "undo all does not give back the level as loaded";
    else if (levelData.levelChanged || levelData.mapChanged) failure = "undo all leaves a change flag set";
    while (RedoNextStep() != nullptr) {
    }
    // The first failure found is kept, so a wrong undo is not hidden by the redo that follows it.
    if (failure.empty() && !SameRecords(levelData, left)) failure = "redo all does not give back the level as left";
    if (failure.empty() && (levelData.levelChanged != leftChanged || levelData.mapChanged != leftReshaped)) {
      failure = "redo all does not give back the change flags";
    }
  }

  static LevelData RecordsOf() {
    LevelData copy;
    CopyRecords(copy, levelData);
    return copy;
  }

  void RunSeeds(void (*make)(), uint32_t firstSeed, int sessions, int actions) {
    int finished = 0;
    for (int i = 0; i < sessions; ++i) {
      const uint32_t seed = firstSeed + static_cast<uint32_t>(i);
      // gtest has already called SetUp before the test body, so each round first ends that one and
      // then starts afresh. The last SetUp is matched by gtest's own TearDown.
      TearDown();
      SetUp();
      make();
      FitLevelBounds();
      // Taken after the level is made and before the first cycle: this copy is what Problem and
      // UndoAndRedoAll measure against.
      const LevelData loaded = RecordsOf();
      failure.clear();
      const bool ended = RunSession(ScriptMaker(seed).Make(actions), loaded);
      if (ended && failure.empty()) {
        UndoAndRedoAll(loaded);
        ++finished;
      }
      // Ends this RunSeeds at the first bad seed; a later RunSeeds call in the same test still
      // runs.
      ASSERT_EQ(failure, "") << "seed " << seed;
    }
    // Guards against scripts that mostly run dry and so skip the undo and redo check. The division
    // drops the rest: 20 sessions need at least 7 finished ones.
    EXPECT_GT(finished, sessions / 3) << "most sessions end in the editor";
  }
};

int Sessions(int fallback) {
  const char* more = getenv("VORN_RANDOM_SESSIONS");
  // Unset, not a number, zero or negative all give `fallback`. A positive value replaces the count
  // of every RunSeeds call.
  return more != nullptr && atoi(more) > 0 ? atoi(more) : fallback;
}

void MakeRoomsAndThings() {
  MakeRoomMaze(3, 2, 7);
  AppendThing(levelData, Thing{32, 32, 90, 1, 7});
  AppendThing(levelData, Thing{96, 32, 0, 3001, 7});
}

TEST_F(RandomSessionTest, SmallLevels) {
  // The first seeds lie far apart, so with the default counts the seed in a message also tells
  // which level it ran on.
  RunSeeds(MakeRoomsAndThings, 1, Sessions(30), 120);
  RunSeeds(MakeRoomWithThing, 1000, Sessions(20), 120);
}

TEST_F(RandomSessionTest, FreedoomMap01) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  // RunSeeds takes a plain function pointer, to which a lambda with captures does not convert. A
  // static local can be used without a capture.
  static std::string path;
  path = wad;
  RunSeeds([] { ASSERT_TRUE(ReadWadLevel(path, "MAP01")); }, 2000, Sessions(15), 150);
}

}  // namespace
