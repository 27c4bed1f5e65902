// The editor's entry from the shell and its event loop: each cycle reads the mouse, keeps
// the object under the pointer current, redraws what needs it and hands one key, mouse
// button or menu choice to the command dispatcher.
#include "editor/editor.h"

#include <algorithm>

#include "dialogs/panel.h"
#include "editor/commands.h"
#include "editor/display.h"
#include "editor/drawing.h"
#include "editor/settings.h"
#include "formats/load.h"
#include "map/lookup.h"
#include "editor/menubar.h"
#include "editor/navigate.h"
#include "map/objects.h"
#include "editor/rescue.h"
#include "editor/testplay.h"
#include "editor/undo.h"
#include "frame/fatal.h"
#include "gamedef/levelnames.h"
#include "ui/levelchooser.h"
#include "level/level.h"
#include "level/store.h"
#include "level/texturenames.h"
#include "ui/dialogs.h"
#include "ui/settings.h"

namespace {

// A created level starts with this much room around the origin (map units).
constexpr int16_t kNewLevelBound = 4000;
// The zoom setting is the denominator of the starting scale, within these limits.
constexpr int16_t kMinZoomSetting = 1, kMaxZoomSetting = 20;
// The pointer finds objects within this many pixels.
constexpr int16_t kPointerReach = 4;
// A left press on these top rows is a click on the menu bar.
constexpr int16_t kMenuBarBottom = 15;
// The chirp when the current object changes (Hz, ms).
constexpr int kNewObjectTone = 50, kNewObjectToneMs = 10;

// Mouse button bits.
constexpr int16_t kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
// The keys that mouse buttons stand for.
constexpr KeyCode kMarkKey = 0x324d;   // "M"
constexpr KeyCode kDragKey = 0x2044;   // "D"
// The keys that the wheel stands for: a step away from the user zooms in, as "+" does.

// The pointer marks (keyboard cursor or ruler) as they were last drawn, so that they are
// erased exactly where they are.
struct Marks {
  bool drawn = false;
  bool ruler = false;
  int16_t x = 0, y = 0;
};
Marks marks;

// Where the pointer lookup last ran. Nothing it depends on changes without moving the pointer,
// handling a key or redrawing the map, so until one of these happens its answer stands and
// an idle loop does not search the level again in every cycle.
struct LookupMemo {
  bool valid = false;
  int16_t x = 0, y = 0;
};
LookupMemo lookupMemo;

bool MarksWanted(const EditorSession& session) { return screen.fakeCursor || session.rulerShown; }

void PlotMarksAt(int16_t x, int16_t y, bool ruler) {
  int16_t cursorX = screen.cursorX, cursorY = screen.cursorY;
  screen.cursorX = x;
  screen.cursorY = y;
  {
    HiddenPointer hidden;
    PlotCursorMarks(ruler);
  }
  screen.cursorX = cursorX;
  screen.cursorY = cursorY;
}

void EraseMarks() {
  if (!marks.drawn) return;
  PlotMarksAt(marks.x, marks.y, marks.ruler);
  marks.drawn = false;
}

void DrawMarks(const EditorSession& session) {
  if (marks.drawn || !MarksWanted(session)) return;
  marks = {true, session.rulerShown, screen.cursorX, screen.cursorY};
  PlotMarksAt(marks.x, marks.y, marks.ruler);
}

// What a new button state stands for, with swapbuttons off and on. The right button starts
// a drag, but not while one runs; every other state (all released, in particular) ends the
// drag or else closes the box.
struct ButtonCommandRow {
  int16_t buttons;
  KeyCode normal;
  KeyCode swapped;
};
const ButtonCommandRow kButtonCommands[] = {
    {kLeftButton, kMarkKey, KEY_ENTER},
    {kRightButton, kDragKey, kDragKey},
    {kLeftButton | kRightButton, KEY_ENTER, kMarkKey},
    {kMiddleButton, KEY_ENTER, kMarkKey},
};

// The key a change of the mouse buttons stands for (0 for none).
KeyCode ButtonCommand(const EditorSession& session, int16_t buttons) {
  for (const ButtonCommandRow& row : kButtonCommands) {
    if (row.buttons != buttons) continue;
    if (row.normal == kDragKey && session.dragging) return 0;
    return editorSettings.swapbuttons ? row.swapped : row.normal;
  }
  if (session.dragging) return kDragKey;
  if (session.boxOpen) return kMarkKey;
  return 0;
}

// The drag step: what is dragged is the selection when the current object is among it,
// otherwise the current object alone.
void DragStep(EditorSession& session) {
  int16_t current = session.currentObject;
  if (current < 0 || !IsMarked(session.selection, current)) {
    ClearSelection(session.selection);
  } else if (session.selection.front() != current) {
    UnSelectObject(session.selection, current);
    SelectObject(session.selection, current);
  }
  bool onlyForThisStep = false;
  if (session.selection.empty() && current >= 0) {
    SelectObject(session.selection, current);
    onlyForThisStep = true;
  }
  if (session.selection.empty()) {
    ErrorBeep();
    session.dragging = false;
    return;
  }
  if (MoveSelectionTo(session.activeMode, session.selection, ScreenToMapX(screen.cursorX),
                      ScreenToMapY(screen.cursorY), session.gridStep)) {
    session.redraw = kRedrawFull;
  }
  if (onlyForThisStep) ClearSelection(session.selection);
}

void LookUpCurrentObject(EditorSession& session) {
  session.shownObject = session.currentObject;
  if (WithShift(BiosShiftState())) {
    lookupMemo.valid = false;
    return;
  }
  if (lookupMemo.valid && lookupMemo.x == screen.cursorX && lookupMemo.y == screen.cursorY) return;
  lookupMemo = {true, screen.cursorX, screen.cursorY};
  int16_t found = FindObjectAt(session.activeMode, ScreenToMapX(int16_t(screen.cursorX - kPointerReach)),
                               ScreenToMapY(int16_t(screen.cursorY - kPointerReach)),
                               ScreenToMapX(int16_t(screen.cursorX + kPointerReach)),
                               ScreenToMapY(int16_t(screen.cursorY + kPointerReach)));
  if (found >= 0) session.currentObject = found;
}

void Redraw(EditorSession& session) {
  if (session.redraw == kRedrawNone && session.lastRedraw == kRedrawQuick) session.redraw = kRedrawFull;
  if (session.redraw == kRedrawNone) return;
  {
    HiddenPointer hidden;
    if (session.redraw == kRedrawFull) {
      DrawFullMap(session.activeMode, session.gridStep, session.gridVisible);
      if (uiSettings.infobar) DrawMarkCount(session.activeMode, session.selection.size());
      session.shownMarks = session.selection.size();
      HighlightMarked(session.activeMode, session.selection);
    } else {
      DrawMapQuick();
    }
  }
  DrawDrawingPath(session);
  marks.drawn = false;  // the picture under them is new
}

// A changed count of marked objects is shown at once: in the information bar's row by itself,
// on its tab (or when the tab goes) with the whole picture.
void MarkCountFeedback(EditorSession& session) {
  size_t marked = session.selection.size();
  if (!uiSettings.infobar || marked == session.shownMarks || session.redraw == kRedrawFull) return;
  if (MarkCountOnTab(session.activeMode, marked) || MarkCountOnTab(session.activeMode, session.shownMarks)) {
    session.redraw = kRedrawFull;
    return;
  }
  {
    HiddenPointer hidden;
    DrawMarkCount(session.activeMode, marked);
  }
  session.shownMarks = marked;
}

void CurrentObjectFeedback(EditorSession& session) {
  if (session.redraw != kRedrawFull && session.currentObject == session.shownObject && !session.infoPending) {
    return;
  }
  session.infoPending = false;
  HiddenPointer hidden;
  if (session.redraw == kRedrawNone && session.shownObject >= 0) {
    HighlightOne(session.activeMode, session.shownObject, YELLOW);
  }
  if (session.currentObject != session.shownObject) {
    PlayTone(kNewObjectTone, kNewObjectToneMs);
    session.shownObject = session.currentObject;
  }
  if (session.currentObject >= 0) HighlightOne(session.activeMode, session.currentObject, YELLOW);
  if (BiosKeyWaiting()) {
    session.infoPending = true;
  } else {
    ShowObjectPanel(session.activeMode, session.currentObject);
  }
}

void CoordinateReadout(EditorSession& session) {
  if (session.redraw != kRedrawFull && screen.cursorX == session.shownX && screen.cursorY == session.shownY) {
    return;
  }
  {
    HiddenPointer hidden;
    UseColor(DARKGRAY);
    FillBox(static_cast<int16_t>(screen.screenRight - 170), 5, static_cast<int16_t>(screen.screenRight - 50), 12);
    UseColor(BLUE);
    PrintAt(static_cast<int16_t>(screen.screenRight - 170), 5, "%d, %d", ScreenToMapX(screen.cursorX),
            ScreenToMapY(screen.cursorY));
  }
  session.shownX = screen.cursorX;
  session.shownY = screen.cursorY;
}

// Hands one key to the menu bar (with Alt; `barPress` when a press on its title opened it)
// and the dispatcher.
void HandleKey(EditorSession& session, KeyCode key, uint8_t shift, bool barPress) {
  lookupMemo.valid = false;
  // While drawing the menus wait, as they do for a click on the bar: the drawing beeps.
  if ((shift & kAltBit) && !session.drawing.active) {
    key = MenuBarCommand(session, key, barPress);
    session.redraw = kRedrawFull;
  }
  if (key == kAboutKey) {
    NotYetAvailable();
    session.redraw = kRedrawFull;
    key = 0;  // handled: it must not reach the dispatcher's beep
  }
  int character = CommandCharacter(key);
  EraseMarks();
  DispatchCommand(session, key, character, shift);
  DropStaleNumbers(session);
  if (!session.leaving) DrawMarks(session);
}

}  // namespace

