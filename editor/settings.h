// The settings of the editor, each bound to its option.
#pragma once

#include <cstdint>
#include <string>

// The editor: its first view, the mouse, keys, selection, autosave, undo and tests in a game.
struct EditorSettings {
  int16_t zoom = 8;          // the first scale, 1/zoom
  int16_t swapbuttons = 0;   // the mouse buttons swapped
  int16_t qisquit = 0;       // Q quits instead of saving
  int16_t addselbox = 0;     // the selection box adds to the selection
  int16_t largescroll = 10;  // the large scroll step
  int16_t select0 = 1;       // object 0 is current at the start
  int16_t thingangle = 0;    // the Things show their angle
  int16_t autosave = 5;      // minutes between autosaves of unsaved changes; 0: none
  int16_t undomemory = 64;   // MB kept for the editor's undo steps
  std::string testport;      // the game's command line for F6; "": the first port found
  int16_t testskill = 3;     // the skill a test starts at, 1..5
  std::string testargs;      // further arguments of every test, as a command line
};
inline EditorSettings editorSettings;
// editorSettings back to its defaults (for tests).
inline void ResetEditorSettings() { editorSettings = EditorSettings(); }
// Binds the options of these settings to editorSettings (apart, so that a program reading no
// options links no option reader).
void BindEditorSettings();
