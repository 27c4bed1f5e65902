// The editor's commands: one ordered table of key tests, walked by DispatchCommand, which
// is the one place every command of the editor passes.
#pragma once

#include <cstdint>

#include "editor/session.h"

// The character of a key as the dispatcher sees it: the low byte when it is printable
// (32..126), letters turned to upper case; 0 for every other key.
int CommandCharacter(KeyCode key);

// Carries out the first command of the table that takes (key, character, shift) on the
// session; a key no command takes sounds ErrorBeep, key 0 does nothing. Sets
// session.leaving when the user leaves the editor.
void DispatchCommand(EditorSession& session, KeyCode key, int character, uint8_t shift);

// The quit test: leaves at once when nothing is unsaved, otherwise asks first; a refusal
// asks for a full redraw.
void QuitTest(EditorSession& session);

// Forgets the selection and the current and shown object numbers when the level's object
// counts differ from those the session saw last (after anything that adds or removes
// objects), so that no stale number is used; then remembers the counts.
void DropStaleNumbers(EditorSession& session);

// Ends a drag as "D" does (also for Esc and the right button's release).
void EndDrag(EditorSession& session);

// The short notice of a command that is not in this version yet ("<what>: not in this
// version yet."): the loop draws it at the top of the map area after its next redraw, and
// it stays until a full redraw; no beep, no key awaited.
void NotThereYet(EditorSession& session, const char* what);
// Draws a notice text, as it stands, in its box under the menu bar.
void DrawNotice(const char* text);
// The operations menu at (x, y) (-1: centred) for the edit mode and the selection (or the
// current object alone when nothing is marked); numbers the operation made stale are
// dropped, the current object is forgotten. Asks for a full redraw.
void OperationsCommand(EditorSession& session, int16_t x, int16_t y);
// The standard-object menu at (x, y) (-1: centred) for the pointer's map point; a shape
// inserted becomes the selection of LineDefs mode. Asks for a full redraw.
void StandardObjectsCommand(EditorSession& session, int16_t x, int16_t y);
