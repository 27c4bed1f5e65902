// The dispatcher's editing commands: they turn the session's selection and current object
// into calls of the object primitives, the constructions and the vertex clean-up.
#include "editor/editkeys.h"

#include <cstring>
#include <vector>

#include "dialogs/askobject.h"
#include "map/construct.h"
#include "map/lookup.h"
#include "map/objects.h"
#include "frame/fatal.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "ops/vertexmerge.h"
#include "ui/dialogs.h"
#include "ui/settings.h"

namespace {

// The turn of "," and of "." (degrees).
constexpr int16_t kTurnLeft = 45;
// A right turn is written as 315 rather than -45 so that the sum in TurnThingsCommand stays
// positive: 0 + 315 gives 315, where 0 - 45 would leave a negative angle, since % keeps the sign.
constexpr int16_t kTurnRight = 315;

void ResetModes(EditorSession& session) {
  session.dragging = false;
  session.boxOpen = false;
}

int16_t PointerMapX() { return ScreenToMapX(screen.cursorX); }
int16_t PointerMapY() { return ScreenToMapY(screen.cursorY); }

void InsertAtPointer(EditorSession& session) {
  ClearSelection(session.selection);
  // A LineDef needs two different vertices: with fewer the vertex prompt could only be left.
  if (session.activeMode == OBJ_LINEDEFS && levelData.vertexCount() < 2) {
    ErrorBeep();
    return;
  }
  int16_t x = SnapToGrid(PointerMapX(), session.gridStep);
  int16_t y = SnapToGrid(PointerMapY(), session.gridStep);
  // The current object serves as the pattern for the new one. A negative result leaves it current,
  // though the selection is already cleared.
  int16_t made = AddObject(session.activeMode, session.currentObject, x, y);
  if (made < 0) return;
  session.currentObject = made;
  KeepNumbers(session);
  if (session.activeMode == OBJ_LINEDEFS) {
    // The prompt fills in a copy, so the level's LineDef gets its vertices only through SetLineDef
    // once the answer is yes. Otherwise the LineDef just added is removed again, and the counts
    // are taken a second time because the removal changed them.
    LineDef line = levelData.lineDefArray[made];
    session.redraw = kRedrawFull;
    if (AskVertexPair(-1, -1, "Choose the two vertices for the new LineDef", &line.startVertex, &line.endVertex)) {
      SetLineDef(levelData, made, line);
    } else {
      RemoveObject(OBJ_LINEDEFS, made);
      session.currentObject = -1;
    }
    KeepNumbers(session);
  } else if (session.activeMode == OBJ_VERTEXES) {
    // ResolveMovedVertices works on a list of marks, so the new vertex is marked just for this
    // call. If it merges, the count falls, say from 11 to 10, while the counts kept above still
    // say 11; that difference is what exposes the stale number.
    SelectObject(session.selection, made);
    int16_t vertices = levelData.vertexCount();
    ResolveMovedVertices(session.selection);
    ClearSelection(session.selection);
    // Merged into a vertex that was there: the new number is gone, the stale check clears it.
    if (levelData.vertexCount() == vertices) KeepNumbers(session);
  }
}

}  // namespace

void KeepNumbers(EditorSession& session) {
  // The order is Things, LineDefs, SideDefs, vertices, Sectors. The memcpy takes the size of this
  // array, so objectCounts must have room for five int16_t.
  const int16_t counts[5] = {levelData.thingCount(), levelData.lineDefCount(), levelData.sideDefCount(),
                             levelData.vertexCount(), levelData.sectorCount()};
  memcpy(session.objectCounts, counts, sizeof counts);
}

void InsertCommand(EditorSession& session, bool withShift) {
  // A single marked vertex is not enough for a LineDef and falls through to InsertAtPointer, which
  // drops the mark.
  if (session.activeMode == OBJ_VERTEXES && session.selection.size() >= 2) {
    int16_t last = MakeLineDefsAlongVertices(session.selection, withShift);
    if (last >= 0) {
      // Mode and current object change together, because the number returned is a LineDef's and
      // would name some vertex in the old mode. A negative result leaves both alone.
      session.activeMode = OBJ_LINEDEFS;
      session.currentObject = last;
      KeepNumbers(session);
    }
  } else if (session.activeMode == OBJ_LINEDEFS && !session.selection.empty()) {
    int16_t sector = MakeSectorOnLineDefs(session.selection);
    if (sector >= 0) {
      session.activeMode = OBJ_SECTORS;
      session.currentObject = sector;
      KeepNumbers(session);
    }
  } else {
    InsertAtPointer(session);
  }
  session.shownObject = -1;
  ResetModes(session);
  session.redraw = kRedrawFull;
}

