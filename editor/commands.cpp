// The editor's command table: every key, mouse button and menu choice passes here, tested
// against the entries in a fixed order; the first entry that takes the key runs.
#include "editor/commands.h"

#include <cstring>

#include "dialogs/askobject.h"
#include "dialogs/editmenus.h"
#include "dialogs/preferences.h"
#include "dialogs/typepickers.h"
#include "editor/checkmenu.h"
#include "editor/clipboard.h"
#include "editor/display.h"
#include "editor/drawing.h"
#include "editor/editkeys.h"
#include "editor/finddialog.h"
#include "editor/prefabs.h"
#include "editor/helpscreen.h"
#include "editor/navigate.h"
#include "editor/savelevel.h"
#include "editor/settings.h"
#include "editor/testplay.h"
#include "editor/undo.h"
#include "editor/view3d.h"
#include "frame/fatal.h"
#include "level/level.h"
#include "map/lookup.h"
#include "ops/opsmenu.h"
#include "ops/shapes.h"
#include "ui/dialogs.h"

namespace {

// What the dispatcher tests: the key code, its character and the shift state with it.
struct KeyInput {
  KeyCode key;
  // The letter tests below compare with capitals only, which is the form CommandCharacter gives.
  int character;
  uint8_t shift;

  // A key code holds a scan code and a character: Tab, 0x0f09, has 0x09 as its character. Scan is
  // used for keys without a character of their own, such as the arrows, and Low for Tab, Esc and
  // Enter.
  KeyCode Scan() const { return ScanOf(key); }
  int Low() const { return CharOf(key); }
  bool Is(int c) const { return character == c; }
};

// How one key of a command's row is compared with the key pressed.
enum class Match : uint8_t {
  kNone,        // no key: the row's keys end here
  kCode,        // the whole key code
  kUnshifted,   // the whole key code, with Shift up
  kShifted,     // the whole key code, with Shift down
  kScan,        // the scan code alone, whatever the character byte
  kControl,     // the character byte of the code: Esc, Tab, Enter
  kCharacters,  // the command character (letters in upper case) is one of a list
  kDigit,       // the command character is a digit
  kAny,         // any key at all
};

struct Key {
  Match match = Match::kNone;
  KeyCode code = 0;                  // kCode, kUnshifted, kShifted, kScan; kControl: the byte
  const char* characters = nullptr;  // kCharacters
};

constexpr Key Code(KeyCode code) { return {Match::kCode, code}; }
constexpr Key Unshifted(KeyCode code) { return {Match::kUnshifted, code}; }
constexpr Key Shifted(KeyCode code) { return {Match::kShifted, code}; }
constexpr Key Scan(KeyCode scan) { return {Match::kScan, scan}; }
constexpr Key Control(int character) { return {Match::kControl, static_cast<KeyCode>(character)}; }
constexpr Key Characters(const char* list) { return {Match::kCharacters, 0, list}; }
constexpr Key Digit() { return {Match::kDigit}; }
constexpr Key AnyKey() { return {Match::kAny}; }

bool Takes(const Key& key, const KeyInput& in) {
  switch (key.match) {
    case Match::kNone: return false;
    case Match::kCode: return in.key == key.code;
    case Match::kUnshifted: return in.key == key.code && !WithShift(in.shift);
    case Match::kShifted: return in.key == key.code && WithShift(in.shift);
    case Match::kScan: return in.Scan() == key.code;
    case Match::kControl: return in.Low() == key.code;
    case Match::kCharacters: return in.character != 0 && strchr(key.characters, in.character) != nullptr;
    case Match::kDigit: return in.character >= '0' && in.character <= '9';
    case Match::kAny: return in.key != 0;
  }
  return false;
}

constexpr int kKeysPerCommand = 4;

// One command: the keys it answers to (any of them), and the command, which returns false
// when its condition fails so that the later rows are tried; then how an undo step it makes
// is named, and whether the name counts the objects it worked on.
struct Command {
  Key keys[kKeysPerCommand];
  bool (*run)(EditorSession& session, const KeyInput& input);
  const char* what = nullptr;
  bool counted = false;

