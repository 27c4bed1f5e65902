// The editing commands of the dispatcher: insert, delete, copy, turning Things, and the
// start and end of a drag, on the editor session and its selection.
#pragma once

#include "editor/session.h"

// Ins: LineDefs along two or more marked vertices (withShift closes the path), a Sector on
// the marked LineDefs, or else a new object of the mode at the pointer (on the grid) copying
// the current object. Afterwards the selection and the current object name what was made.
void InsertCommand(EditorSession& session, bool withShift);

// Del with a current object: deletes the marked objects, or the current one, after the
// question (none in Things mode or with `expert`); the current object is then none.
void DeleteCommand(EditorSession& session);

// O with a current object: copies the marked objects, or the current one, which stays marked;
// the copies are marked and follow the pointer until the drag ends.
void CopyCommand(EditorSession& session);

// "," (turn left 45 degrees) or "." (turn right) in Things mode: every marked Thing and the
// current one, each once.
void TurnThingsCommand(EditorSession& session, int character);

// The start of a drag: dragging on and the reference point of the move taken.
void StartDrag(EditorSession& session);

// The numbers in the selection and the current object are good for the level as it is now:
// the dispatcher's check for stale numbers must not forget them.
void KeepNumbers(EditorSession& session);

// After a drag (dragging already off): the moved vertices are merged and split where they
// landed on others; a full redraw when that found something.
void ResolveDraggedVertices(EditorSession& session);
