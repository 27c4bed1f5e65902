// The state of one run of the editor loop, the view it shows (move step, zoom, scrolling,
// grid) and the view operations that the command dispatcher calls.
#pragma once

#include <cstdint>

#include "editor/drawstate.h"
#include "map/grid.h"
#include "map/selection.h"
#include "gamedef/types.h"
#include "platform/platform.h"
#include "ui/graphics.h"

struct View3D;

// Redraw requests of one loop cycle.
inline constexpr int16_t kRedrawNone = 0;
inline constexpr int16_t kRedrawQuick = 1;  // the plain picture, while the map scrolls
inline constexpr int16_t kRedrawFull = 2;

// The editor loop's own state: made when the loop starts, handed to every command by
// reference, gone when the loop returns.
struct EditorSession {
  int16_t activeMode = OBJ_THINGS;  // OBJ_THINGS, OBJ_LINEDEFS, OBJ_VERTEXES or OBJ_SECTORS
  int16_t currentObject = -1;       // the object under the pointer, -1 for none
  int16_t shownObject = -1;         // the current object as it was last highlighted
  int16_t redraw = kRedrawFull;     // this cycle's request
  int16_t lastRedraw = kRedrawNone; // the previous cycle's request
  bool infoPending = false;         // the panel was skipped because a key was waiting
  bool dragging = false;            // the selection follows the pointer
  bool boxOpen = false;             // a selection box is being stretched
  int16_t boxX = 0;                 // map point of the box's fixed corner
  int16_t boxY = 0;
  int16_t gridStep = 0;             // grid spacing in map units; 0: no grid, no snapping
  bool gridVisible = true;          // grid lines drawn when gridStep > 0
  MarkList selection;               // marked objects of activeMode
  bool rulerShown = false;
  int16_t shownX = 0;               // pointer at the last coordinate readout
  int16_t shownY = 0;
  int16_t lastButtons = 0;          // mouse buttons of the previous poll
  int16_t objectCounts[5] = {};     // Things, LineDefs, SideDefs, vertices, Sectors when last
                                    // looked at; a change clears the stale numbers
  size_t shownMarks = 0;            // the count of marked objects the information bar shows
  const char* notice = nullptr;     // a command's short notice, drawn after this cycle's redraw
  DrawingState drawing;             // the drawing under way (W, Shift+W), if any
  bool leaving = false;             // the quit test said yes: the loop ends after this cycle
  View3D* view3d = nullptr;         // the 3D view while it is open: its keys edit what it shows
};

// View state that outlives one loop: the pointer step of the cursor keys.
struct EditorView {
  int16_t moveStep = 10;  // pixels per cursor key, the base of edge scrolling
};

// The program-wide view state (tests reset it by assigning EditorView{}).
extern EditorView editorView;

// moveStep from the setting largescroll, limited to 1..100 like the zoom (the limited value
// is written back), so that the keyboard cursor can always leave the screen's edge.
void StartMoveStep();

// Map point under screen column sx / row sy (computed in 32 bits, kept in 16).
inline int16_t ScreenToMapX(int16_t sx) { return MapXOf(sx); }
inline int16_t ScreenToMapY(int16_t sy) { return MapYOf(sy); }

// Centres the view on map point (x, y), as far as the view limits allow, and puts the
// pointer position (cursorX, cursorY) at the screen centre; the mouse pointer itself is not
// warped.
void CenterMapAt(int16_t x, int16_t y);
// Keeps the map centre such that the centre plus or minus half a screen stays within
// -32768..32767 at the current zoom.
void ClampViewCentre();

// The zoom after one step in or out from `pixelsPerUnit` (no limit tested).
float ZoomedIn(float pixelsPerUnit);
float ZoomedOut(float pixelsPerUnit);
// Sets the zoom, keeping the map point under the pointer in place, then clamps the view.
void ZoomAroundPointer(float newPixelsPerUnit);

// The view operations of the dispatcher. Each returns false, changing nothing, when its
// condition fails (the dispatcher then goes on with its later tests and finally beeps).
bool MovePointerByKey(EditorSession& session, KeyCode scan);  // Up, Down, Left, Right
bool PageScroll(EditorSession& session, KeyCode scan);        // PgUp, PgDn, Home, End
bool ZoomIn(EditorSession& session);
bool ZoomOut(EditorSession& session);
void ZoomToDigit(EditorSession& session, int digit);  // '0'..'9'
void SwitchMoveStep();
void GridKey(EditorSession& session, int character, bool withShift);  // 'G', 'K', 'H'
void SwitchRuler(EditorSession& session);
void SwitchInfoBar(EditorSession& session);

// Scrolls the view when the pointer is at a screen edge (with a mouse: on it; without: in
// the 20-pixel border, pushing the keyboard cursor back); sets a quick redraw when it did.
void EdgeScroll(EditorSession& session);
// Draws the rubber box from (boxX, boxY) to the pointer's map point and erases it again.
void DrawRubberBox(const EditorSession& session);

// Whether either Shift bit is set in a shift state.
inline bool WithShift(uint8_t shift) { return (shift & kEitherShiftBits) != 0; }
