// The map editor's entry and its event loop.
#pragma once

#include "editor/session.h"

// Runs the editor on currentLevelName (the user picks a level when it is empty; an empty
// level of that name when `newLevel`) and returns to the shell in text mode, with
// currentLevelName empty and no level in the store. A level the master directory lacks is
// fatal ("level data not found").
void RunEditor(bool newLevel);

// Runs the editor loop on the loaded level until the user leaves; the change flags are
// cleared on entry unless `newLevel`, which starts with mapChanged set (nothing of its
// shape has been built yet).
void EditorEventLoop(bool newLevel = false);

// One cycle of the loop on `session` (exposed for tests that drive the loop step by step).
void EditorLoopCycle(EditorSession& session);
// The loop's start: the change flags, the zoom from the setting, the view centred on the
// map, the pointer.
void StartEditorSession(EditorSession& session, bool newLevel);
