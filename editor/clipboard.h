// Copy and paste between levels and runs: Ctrl+C and Ctrl+X put the marked objects into the
// clipboard's file, Ctrl+V pastes them at the pointer (Ctrl+Shift+V where they were), in
// this level or any other of the same game, in this run or a later one.
#pragma once

#include <string>

#include "editor/session.h"
#include "formats/piecewad.h"

// The clipboard of this run, for when its file cannot be written (tests reset it by
// assigning ClipboardState{}).
struct ClipboardState {
  bool heldHere = false;  // `piece` is newer than the file, which could not be written
  LevelPiece piece;
};
extern ClipboardState clipboardState;

// The commands expect no drag under way (the dispatcher ends it first).

// Ctrl+C (cut false) and Ctrl+X (cut true): the marked objects, or the current one, go to the
// clipboard with what they need; a cut then deletes them. A short notice says what was
// copied; with nothing to copy, ErrorBeep.
void ClipboardCopyCommand(EditorSession& session, bool cut);

// Ctrl+V (inPlace false) and Ctrl+Shift+V: pastes the clipboard, its anchor at the pointer
// on the grid or where it was copied from, merging its vertices where they land as a drag's
// end does; the pasted objects become the selection of the clipboard's edit mode. A
// clipboard that is missing, damaged, of another game or too large for the level is refused
// with a notice, and the level stays exactly as it was.
void ClipboardPasteCommand(EditorSession& session, bool inPlace);

// Pastes `piece` as Ctrl+V does (`what` names it in notices: "the clipboard", "the prefab
// DOOR64"). False after the notice of a refusal.
bool PastePieceCommand(EditorSession& session, const LevelPiece& piece, bool inPlace, const std::string& what);

// The objects a piece is taken from: the marked ones, or the current one when none is marked.
MarkList MarkedOrCurrent(const EditorSession& session);

// What a piece holds, by the objects of its mode: "4 Sectors", "1 Thing".
std::string PieceSummary(const LevelPiece& piece);

// The short notice of a command, kept until the next full redraw.
void SetCommandNotice(EditorSession& session, const std::string& text);