void StartEditorSession(EditorSession& session, bool newLevel) {
  session = EditorSession{};
  marks = Marks{};
  lookupMemo = LookupMemo{};
  // Nothing of a created level's shape has been built yet, nor of a level read without
  // derived entries: its first save offers the rebuild.
  const bool unbuilt = levelData.levelEntry != kNoEntry && DerivedEntriesMissing(levelData.levelEntry);
  SetChangeFlags(levelData, false, newLevel || unbuilt);
  StartUndo();
  editorSettings.zoom = std::clamp(editorSettings.zoom, kMinZoomSetting, kMaxZoomSetting);
  screen.pixelsPerUnit = static_cast<float>(1.0 / editorSettings.zoom);
  CenterMapAt(static_cast<int16_t>((int32_t(levelData.boundMinX) + levelData.boundMaxX) / 2),
              static_cast<int16_t>((int32_t(levelData.boundMinY) + levelData.boundMaxY) / 2));
  if (screen.mousePresent) {
    UnclampPointer();
    WarpPointer(screen.cursorX, screen.cursorY);
    PointerOn();
    session.lastButtons = 0;
  } else {
    screen.fakeCursor = true;
  }
  DropStaleNumbers(session);
}

void EditorLoopCycle(EditorSession& session) {
  KeyCode key = 0;
  uint8_t shift = 0;
  bool news = false;
  bool barPress = false;
  PollEndSignal();
  WatchTestGame(session);
  if (FollowWindowSize()) {
    marks.drawn = false;  // the new screen starts empty
    session.redraw = kRedrawFull;
  }

  if (screen.mousePresent) {
    int16_t x = screen.cursorX, y = screen.cursorY, buttons = 0;
    EraseMarks();
    PollMouse(&screen.cursorX, &screen.cursorY, &buttons);
    DrawMarks(session);
    if (session.drawing.active) {
      // A drawing takes the buttons; the menu bar waits until it is done.
      if (buttons == kLeftButton && screen.cursorY <= kMenuBarBottom && session.lastButtons == 0) {
        ErrorBeep();
      } else if (buttons != session.lastButtons) {
        key = DrawingButtonKey(session, session.lastButtons, buttons);
        shift = BiosShiftState();
      }
    } else if (buttons == kLeftButton && screen.cursorY <= kMenuBarBottom) {
      key = MenuBarZoneKey(screen.cursorX);
      shift = kAltBit;
      barPress = true;
      if (key == 0) ErrorBeep();
    } else if (buttons != session.lastButtons) {
      key = ButtonCommand(session, buttons);
      shift = BiosShiftState();
    }
    news = buttons != session.lastButtons || x != screen.cursorX || y != screen.cursorY;
    session.lastButtons = buttons;
    if (key == 0) {
      if (int step = MouseWheelStep()) {
        key = step > 0 ? KEY_PAD_PLUS : KEY_PAD_MINUS;
        shift = 0;
      }
    }
  }

  if (session.drawing.active) {
    // The drawing's band shows where the pointer is; no object is current meanwhile.
  } else if (session.dragging) {
    DragStep(session);
  } else if (session.boxOpen) {
    DrawRubberBox(session);
  } else if (!session.infoPending) {
    LookUpCurrentObject(session);
  }

  MarkCountFeedback(session);
  Redraw(session);
  if (session.notice != nullptr) {
    HiddenPointer hidden;
    DrawNotice(session.notice);
    session.notice = nullptr;
  }
  if (!session.drawing.active) CurrentObjectFeedback(session);
  if (session.redraw != kRedrawNone) DrawMarks(session);
  CoordinateReadout(session);
  UpdateDrawingBand(session);
  session.lastRedraw = session.redraw;
  session.redraw = kRedrawNone;

  if (key != 0 || BiosKeyWaiting()) {
    if (key == 0) {
      key = BiosReadKey();
      shift = BiosShiftState();
    }
    news = true;
    EraseDrawingBand(session);
    HandleKey(session, key, shift, barPress);
    if (session.leaving) return;
    // A menu or a box may have read the mouse meanwhile: a release it took is no change to
    // come, and the next press must count as one.
    if (screen.mousePresent) session.lastButtons = int16_t(MouseButtonsLastPolled());
  }

  if (!(BiosShiftState() & kScrollLockBit)) EdgeScroll(session);
  if (session.redraw != kRedrawNone) lookupMemo.valid = false;  // the view moved
  // Nothing to do until the next event: let the processor rest.
  if (!news && session.redraw == kRedrawNone && !session.dragging && !session.boxOpen) {
    AutosaveWhenIdle();
    IdleWait();
  }
}

