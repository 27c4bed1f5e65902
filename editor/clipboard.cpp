// The clipboard's commands: the marked objects copied into a piece and written to the
// clipboard's file, cut from the level, and pieces pasted back at the pointer with their
// vertices merged where they land.
#include "editor/clipboard.h"

#include <string>
#include <vector>

#include "editor/editkeys.h"
#include "editor/piecefiles.h"
#include "frame/fatal.h"
#include "frame/printable.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "map/grid.h"
#include "map/lookup.h"
#include "ops/piece.h"
#include "ops/vertexmerge.h"
#include "ui/noticebox.h"
#include "wad/settings.h"
#include "wad/wad.h"

// Moves objects between the level and the clipboard. Copying builds a piece from the marked
// objects and writes it to the clipboard's file; if that fails, the piece is held in
// clipboardState instead. Pasting takes the held piece first and reads the file otherwise, and
// both ways end in PastePieceCommand. That function checks the piece, places it, merges its
// vertices and then selects the result, in this order, since merging changes which vertices are
// left to select.
ClipboardState clipboardState;

namespace {

// "4 Sectors", "1 Thing".
std::string Counted(int16_t mode, size_t count) {
  // Only a count of 1 takes the singular, so 0 reads as a plural.
  const ObjectKind& kind = ObjectKindOf(mode);
  return std::to_string(count) + " " + (count == 1 ? kind.name : kind.plural);
}

// How many objects of its own mode a piece holds.
size_t PieceObjects(const LevelPiece& piece) {
  // Records of other kinds in the piece are not counted, so a piece of Sectors is described by its
  // Sectors alone, whatever vertices come with it.
  const LevelData& r = piece.records;
  switch (piece.mode) {
    case OBJ_THINGS: return r.thingArray.size();
    case OBJ_LINEDEFS: return r.lineDefArray.size();
    case OBJ_VERTEXES: return r.vertexArray.size();
    case OBJ_SECTORS: return r.sectorArray.size();
    default: return 0;
  }
}

void Refuse(const std::string& heading, const std::string& why) {
  ErrorBeep();
  ShowLongNotice({heading, why}, 1);
}

// The pasted objects of the piece's mode become the selection, the highest at its head; the
// vertices that merged into the level's own are no longer among them.
void SelectPasted(EditorSession& session, int16_t mode, const PastedObjects& made) {
  ClearSelection(session.selection);
  int16_t first = 0, end = 0;
  switch (mode) {
    // Pasted objects sit at the end of their array: with firstThing 40 and 43 Things now in the
    // level, 40, 41 and 42 are selected.
    case OBJ_THINGS: first = made.firstThing, end = levelData.thingCount(); break;
    case OBJ_LINEDEFS: first = made.firstLineDef, end = levelData.lineDefCount(); break;
    case OBJ_VERTEXES: first = made.firstVertex, end = levelData.vertexCount(); break;
    case OBJ_SECTORS: first = made.firstSector, end = static_cast<int16_t>(made.firstSector + made.sectors); break;
    default: break;
  }
  for (int16_t n = first; n < end; ++n) SelectObject(session.selection, n);
  session.activeMode = mode;
  // When every pasted vertex has merged into an older one the range is empty, and no object is
  // current.
  session.currentObject = session.selection.empty() ? int16_t(-1) : session.selection.front();
  session.shownObject = -1;
  KeepNumbers(session);
}

}  // namespace

MarkList MarkedOrCurrent(const EditorSession& session) {
  // Works on a copy, so the session's selection stays as it is; the current object counts only
  // when nothing is marked, and with neither the list is empty.
  MarkList list = session.selection;
  if (list.empty() && session.currentObject >= 0) list.push_back(session.currentObject);
  return list;
}

std::string PieceSummary(const LevelPiece& piece) { return Counted(piece.mode, PieceObjects(piece)); }

void SetCommandNotice(EditorSession& session, const std::string& text) {
  // The session keeps a bare pointer, so the text has to outlive this call. The next notice
  // overwrites the same string, which is why the pointer is set again each time.
  static std::string shown;
  shown = text;
  session.notice = shown.c_str();
}

