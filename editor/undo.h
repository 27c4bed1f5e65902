// The editor's undo store: whole-level states, one per command that changed the level,
// recorded by the command dispatcher and walked back and forth with Ctrl+Z and Ctrl+Y.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "level/level.h"

// The states of one editing run (tests reset it with StartUndo).
struct UndoStore {
  std::deque<LevelData> states;   // states[0] is the oldest kept; only records and bounds count
  std::deque<std::string> names;  // names[i] made states[i + 1] from states[i]
  size_t current = 0;             // the state the level is in
  long savedAt = 0;               // the state last saved or loaded, -1 when none is kept
  bool haveBuilt = false;         // builtShape holds the shape last built or loaded
  LevelData builtShape;
  std::string dragName;           // the name of the drag under way
  char notice[96] = {};           // the text of the last undo or redo
};

extern UndoStore undoStore;

// Forgets every step; the level as it is now becomes the first state (saved when
// levelChanged is clear, built when mapChanged is clear).
void StartUndo();
// After a command: when the level's records differ from the current state, they become a
// new step named `name` (the redo steps are dropped, then the oldest steps while the store
// holds more than `undomemory` MB); bounds that changed alone go into the current state.
// Then notes a save or a rebuild by the flags.
void RecordUndoStep(const std::string& name);
// Takes back the current step / does the next one again: the level, its bounds and both
// change flags as they belong to that state. Returns the notice ("Undo: move of 12
// vertices"), or nullptr (changing nothing) when there is no such step.
const char* UndoLastStep();
const char* RedoNextStep();
// The name of a step: "<what> of <count> <objects of mode>", or `what` alone for count 0.
std::string UndoStepName(const char* what, int16_t mode, size_t count);
// The bytes the store's states take.
size_t UndoStoreBytes();