  bool TakesKey(const KeyInput& in) const {
    for (const Key& key : keys) {
      if (Takes(key, in)) return true;
    }
    return false;
  }
};

// The pitch and length of the marking chirp (Hz, ms).
constexpr int kMarkTone = 440;
constexpr int kMarkToneMs = 10;

const char* const kQuitQuestion = "You have unsaved changes.  Do you really want to quit?";

// Only drops the two flags. Finishing a drag, with its vertices, is the work of EndDrag.
void ResetModes(EditorSession& session) {
  session.dragging = false;
  session.boxOpen = false;
}

void ForgetSelection(EditorSession& session) { ClearSelection(session.selection); }

// Reads the cursor at the moment of the call, so the result follows the current view.
int16_t PointerMapX() { return ScreenToMapX(screen.cursorX); }
int16_t PointerMapY() { return ScreenToMapY(screen.cursorY); }

// The notices of the commands of later versions that have a condition of their own.
const char* const kMoving = "Moving objects";
const char* const kCopying = "Copying objects";
const char* const kRotating = "Turning Things";
const char* const kEditing = "Editing objects";
const char* const kDeleting = "Deleting objects";

// Ctrl with the cursor keys, as the BIOS gives them.
constexpr KeyCode kCtrlLeft = 0x7300;
constexpr KeyCode kCtrlRight = 0x7400;
constexpr KeyCode kCtrlUp = 0x8d00;
constexpr KeyCode kCtrlDown = 0x9100;

// ---- The commands, in table order --------------------------------------------------------

bool FindThingCommand(EditorSession& session, const KeyInput& input) {
  // Outside Things mode F4 and "A" pass on down the table, where only the last entry takes them,
  // and it beeps.
  if (session.activeMode != OBJ_THINGS) return false;
  // The first argument is true for "A" and false for F4, which is how one command serves both
  // table entries.
  FindThing(input.Is('A'), PickThingType);
  session.redraw = kRedrawFull;
  return true;
}

bool QuitKey(EditorSession& session, const KeyInput&) {
  if (!editorSettings.qisquit) return false;
  QuitTest(session);
  return true;
}

// Undoes one state at a time: the first press ends a drag or closes the box, and only a press with
// neither under way asks about quitting.
bool EscapeKey(EditorSession& session, const KeyInput&) {
  if (session.dragging) {
    EndDrag(session);
  } else if (session.boxOpen) {
    session.boxOpen = false;
  } else {
    // The marks are dropped before the question, so they are gone even if the user decides to
    // stay.
    ForgetSelection(session);
    QuitTest(session);
  }
  return true;
}

bool HelpKey(EditorSession& session, const KeyInput&) {
  ShowHelpScreen(session.activeMode, session.gridStep);
  session.redraw = kRedrawFull;
  return true;
}

bool SaveKey(EditorSession& session, const KeyInput&) {
  if (SaveCurrentLevel()) session.notice = SaveNotice();
  session.redraw = kRedrawFull;
  return true;
}

bool SaveAsKey(EditorSession& session, const KeyInput&) {
  if (SaveCurrentLevelAs()) session.notice = SaveNotice();
  session.redraw = kRedrawFull;
  return true;
}

// The repairs may delete objects: numbers they made stale are dropped at once.
bool ChecksKey(EditorSession& session, const KeyInput&) {
  LevelCheckMenu(-1, -1);
  DropStaleNumbers(session);
  session.redraw = kRedrawFull;
  return true;
}

bool InfoBarKey(EditorSession& session, const KeyInput&) {
  SwitchInfoBar(session);
  return true;
}

// The result is passed on, so a false from ZoomIn or ZoomOut hands the key to the later entries.
bool ZoomInKey(EditorSession& session, const KeyInput&) { return ZoomIn(session); }
bool ZoomOutKey(EditorSession& session, const KeyInput&) { return ZoomOut(session); }

// Returns true whatever the digit does, so a keypad digit never goes on to the arrow entries that
// share its scan code.
bool ZoomDigitKey(EditorSession& session, const KeyInput& input) {
  ZoomToDigit(session, input.character);
  return true;
}

bool PointerKey(EditorSession& session, const KeyInput& input) {
  return MovePointerByKey(session, input.Scan());
}

bool PageKey(EditorSession& session, const KeyInput& input) { return PageScroll(session, input.Scan()); }

bool SpaceKey(EditorSession&, const KeyInput&) {
  SwitchMoveStep();
  return true;
}

// The next edit mode after `mode` going forward (Tab) or back (Shift+Tab).
int16_t NextMode(int16_t mode, bool forward) {
  static const int16_t kCycle[] = {OBJ_THINGS, OBJ_VERTEXES, OBJ_LINEDEFS, OBJ_SECTORS};
  constexpr int kModes = 4;
  int at = 0;
  while (at < kModes && kCycle[at] != mode) ++at;
  // A mode that is not in the cycle starts again at Things, in either direction.
  if (at == kModes) return OBJ_THINGS;
  // Going back adds 3 instead of subtracting 1, because % of a negative number is negative in C++.
  // From Things, at 0, back gives (0 + 3) % 4 = 3, which is Sectors.
  return kCycle[(at + (forward ? 1 : kModes - 1)) % kModes];
}

bool ModeKey(EditorSession& session, const KeyInput& input) {
  int16_t oldMode = session.activeMode;
  int16_t newMode = oldMode;
  bool cycling = false;
  // Tab is 0x0f09 and so also has Shift+Tab's scan code: its character decides first.
  if (input.Low() == CHAR_TAB) {
    newMode = NextMode(oldMode, true);
    cycling = true;
  } else if (input.Scan() == KEY_SHIFT_TAB) {
    newMode = NextMode(oldMode, false);
    cycling = true;
  } else {
    ForgetSelection(session);
    newMode = input.Is('T') ? OBJ_THINGS : input.Is('V') ? OBJ_VERTEXES : input.Is('L') ? OBJ_LINEDEFS
                                                                                       : OBJ_SECTORS;
  }
  if (cycling && !session.selection.empty()) {
    session.selection = ConvertSelection(oldMode, newMode, session.selection);
  }
  session.activeMode = newMode;
  if (LastObjectNumber(newMode) < 0) {
    session.currentObject = -1;
  } else {
    session.currentObject = editorSettings.select0 ? 0 : -1;
  }
  session.shownObject = -1;
  ResetModes(session);
  session.redraw = kRedrawFull;
  return true;
}

bool GridCommand(EditorSession& session, const KeyInput& input) {
  GridKey(session, input.character, WithShift(input.shift));
  return true;
}

bool RulerKey(EditorSession& session, const KeyInput&) {
  SwitchRuler(session);
  return true;
}

bool DragKey(EditorSession& session, const KeyInput&) {
  // A marking box and a drag exclude each other: this closes the box, and MarkKey ends the drag
  // flag when it opens one.
  session.boxOpen = false;
  if (session.dragging) {
    EndDrag(session);
  } else {
    StartDrag(session);
  }
  return true;
}

bool NextKey(EditorSession& session, const KeyInput&) {
  int16_t last = LastObjectNumber(session.activeMode);
  // Steps up and wraps round. With 9 as the last number, 8 goes to 9 and 9 goes to 0; having no
  // current object, or a number past the end, also leads to 0.
  if (session.currentObject >= 0 && session.currentObject < last) {
    ++session.currentObject;
  } else {
    // In an empty level the current object stays at none, not at a 0 that does not exist.
    session.currentObject = last < 0 ? int16_t(-1) : int16_t(0);
  }
  session.redraw = kRedrawFull;
  return true;
}

bool PreviousKey(EditorSession& session, const KeyInput&) {
  int16_t last = LastObjectNumber(session.activeMode);
  // The mirror of NextKey: 0, no current object and a number past the end all lead to the last
  // object.
  if (session.currentObject > 0 && session.currentObject <= last) {
    --session.currentObject;
  } else {
    session.currentObject = last;
  }
  session.redraw = kRedrawFull;
  return true;
}

bool JumpKey(EditorSession& session, const KeyInput&) {
  int16_t last = LastObjectNumber(session.activeMode);
  // With no current object the question proposes 0.
  int16_t proposed = session.currentObject >= 0 ? session.currentObject : int16_t(0);
  int16_t n = AskObjectIndex(-1, -1, session.activeMode, proposed);
  // Rejects a negative answer as well as a number past the end; the current object then stays as
  // it was.
  if (n >= 0 && n <= last) {
    session.currentObject = session.shownObject = n;
    JumpToObject(session.activeMode, n);
  } else {
    session.shownObject = session.currentObject;
  }
  session.redraw = kRedrawFull;
  return true;
}

bool MarkKey(EditorSession& session, const KeyInput& input) {
  if (session.boxOpen) {
    session.boxOpen = false;
    session.redraw = kRedrawFull;
    MarkList old;
    if (editorSettings.addselbox) old.swap(session.selection);
    session.selection =
        MarkObjectsInBox(session.activeMode, session.boxX, session.boxY, PointerMapX(), PointerMapY());
    // The old marks go in oldest first, so that they keep their order.
    for (auto n = old.rbegin(); n != old.rend(); ++n) {
      if (!IsMarked(session.selection, *n)) SelectObject(session.selection, *n);
    }
    if (session.selection.empty()) {
      session.currentObject = -1;
    } else {
      session.currentObject = session.selection.front();
      PlayTone(kMarkTone, kMarkToneMs);
    }
    return true;
  }
  if (!WithShift(input.shift)) {
    if (session.currentObject < 0) {
      ErrorBeep();
      return true;
    }
    if (IsMarked(session.selection, session.currentObject)) {
      UnSelectObject(session.selection, session.currentObject);
    } else {
      SelectObject(session.selection, session.currentObject);
    }
    {
      HiddenPointer hidden;
      HighlightOne(session.activeMode, session.currentObject, GREEN);
    }
    if (!session.selection.empty()) PlayTone(kMarkTone, kMarkToneMs);
    session.dragging = false;
    return true;
  }
  session.boxX = PointerMapX();
  session.boxY = PointerMapY();
  session.boxOpen = true;
  session.dragging = false;
  return true;
}

bool ClearKey(EditorSession& session, const KeyInput&) {
  ForgetSelection(session);
  ResetModes(session);
  session.redraw = kRedrawFull;
  return true;
}

bool CopyKey(EditorSession& session, const KeyInput&) {
  // The test is on the current object, not on the marks. Without one the key passes on to the last
  // table entry and beeps; EditKey and DeleteKey do the same.
  if (session.currentObject < 0) return false;
  CopyCommand(session);
  return true;
}
bool EditKey(EditorSession& session, const KeyInput&) {
  if (session.currentObject < 0) return false;
  // With nothing marked the current object alone is edited, and it is not left marked.
  MarkList one;
  if (session.selection.empty()) SelectObject(one, session.currentObject);
  EditSelectionMenu(0, 30, session.activeMode, session.selection.empty() ? one : session.selection);
  ResetModes(session);
  session.redraw = kRedrawFull;
  return true;
}
bool DeleteKey(EditorSession& session, const KeyInput&) {
  if (session.currentObject < 0) return false;
  DeleteCommand(session);
  return true;
}

bool RotateKey(EditorSession& session, const KeyInput& input) {
  // Outside Things mode the comma and the period do nothing, without a beep.
  if (session.activeMode == OBJ_THINGS) TurnThingsCommand(session, input.character);
  return true;
}

bool InsertKey(EditorSession& session, const KeyInput& input) {
  InsertCommand(session, WithShift(input.shift));
  return true;
}

bool OperationsKey(EditorSession& session, const KeyInput&) {
  OperationsCommand(session, -1, -1);
  return true;
}

bool StandardObjectsKey(EditorSession& session, const KeyInput&) {
  StandardObjectsCommand(session, -1, -1);
  return true;
}

// Undo and redo first end a drag under way, so that it is a step of its own.
bool UndoRedoKey(EditorSession& session, bool redo) {
  if (session.dragging) {
    EndDrag(session);
    // Recorded here because DispatchCommand records only after the command has returned, which
    // would be after the undo. The name is the one kept when the drag began.
    RecordUndoStep(undoStore.dragName);
  }
  session.boxOpen = false;
  // Both calls give the text for the notice, or null when there is no step to take.
  const char* done = redo ? RedoNextStep() : UndoLastStep();
  if (done == nullptr) {
    ErrorBeep();
    return true;
  }
  // The step may have added or removed objects, so marks and the current object may no longer fit.
  DropStaleNumbers(session);
  session.notice = done;
  session.redraw = kRedrawFull;
  return true;
}
bool UndoKey(EditorSession& session, const KeyInput&) { return UndoRedoKey(session, false); }
bool RedoKey(EditorSession& session, const KeyInput&) { return UndoRedoKey(session, true); }

// While drawing, every key goes to the drawing first; the view's keys come back from it.
// What a finished drawing made is marked: its Sectors in Sectors mode, its LineDefs in
// LineDefs mode (the last numbers of each, as the drawing appends them).
bool DrawingInputKey(EditorSession& session, const KeyInput& input) {
  if (!session.drawing.active || !DrawingKey(session, input.key, input.character, input.shift)) return false;
  const DrawOutcome made = session.drawing.finished;
  if (!made.drawn) return true;
  session.drawing.finished = DrawOutcome{};
  DropStaleNumbers(session);
  const int32_t count = session.activeMode == OBJ_SECTORS ? made.sectors : session.activeMode == OBJ_LINEDEFS ? made.lineDefs : 0;
  const int16_t last = LastObjectNumber(session.activeMode);
  for (int32_t k = count - 1; k >= 0; --k) SelectObject(session.selection, int16_t(last - k));
  return true;
}
bool DrawKeyW(EditorSession& session, const KeyInput& input) { return DrawKey(session, WithShift(input.shift)); }

// A drag under way ends first, as a step of its own, and the numbers it made stale go.
void EndDragFirst(EditorSession& session) {
  if (!session.dragging) return;
  EndDrag(session);
  RecordUndoStep(undoStore.dragName);
  DropStaleNumbers(session);
}

// Ctrl+C copies, Ctrl+X cuts, Ctrl+V pastes at the pointer and Ctrl+Shift+V in place.
bool CopyToClipboardKey(EditorSession& session, const KeyInput&) {
  EndDragFirst(session);
  ClipboardCopyCommand(session, false);
  return true;
}
bool CutKey(EditorSession& session, const KeyInput&) {
  EndDragFirst(session);
  ClipboardCopyCommand(session, true);
  return true;
}
bool PasteKey(EditorSession& session, const KeyInput& input) {
  EndDragFirst(session);
  ClipboardPasteCommand(session, WithShift(input.shift));
  return true;
}

// Ctrl+P inserts a prefab, Ctrl+Shift+P saves the marked objects as one.
bool PrefabKey(EditorSession& session, const KeyInput&) {
  EndDragFirst(session);
  PrefabChooserCommand(session);
  return true;
}
bool SavePrefabKey(EditorSession& session, const KeyInput&) {
  EndDragFirst(session);
  SavePrefabCommand(session);
  return true;
}

bool FindReplaceKey(EditorSession& session, const KeyInput&) {
  EndDragFirst(session);
  FindReplaceCommand(session);
  return true;
}

// The end of the table: it is reached by keys that no entry takes and by those whose commands
// returned false.
bool OtherKey(EditorSession&, const KeyInput&) {
  ErrorBeep();
  return true;
}

// F6 tests the level from its own start, Shift+F6 from the pointer.
bool TestKey(EditorSession& session, const KeyInput& input) {
  if (session.dragging) EndDrag(session);
  session.boxOpen = false;
  TestLevelCommand(session, input.Scan() == KEY_SHIFT_F6 || WithShift(input.shift));
  return true;
}

// ---- The 3D view: F7 opens it; while it is open its own keys edit what it shows --------------

// The 3D view's keys that are commands come back here, one step of undo each.
void Dispatch3DKey(EditorSession& session, KeyCode key, uint8_t shift) {
  DispatchCommand(session, key, CommandCharacter(key), shift);
  DropStaleNumbers(session);
}

bool View3DKey(EditorSession& session, const KeyInput&) {
  if (session.view3d != nullptr) return false;
  ResetModes(session);
  return Run3DView(session, false, Dispatch3DKey);
}

bool View3DFromStartKey(EditorSession& session, const KeyInput&) {
  if (session.view3d != nullptr) return false;
  ResetModes(session);
  return Run3DView(session, true, Dispatch3DKey);
}

// Ctrl+arrows move the texture by 1 pixel, with Shift by 8.
bool Offset3DKey(EditorSession& session, const KeyInput& input) {
  const int step = WithShift(input.shift) ? 8 : 1;
  const KeyCode k = input.key;
  return Nudge3DOffsets(session, k == kCtrlLeft ? step : k == kCtrlRight ? -step : 0,
                        k == kCtrlUp ? step : k == kCtrlDown ? -step : 0);
}

// PgUp and PgDn raise and lower by 8, with Shift by 1.
bool Height3DKey(EditorSession& session, const KeyInput& input) {
  const int step = WithShift(input.shift) ? 1 : 8;
  return Change3DHeight(session, input.Scan() == KEY_PGUP ? step : -step);
}

bool Light3DKey(EditorSession& session, const KeyInput& input) {
  return Change3DLight(session, input.Is('-') || input.Is('_') ? -16 : 16);
}

bool Pegging3DKey(EditorSession& session, const KeyInput& input) { return Switch3DPegging(session, input.Is('U')); }
bool Texture3DKey(EditorSession& session, const KeyInput&) { return Choose3DTexture(session); }
bool Copy3DKey(EditorSession& session, const KeyInput&) { return Copy3DTexture(session); }
bool Paste3DKey(EditorSession& session, const KeyInput&) { return Paste3DTexture(session); }
bool Edit3DKey(EditorSession& session, const KeyInput&) { return Edit3DObject(session); }
bool Align3DKey(EditorSession& session, const KeyInput& input) { return Align3DTextures(session, input.Is('X')); }
// As on the map: the comma turns clockwise, the period anti-clockwise, by 45 degrees.
bool Turn3DKey(EditorSession& session, const KeyInput& input) { return Turn3DThings(session, input.Is(',') ? -45 : 45); }
// F1 in the 3D view shows its own keys.
bool Help3DKey(EditorSession& session, const KeyInput&) {
  if (session.view3d == nullptr) return false;
  ShowView3DHelp();
  return true;
}
// In the 3D view every other key is refused, but undo, redo and saving, which pass on to
// their rows.
bool Other3DKey(EditorSession& session, const KeyInput& input) {
  const bool passes = input.key == KEY_CTRL_Z || input.key == KEY_CTRL_Y || input.Scan() == KEY_F2 ||
                      input.Scan() == KEY_F3;
  return !passes && Refuse3DKey(session);
}

bool PreferencesKey(EditorSession& session, const KeyInput&) {
  ResetModes(session);
  PreferencesMenu(-1, -1);
  session.redraw = kRedrawFull;
  return true;
}

// In the order the keys are tested. Where one key could satisfy two rows the order
// decides: a drawing under way sees every key first; the 3D view's rows come next and take
// keys only while it is open; then F4 and "A" find Things before anything else; "Q" quits
// only with qisquit and otherwise saves; Tab's code also holds Shift+Tab's scan code, and the mode command tells
// them apart by the character byte; the digits zoom before the keypad's arrows move the
// pointer.
const Command kCommandTable[] = {
    {{AnyKey()}, DrawingInputKey, "drawing"},
    {{Code(kCtrlLeft), Code(kCtrlRight), Code(kCtrlUp), Code(kCtrlDown)}, Offset3DKey, "texture offset"},
    {{Scan(KEY_PGUP), Scan(KEY_PGDN)}, Height3DKey, "height"},
    {{Characters("+=-_")}, Light3DKey, "light level"},
    {{Characters("UL")}, Pegging3DKey, "pegging"},
    {{Characters("T")}, Texture3DKey, "texture"},
    {{Characters("C")}, Copy3DKey},
    {{Characters("V")}, Paste3DKey, "paste"},
    {{Control(CHAR_ENTER)}, Edit3DKey, "edit"},
    {{Characters("XY")}, Align3DKey, "alignment"},
    {{Characters(",.")}, Turn3DKey, "turn"},
    {{Scan(KEY_F1)}, Help3DKey},
    {{AnyKey()}, Other3DKey},
    {{Code(KEY_F4), Characters("A")}, FindThingCommand},
    {{Characters("Q")}, QuitKey},
    {{Control(CHAR_ESC)}, EscapeKey},
    {{Scan(KEY_F1)}, HelpKey},
    {{Scan(KEY_F2), Characters("Q")}, SaveKey},
    {{Scan(KEY_F3)}, SaveAsKey},
    {{Scan(KEY_F5)}, PreferencesKey},
    {{Scan(KEY_F6), Scan(KEY_SHIFT_F6)}, TestKey},
    {{Scan(KEY_F8)}, OperationsKey, "operation"},
    {{Scan(KEY_F9)}, StandardObjectsKey, "standard object"},
    {{Scan(KEY_F10)}, ChecksKey, "repairs"},
    {{Characters("I")}, InfoBarKey},
    {{Characters("+=")}, ZoomInKey},
    {{Characters("-_")}, ZoomOutKey},
    {{Digit()}, ZoomDigitKey},
    {{Scan(KEY_UP), Scan(KEY_DOWN), Scan(KEY_LEFT), Scan(KEY_RIGHT)}, PointerKey},
    {{Scan(KEY_PGUP), Scan(KEY_PGDN), Scan(KEY_HOME), Scan(KEY_END)}, PageKey},
    {{Characters(" ")}, SpaceKey},
    {{Control(CHAR_TAB), Scan(KEY_SHIFT_TAB), Characters("TVLS")}, ModeKey},
    {{Characters("GKH")}, GridCommand},
    {{Characters("R")}, RulerKey},
    {{Characters("D")}, DragKey, "move", true},
    {{Characters("N>")}, NextKey},
    {{Characters("P<")}, PreviousKey},
    {{Characters("J#")}, JumpKey},
    {{Characters("M")}, MarkKey},
    {{Characters("C")}, ClearKey},
    {{Characters("O")}, CopyKey, "copy", true},
    {{Characters(",.")}, RotateKey, "turn", true},
    {{Control(CHAR_ENTER)}, EditKey, "edit", true},
    {{Scan(KEY_DEL)}, DeleteKey, "deletion", true},
    {{Scan(KEY_INS)}, InsertKey, "insertion"},
    {{Characters("W")}, DrawKeyW},
    {{Unshifted(KEY_CTRL_Z)}, UndoKey},
    {{Code(KEY_CTRL_Y), Shifted(KEY_CTRL_Z)}, RedoKey},
    {{Scan(KEY_F7)}, View3DKey},
    {{Scan(KEY_SHIFT_F7)}, View3DFromStartKey},
    {{Code(KEY_CTRL_C)}, CopyToClipboardKey},
    {{Code(KEY_CTRL_X)}, CutKey, "cut", true},
    {{Code(KEY_CTRL_V)}, PasteKey, "paste"},
    {{Code(KEY_CTRL_F)}, FindReplaceKey, "replace"},
    {{Unshifted(KEY_CTRL_P)}, PrefabKey, "prefab"},
    {{Shifted(KEY_CTRL_P)}, SavePrefabKey},
    {{AnyKey()}, OtherKey},
};

}  // namespace

