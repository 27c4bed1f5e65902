// Keeping a mapper's unsaved level: the rescue file written when VORN ends abruptly (a fatal
// error or SIGTERM, SIGHUP, SIGINT) and the autosave file written while the user is idle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The watch's program-wide state (tests reset it by assigning RescueState{}).
struct RescueState {
  bool watching = false;         // the editor holds a level that a rescue would write
  std::string autosaveFile;      // the last autosave of this level, "" for none
  int64_t changesSeenAt = -1;    // when the running autosave wait began, -1 while unchanged
  bool rescueWritten = false;    // the rescue ran: it runs once per process
  int64_t (*clock)() = nullptr;  // seconds of a steady clock; nullptr: the system's
};
extern RescueState rescueState;

// The folder of rescue and autosave files: $XDG_STATE_HOME/vorn when that is an absolute
// path, else $HOME/.local/state/vorn; "" when neither can be told.
std::string RescueFolder();
// The clipboard's file, kept in the same folder; RescueFiles passes over it.
inline constexpr const char* kClipboardFileName = "clipboard.wad";

// True for the characters a name keeps as a part of a file name: letters, digits, '-' and '_'.
bool PlainNameCharacter(char c);
// The level's name as a part of a file name: the plain characters kept, any other
// character as '_'; "LEVEL" for an empty name.
std::string LevelFileNamePart(const std::string& levelName);

// A new file name in RescueFolder (the folder made when missing): the level's name, `kind`
// ("rescue" or "autosave") and the local time, "MAP01-rescue-20261225-101500.wad", with "-2",
// "-3".. before ".wad" when that name exists. "" when the folder cannot be made.
std::string NewRescueFileName(const std::string& levelName, const char* kind);
// The same in `folder`.
std::string NewRescueFileNameIn(const std::string& folder, const std::string& levelName, const char* kind);
// Where a rescue file is tried, in turn: RescueFolder (when it can be told), the folder of
// the file the level was read from (the current folder for a new level), /tmp.
std::vector<std::string> RescuePlaces();

// Writes the level in the store to `fileName` as a patch WAD without a rebuild, a question
// or a screen, leaving the change flags as they were. On failure returns false with the
// reason in `why`; nothing is ended and the target is untouched.
bool WriteLevelCopy(const std::string& fileName, std::string& why);

// The editor took a level (true) or let it go (false). Taking it installs the SIGTERM,
// SIGHUP and SIGINT handlers; letting it go puts the earlier ones back and removes the
// level's autosave file (the user left cleanly).
void WatchEditedLevel(bool watching);

// Called by the editor loop each cycle: after one of the three signals it ends VORN
// through FatalError (which writes the rescue file when there are unsaved changes).
void PollEndSignal();

// Called by the editor loop when idle: writes the autosave file when the level has had
// unsaved changes for `autosave` minutes since the last autosave (0: never), and removes the
// autosave file once the level holds no unsaved change (it was saved).
void AutosaveWhenIdle();

// FatalError's rescue: when the editor holds unsaved changes, writes them to a rescue file in
// the first of RescuePlaces that takes it and returns the line telling where ("Your unsaved
// level was written to ...", with the places that failed and why) or why not anywhere; ""
// when there is nothing to rescue. Installed by WatchEditedLevel.
std::string RescueUnsavedLevel();

// The files in RescueFolder ending in ".wad", but the clipboard, newest first.
std::vector<std::string> RescueFiles();
// The start-up line when rescue or autosave files exist ("" when none): how many, where,
// and the -pw argument that loads the newest.
std::string RescueFilesLine();
