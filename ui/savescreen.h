// The editor's save on the screen: its message, the rebuild question, the rebuild screen
// with its beeps and the notice of a refused save, given to the saver as its callbacks.
#pragma once

#include <string>

#include "formats/save.h"
#include "ui/rebuildscreen.h"

// What the callbacks of one save draw with; it must outlive the save.
struct SaveScreen {
  RebuildScreen rebuild;
};

// The rebuild question, "Do you want to rebuild the NODES, SEGS, SSECTORS, REJECT and
// BLOCKMAP?"; true when the user agrees.
bool AskRebuildQuestion();

// SaveOptionsFromSettings with the callbacks that show the save on `saveScreen`; the rebuild
// is asked for unless the user is an expert.
SaveOptions ScreenSaveOptions(SaveScreen& saveScreen);

// Saves the level with ScreenSaveOptions, the pointer hidden for the whole save; `backup`
// and `replaced` as in SaveOptions.
SaveResult SaveOnScreen(const std::string& fileName, OutputFile* backup = nullptr, const WadFile* replaced = nullptr);

// SaveOnScreen's answer: whether the level was saved (a refused save showed its notice).
bool WriteLevelPwad(const std::string& fileName);