// Gives 0, which no letter test matches, for anything but printable ASCII, and folds small letters
// to capitals: "g", 103, becomes 103 - 97 + 65 = 71, "G".
int CommandCharacter(KeyCode key) {
  int c = CharOf(key);
  if (c < 32 || c > 126) return 0;
  if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
  return c;
}

void DispatchCommand(EditorSession& session, KeyCode key, int character, uint8_t shift) {
  KeyInput input{key, character, shift};
  // Named before the command runs, while the selection is what it works on.
  const size_t count = !session.selection.empty() ? session.selection.size() : session.currentObject >= 0 ? 1 : 0;
  const bool wasDragging = session.dragging;
  std::string name = "change";  // a menu bar command has already run when key 0 comes here
  for (const Command& command : kCommandTable) {
    if (command.TakesKey(input) && command.run(session, input)) {
      if (command.what != nullptr) name = UndoStepName(command.what, session.activeMode, command.counted ? count : 0);
      break;
    }
  }
  // A drag is one step from the command that starts it to the one that ends it.
  if (session.dragging) {
    if (!wasDragging) undoStore.dragName = name;
    return;
  }
  RecordUndoStep(wasDragging ? undoStore.dragName : name);
}

void QuitTest(EditorSession& session) {
  // The question is asked only when there are changes, as an unchanged level settles the test
  // first.
  if (!levelData.levelChanged || AskConfirm(-1, -1, kQuitQuestion, nullptr)) {
    session.leaving = true;
    return;
  }
  // The user chose to stay, and the question has to be cleared from the screen.
  session.redraw = kRedrawFull;
}