void ClipboardCopyCommand(EditorSession& session, bool cut) {
  MarkList list = MarkedOrCurrent(session);
  LevelPiece piece = CopyPiece(session.activeMode, list, wadSettings.gamedef);
  // Leaves before the file or the held piece is touched, so an earlier copy can still be pasted.
  if (PieceIsEmpty(piece)) {
    ErrorBeep();
    return;
  }
  std::string why;
  // Built before the piece may be moved into clipboardState below, as the summary reads its
  // records.
  const std::string done = std::string(cut ? "Cut " : "Copied ") + PieceSummary(piece);
  if (WritePieceFile(ClipboardFile(), piece, why)) {
    // Drops a piece held from an earlier failed write, which would otherwise be pasted in place of
    // the file just written.
    clipboardState = ClipboardState{};
    SetCommandNotice(session, done + " to the clipboard");
  } else {
    clipboardState.heldHere = true;
    clipboardState.piece = std::move(piece);
    ShowLongNotice({done + " to the clipboard of this run only:", "its file could not be written, as " + why + "."}, 1);
  }
  session.boxOpen = false;
  session.redraw = kRedrawFull;
  if (!cut) return;
  // Removal comes last, when the piece is already in the file or in memory, and uses the same list
  // that was copied. The marks and the current object are then cleared, as their numbers no longer
  // stand for the objects cut.
  RemoveCutObjects(session.activeMode, list);
  ClearSelection(session.selection);
  session.currentObject = -1;
  session.shownObject = -1;
}

void ClipboardPasteCommand(EditorSession& session, bool inPlace) {
  // A held piece is newer than whatever the file contains, because it is kept only when writing
  // that file failed.
  if (clipboardState.heldHere) {
    PastePieceCommand(session, clipboardState.piece, inPlace, "the clipboard");
    return;
  }
  LevelPiece piece;
  std::string why;
  const std::string file = ClipboardFile();
  if (!FileExists(file)) {
    Refuse("The clipboard is empty:", "nothing was copied yet (there is no file " + PrintableName(file) + ").");
    session.redraw = kRedrawFull;
    return;
  }
  if (!ReadPieceFile(file, piece, why)) {
    Refuse("The clipboard cannot be pasted:", "Its file " + PrintableName(file) + ": " + why + ".");
    session.redraw = kRedrawFull;
    return;
  }
  PastePieceCommand(session, piece, inPlace, "the clipboard");
}

bool PastePieceCommand(EditorSession& session, const LevelPiece& piece, bool inPlace, const std::string& what) {
  // Set before the checks, so the screen is also redrawn after a refusal has shown its box.
  session.redraw = kRedrawFull;
  const std::string heading = "Cannot paste " + what + ":";
  std::string why;
  if (!PieceFitsGame(piece.game, wadSettings.gamedef, why)) {
    Refuse(heading, "It holds objects of another game: " + why + ".");
    return false;
  }
  if (PieceIsEmpty(piece)) {
    Refuse(heading, "It holds no objects.");
    return false;
  }
  int32_t dx = 0, dy = 0;
  if (!inPlace) {
    const int16_t grid = session.gridStep;
    // Pointer and anchor are snapped separately, so the shift is a whole number of grid steps and
    // objects keep their place relative to the grid. If they snap to 104 and 32 on a grid of 8, dx
    // is 72, nine steps. In place, the shift stays 0.
    dx = int32_t(SnapToGrid(ScreenToMapX(screen.cursorX), grid)) - SnapToGrid(piece.anchorX, grid);
    dy = int32_t(SnapToGrid(ScreenToMapY(screen.cursorY), grid)) - SnapToGrid(piece.anchorY, grid);
  }
  session.boxOpen = false;
  PastedObjects made;
  if (!PastePiece(piece, dx, dy, made, why)) {
    Refuse(heading, "It holds " + PieceSummary(piece) + ", but " + why + ".");
    return false;
  }
  if (made.vertices > 0) {
    MarkList vertices;
    // Lists the new vertices from the highest number down, and must run before SelectPasted reads
    // the vertex count.
    for (int16_t v = made.firstVertex; v < levelData.vertexCount(); ++v) vertices.push_front(v);
    ResolveMovedVertices(vertices);
  }
  SelectPasted(session, piece.mode, made);
  // The summary counts what the piece held, so merged vertices are still included in the number.
  SetCommandNotice(session, "Pasted " + PieceSummary(piece) + " from " + what);
  return true;
}