void DeleteCommand(EditorSession& session) {
  if (session.activeMode != OBJ_THINGS && !uiSettings.expert) {
    bool one = session.selection.empty();
    bool yes = one ? AskConfirm(-1, -1, "Do you really want to delete this object?",
                                "This will also delete the objects bound to it.")
                   : AskConfirm(-1, -1, "Do you really want to delete these objects?",
                                "This will also delete the objects bound to them.");
    // A refusal still ends a drag or box, but keeps the marks and the current object.
    if (!yes) {
      ResetModes(session);
      session.redraw = kRedrawFull;
      return;
    }
  }
  // Marks win over the current object: when there are any, an unmarked current object is not
  // deleted, yet it stops being current.
  if (session.selection.empty()) {
    RemoveObject(session.activeMode, session.currentObject);
  } else {
    RemoveObjects(session.activeMode, session.selection);
  }
  session.currentObject = -1;
  ResetModes(session);
  session.redraw = kRedrawFull;
}

void CopyCommand(EditorSession& session) {
  if (session.selection.empty()) SelectObject(session.selection, session.currentObject);
  // The highest object number before copying; if it is the same afterwards, nothing was added.
  const int16_t before = LastObjectNumber(session.activeMode);
  DuplicateObjects(session.activeMode, session.selection);
  session.boxOpen = false;
  session.redraw = kRedrawFull;
  // Nothing copied (the copies would not fit): the originals must not start to follow the
  // pointer as if they were the copies.
  if (LastObjectNumber(session.activeMode) == before) {
    session.dragging = false;
    return;
  }
  session.currentObject = session.selection.front();
  KeepNumbers(session);
  // This comes last because StartDrag takes its reference point from the current object, which
  // must already be a copy.
  StartDrag(session);
}

void TurnThingsCommand(EditorSession& session, int character) {
  // Any character but the comma turns right.
  const int16_t delta = character == ',' ? kTurnLeft : kTurnRight;
  std::vector<int16_t> things;
  for (int16_t n : session.selection) {
    if (n != session.currentObject) things.push_back(n);
  }
  if (session.currentObject >= 0) things.push_back(session.currentObject);
  // One flag per Thing, so a number marked twice turns once. The range test below must stay ahead
  // of the flag lookup, which would otherwise index outside the vector.
  std::vector<bool> turned(levelData.thingCount(), false);
  for (int16_t n : things) {
    if (n < 0 || n >= levelData.thingCount() || turned[n]) continue;
    turned[n] = true;
    Thing thing = levelData.thingArray[n];
    // The remainder wraps past a full turn: 350 + 45 = 395 becomes 35, and 30 + 315 = 345 stays.
    thing.angle = static_cast<int16_t>((thing.angle + delta) % 360);
    SetThing(levelData, n, thing);
    MarkLevelChanged(levelData);
  }
  session.redraw = kRedrawFull;
}

void StartDrag(EditorSession& session) {
  session.dragging = true;
  session.boxOpen = false;
  // With an empty list there is nothing to move, so the call only sets the reference point. Things
  // and vertices use the current object's own position with step 0, which keeps an off-grid place
  // exact; the other modes start from the pointer on the grid.
  const MarkList none;
  int16_t n = session.currentObject;
  if (session.activeMode == OBJ_THINGS && n >= 0 && n < levelData.thingCount()) {
    MoveSelectionTo(OBJ_THINGS, none, levelData.thingArray[n].x, levelData.thingArray[n].y, 0);
  } else if (session.activeMode == OBJ_VERTEXES && ValidVertex(n)) {
    MoveSelectionTo(OBJ_VERTEXES, none, levelData.vertexArray[n].x, levelData.vertexArray[n].y, 0);
  } else {
    MoveSelectionTo(session.activeMode, none, PointerMapX(), PointerMapY(), session.gridStep);
  }
}

void ResolveDraggedVertices(EditorSession& session) {
  bool found = false;
  if (session.activeMode == OBJ_VERTEXES) {
    // With nothing marked, the current vertex is marked for the length of the call and unmarked
    // again.
    if (session.selection.empty() && ValidVertex(session.currentObject)) {
      SelectObject(session.selection, session.currentObject);
      found = ResolveMovedVertices(session.selection);
      ClearSelection(session.selection);
    } else {
      found = ResolveMovedVertices(session.selection);
    }
  } else if (session.activeMode == OBJ_LINEDEFS) {
    // Working on a copy keeps the current LineDef from becoming marked when it is added.
    MarkList lines = session.selection;
    if (lines.empty() && session.currentObject >= 0) lines.push_back(session.currentObject);
    // Joined LineDefs share vertices, so each is listed once: 3-7 and 7-9 give 3, 7, 9.
    // ValidVertex is tested first because it guards the index into this vector.
    std::vector<bool> seen(levelData.vertexCount(), false);
    MarkList vertices;
    for (int16_t i : lines) {
      if (i < 0 || i >= levelData.lineDefCount()) continue;
      for (int16_t v : {levelData.lineDefArray[i].startVertex, levelData.lineDefArray[i].endVertex}) {
        if (ValidVertex(v) && !seen[v]) {
          seen[v] = true;
          vertices.push_back(v);
        }
      }
    }
    found = ResolveMovedVertices(vertices);
  }
  if (found) session.redraw = kRedrawFull;
}