void DropStaleNumbers(EditorSession& session) {
  const int16_t counts[5] = {levelData.thingCount(), levelData.lineDefCount(), levelData.sideDefCount(),
                             levelData.vertexCount(), levelData.sectorCount()};
  // Compares the counts as raw bytes, so session.objectCounts must hold the same five int16_t
  // values in the same order. If none differs, the selection and current object are kept.
  if (memcmp(counts, session.objectCounts, sizeof counts) == 0) return;
  // Stored so that the next call compares with the level as it is now; otherwise each later call
  // would clear the selection again.
  memcpy(session.objectCounts, counts, sizeof counts);
  ClearSelection(session.selection);
  session.currentObject = -1;
  session.shownObject = -1;
  session.redraw = kRedrawFull;
}

// Every end of a drag that should settle its vertices comes through here, in whatever mode is
// active.
void EndDrag(EditorSession& session) {
  session.dragging = false;
  ResolveDraggedVertices(session);
}

void NotThereYet(EditorSession& session, const char* what) {
  // Static so that the text still exists after the return; the next call overwrites it. snprintf
  // cuts a text that would not fit.
  static char text[120];
  snprintf(text, sizeof text, "%s: not in this version yet.", what);
  session.notice = text;
}

void DrawNotice(const char* text) {
  int width = 8 * static_cast<int>(strlen(text)) + 20;
  int x = (screen.screenRight - width) / 2;
  constexpr int kTop = 22;  // just under the menu bar
  HiddenPointer hidden;
  RaisedPanel(static_cast<int16_t>(x), kTop, static_cast<int16_t>(x + width), kTop + 18);
  UseColor(WHITE);
  PrintAt(static_cast<int16_t>(x + 10), kTop + 5, "%s", text);
}

