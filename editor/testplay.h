// Testing the level in a game: F6 from the level's own start, Shift+F6 from the pointer.
// The game runs beside the editor as a child process, watched by the editor loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/session.h"

// A game that fails within this many seconds of its start failed at once: its exit status
// and its last lines of error output are shown in a dialog.
inline constexpr int kQuickFailureSeconds = 10;
// Lines of the game's error output that the dialog quotes.
inline constexpr int kQuotedErrorLines = 8;
// How long a game asked to end gets before it is ended for sure (milliseconds).
inline constexpr int kEndGraceMs = 2000;

// The test's program-wide state (tests reset it by assigning TestPlayState{}).
struct TestPlayState {
  int pid = -1;                  // the running game, -1 for none
  std::string name;              // how the game is named in the information bar
  std::string copyFile;          // the level it plays, removed when it ends
  std::string errorFile;         // its error output, removed when it ends
  int64_t startedAt = 0;         // when it started, in seconds of the clock below
  std::vector<std::string> gameFolders = {"/usr/games"};  // looked in after PATH
  int64_t (*clock)() = nullptr;  // seconds of a steady clock; nullptr: the system's
};
extern TestPlayState testPlay;

// F6 (fromPointer false) and Shift+F6: writes the test copy and starts the game on it,
// after asking whether to end a game of an earlier test that still runs. Refusals and
// failures (the pointer where the player cannot stand, F6 on a level without a Player 1
// start, no port, a level over the format's limits, a port that cannot be started) are told
// in a notice and start nothing. The level
// in the editor, its file and its change flags are never touched. Asks for a full redraw.
void TestLevelCommand(EditorSession& session, bool fromPointer);

// Called by the editor loop each cycle: once the game has ended, reaps it and removes its
// files; a failure within kQuickFailureSeconds shows its exit status and last lines of error
// output, a later one a short notice. Asks for a full redraw then.
void WatchTestGame(EditorSession& session);

// The name of the game that runs a test, "" when none runs.
const std::string& RunningTestGame();

// The folder of test copies: $XDG_RUNTIME_DIR/vorn when XDG_RUNTIME_DIR is an absolute
// path, else the "test" folder in the rescue folder; made with mode 0700 when missing. ""
// with the reason in `why` when it cannot be made or is not the user's own private folder.
std::string TestCopyFolder(std::string& why);

// When VORN ends: a game that has ended is reaped and this VORN's folder of test files goes
// with its files; a game that still runs keeps running, and its files stay until the next
// start of VORN finds this VORN gone.
void LeaveTestGame();

// Removes the test copies and error files that no running game of this or another VORN
// still uses (those of VORNs that have ended). Called at start-up and before each test.
void RemoveStaleTestFiles();
