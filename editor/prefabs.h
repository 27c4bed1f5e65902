// Prefabs: pieces of levels kept under a name in the prefabs' folder, saved from the marked
// objects (Ctrl+Shift+P) and inserted at the pointer from a chooser that shows a small
// picture of each, drawn as the map is (Ctrl+P).
#pragma once

#include <string>

#include "editor/session.h"
#include "formats/piecewad.h"

// Ctrl+Shift+P: asks for a name and saves the marked objects (or the current one), with what
// they need as Ctrl+C takes them, as that prefab; asks before replacing one of that name.
// A notice says where it went, or why it could not be written.
void SavePrefabCommand(EditorSession& session);

// Ctrl+P: the prefab chooser. Enter (or a click) inserts the prefab chosen at the pointer as
// Ctrl+V pastes; Ins saves the marked objects as a new prefab, Del deletes the prefab
// highlighted (after a question), Esc leaves. A damaged prefab, or one of another game, is
// shown as such and cannot be inserted.
void PrefabChooserCommand(EditorSession& session);

// The picture of a piece in the box (x1, y1)..(x2, y2): its LineDefs in the colours the map
// gives them in the piece's mode, its vertices in Vertices mode, its Things as the map shows
// them, scaled to fit and centred.
void DrawPiecePicture(const LevelPiece& piece, int x1, int y1, int x2, int y2);