void OperationsCommand(EditorSession& session, int16_t x, int16_t y) {
  // With nothing marked, the object under the pointer is lent to the operation.
  const int16_t lent = session.selection.empty() ? session.currentObject : int16_t(-1);
  if (lent >= 0) SelectObject(session.selection, lent);
  OperationsMenu(x, y, session.activeMode, session.selection);
  // Takes the lent object back out, so that it is not left marked when the user had marked
  // nothing.
  if (lent >= 0) UnSelectObject(session.selection, lent);
  DropStaleNumbers(session);
  session.currentObject = -1;
  ResetModes(session);
  session.redraw = kRedrawFull;
}

void StandardObjectsCommand(EditorSession& session, int16_t x, int16_t y) {
  const int16_t before = levelData.lineDefCount();
  // New LineDefs are recognised by their numbers, from the count before this call upwards.
  InsertPresetShape(x, y, PointerMapX(), PointerMapY());
  // Has to come before the new selection is made: the counts have just changed, so a later call
  // would clear those marks again.
  DropStaleNumbers(session);
  // If no LineDef was added, the mode stays as it was.
  if (levelData.lineDefCount() > before) {
    // The new shape's LineDefs become the selection, the highest at its head.
    ForgetSelection(session);
    session.activeMode = OBJ_LINEDEFS;
    // With 40 LineDefs before and 44 after, this marks 40 to 43 in turn, and 43 also becomes the
    // current object.
    for (int16_t n = before; n < levelData.lineDefCount(); ++n) SelectObject(session.selection, n);
    session.currentObject = static_cast<int16_t>(levelData.lineDefCount() - 1);
    session.shownObject = -1;
  }
  ResetModes(session);
  session.redraw = kRedrawFull;
}