void EditorEventLoop(bool newLevel) {
  EditorSession session;
  StartEditorSession(session, newLevel);
  WatchEditedLevel(true);
  while (!session.leaving) EditorLoopCycle(session);
  WatchEditedLevel(false);
  EraseMarks();
  PointerOff();
}

void RunEditor(bool newLevel) {
  StartMoveStep();
  LoadWallTextureNames();
  LoadFlatNames();
  EnterGraphicsMode();
  StartMouse();
  if (currentLevelName.empty()) PickLevel();
  if (currentLevelName.empty()) {
    LeaveGraphicsMode();
  } else {
    WipeMapArea(0);
    ShowMessage(-1, -1, "Reading data for level %s...", currentLevelName.c_str());
    LoadLevel();
    if (newLevel) {
      FreeLevel();
      SetBounds(levelData, -kNewLevelBound, kNewLevelBound, -kNewLevelBound, kNewLevelBound);
    }
    ThingSearchOnNewLevel();
    WriteLog(": Editing %s...\n", currentLevelName.c_str());
    EditorEventLoop(newLevel);
    WriteLog(": Finished editing %s...\n", currentLevelName.c_str());
    LeaveGraphicsMode();
    FreeLevel();
    currentLevelName.clear();
  }
  FreeWallTextureNames();
  FreeFlatNames();
}
