// The prefab chooser: every prefab of the folder as a small picture with its name, in pages
// of a grid, moved through with the arrows or the mouse; Enter or a click inserts the one
// highlighted at the pointer as a paste.
#include <algorithm>
#include <string>
#include <vector>

#include "editor/clipboard.h"
#include "editor/piecefiles.h"
#include "editor/prefabs.h"
#include "frame/fatal.h"
#include "platform/platform.h"
#include "ui/dialogs.h"
#include "ui/graphics.h"
#include "wad/settings.h"

namespace {

// The grid's cells: a picture box and the name under it (pixels).
constexpr int kCellWidth = 150;
// DrawGrid's highlight covers y - 3 to y + 114 around a picture at y. With 124 pixels to a row,
// the next row's highlight starts at y + 121, so the two never overlap.
constexpr int kCellHeight = 124;
constexpr int kPictureWidth = 144;
constexpr int kPictureHeight = 100;
constexpr int kLeftButton = 1;
const char* const kTitle = "Insert a prefab";
const char* const kKeysLine = "Enter: insert at the pointer  Ins: save the marked  Del: delete  Esc";

// One prefab file as the chooser shows it. A file that cannot be inserted still gets an entry, so
// that it can be seen and deleted; its `label` then takes the place of the picture.
struct PrefabEntry {
  std::string name;
  bool usable = false;  // read whole, and of this game
  std::string label;    // what a prefab that cannot be inserted shows
  LevelPiece piece;
};

// Reads every prefab file anew, in the sorted order of PrefabNames. The reasons in `why` are
// dropped: the grid has room only for a short label.
std::vector<PrefabEntry> ReadPrefabs() {
  std::vector<PrefabEntry> entries;
  for (const std::string& name : PrefabNames()) {
    PrefabEntry entry;
    entry.name = name;
    std::string why;
    if (!ReadPieceFile(PrefabFile(name), entry.piece, why)) {
      entry.label = "damaged";
    } else if (!PieceFitsGame(entry.piece.game, wadSettings.gamedef, why)) {
      entry.label = entry.piece.game;
    } else {
      entry.usable = true;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The layout of one page. Slots count from 0 along each row, then down: with 3 columns, slot 4 is
// column 1 of row 1. Both counts must stay at least 1, since the slot arithmetic divides by
// `columns` and the paging by PerPage().
struct Grid {
  int left = 0, top = 0, right = 0, bottom = 0;
  int columns = 1, rows = 1;
  int PerPage() const { return columns * rows; }
  int CellX(int slot) const { return left + 10 + (slot % columns) * kCellWidth; }
  int CellY(int slot) const { return top + 28 + (slot / columns) * kCellHeight; }
  // The slot of the page under the screen point, or -1.
  int SlotAt(int x, int y) const {
    // Points left of or above the cells must go first: integer division rounds towards zero, so 5
    // pixels to the left would otherwise count as column 0.
    if (x < left + 10 || y < top + 28) return -1;
    const int column = (x - left - 10) / kCellWidth, row = (y - top - 28) / kCellHeight;
    if (column >= columns || row >= rows) return -1;
    return row * columns + column;
  }
};

// Fits as many whole cells as the screen holds, but at least one. With screenRight 639 and
// screenBottom 479 the box ends at 629 and 469, which gives 599 / 150 = 3 columns and 395 / 124 =
// 3 rows.
Grid GridOnScreen() {
  Grid grid;
  grid.left = 10;
  grid.top = 24;
  grid.right = screen.screenRight - 10;
  grid.bottom = screen.screenBottom - 10;
  grid.columns = std::max(1, (grid.right - grid.left - 20) / kCellWidth);
  grid.rows = std::max(1, (grid.bottom - grid.top - 50) / kCellHeight);
  return grid;
}

void DrawGrid(const std::vector<PrefabEntry>& entries, int current, const Grid& grid) {
  HiddenPointer hidden;
  RaisedPanel(I16(grid.left), I16(grid.top), I16(grid.right), I16(grid.bottom));
  UseColor(YELLOW);
  PrintAt(I16(grid.left + 10), I16(grid.top + 8), "%s", kTitle);
  UseColor(LIGHTGRAY);
  const int page = grid.PerPage();
  // The page is not stored but follows from the highlight: with 9 to a page, entry 13 gives 13 / 9
  // * 9 = 9, the first entry of page 2. The page count below rounds up, so 19 entries make 3
  // pages.
  const int first = current < 0 ? 0 : current / page * page;
  if (!entries.empty()) {
    PrintAt(I16(grid.right - 8 * 24), I16(grid.top + 8), "%d of %d  page %d of %d", current + 1,
            static_cast<int>(entries.size()), first / page + 1, (static_cast<int>(entries.size()) + page - 1) / page);
  }
  PrintAt(I16(grid.left + 10), I16(grid.bottom - 14), "%s", kKeysLine);
  if (entries.empty()) {
    UseColor(WHITE);
    PrintAt(I16(grid.left + 10), I16(grid.top + 40), "No prefabs in %s yet:", PrefabFolder().c_str());
    PrintAt(I16(grid.left + 10), I16(grid.top + 52), "mark objects and press Ins (or Ctrl+Shift+P in the editor).");
    return;
  }
  for (int slot = 0; slot < page && first + slot < static_cast<int>(entries.size()); ++slot) {
    const PrefabEntry& entry = entries[size_t(first + slot)];
    const int x = grid.CellX(slot), y = grid.CellY(slot);
    if (first + slot == current) {
      UseColor(YELLOW);
      // The highlight is a filled box, so it has to be drawn before the picture panel; what stays
      // visible is the rim and the strip under the name.
      FillBox(I16(x - 3), I16(y - 3), I16(x + kPictureWidth + 3), I16(y + kPictureHeight + 14));
    }
    SunkenPanel(I16(x), I16(y), I16(x + kPictureWidth), I16(y + kPictureHeight));
    if (entry.usable) {
      // One pixel in from each side, so that the picture's box leaves the panel's edge alone.
      DrawPiecePicture(entry.piece, x + 1, y + 1, x + kPictureWidth - 1, y + kPictureHeight - 1);
    } else {
      UseColor(RED);
      PrintAt(I16(x + 8), I16(y + kPictureHeight / 2 - 4), "%s", entry.label.c_str());
    }
    UseColor(first + slot == current ? BLACK : entry.usable ? WHITE : DARKERGRAY);
    PrintAt(I16(x + 2), I16(y + kPictureHeight + 4), "%s", entry.name.c_str());
  }
}

// The entry after a key moves the highlight, or -2 when the key moves nothing.
int MovedBy(KeyCode key, int current, int count, const Grid& grid) {
  // Without entries the clamp below would get an upper bound of -1, under its lower one, which
  // std::clamp does not allow.
  if (count == 0) return -2;
  const KeyCode scan = ScanOf(key);
  int next = -2;
  if (scan == ScanOf(KEY_RIGHT)) next = current + 1;
  if (scan == ScanOf(KEY_LEFT)) next = current - 1;
  if (scan == ScanOf(KEY_DOWN)) next = current + grid.columns;
  if (scan == ScanOf(KEY_UP)) next = current - grid.columns;
  if (scan == ScanOf(KEY_PGDN)) next = current + grid.PerPage();
  if (scan == ScanOf(KEY_PGUP)) next = current - grid.PerPage();
  if (scan == ScanOf(KEY_HOME)) next = 0;
  if (scan == ScanOf(KEY_END)) next = count - 1;
  if (next == -2) return -2;
  // A move past the last entry stops there: with 10 entries and 9 to a page, PgDn from entry 5
  // gives 14 and lands on 9.
  return std::clamp(next, 0, count - 1);
}

}  // namespace

// Each round of the loop polls the mouse, then takes at most one key. Either may set `chosen`,
// which is dealt with at the end of the round, or ask for a redraw. The loop ends with Esc or with
// the paste of a usable prefab. The full redraw is requested first so that it holds for both ways
// out, as the box covers the map.
void PrefabChooserCommand(EditorSession& session) {
  session.redraw = kRedrawFull;
  // The prefab goes where the pointer was in the map, wherever the chooser's clicks take it.
  const int16_t pointerX = screen.cursorX, pointerY = screen.cursorY;
  std::vector<PrefabEntry> entries = ReadPrefabs();
  const Grid grid = GridOnScreen();
  // -1 means that there is no entry to highlight; it must go with an empty list, because `current`
  // is used as an index elsewhere.
  int current = entries.empty() ? -1 : 0;
  int16_t lastButtons = 0;
  DrawGrid(entries, current, grid);
  for (;;) {
    int chosen = -1;
    bool redraw = false;
    if (screen.mousePresent) {
      int16_t buttons = 0;
      PollMouse(&screen.cursorX, &screen.cursorY, &buttons);
      // The choice is made when the button goes up, so holding it down does not choose again on
      // every round.
      const bool released = (lastButtons & kLeftButton) != 0 && (buttons & kLeftButton) == 0;
      lastButtons = buttons;
      const int slot = grid.SlotAt(screen.cursorX, screen.cursorY);
      const int first = current < 0 ? 0 : current / grid.PerPage() * grid.PerPage();
      // SlotAt knows only the page's layout, so a slot is turned into an entry number here, and
      // the blank cells after the last entry are ignored.
      if (released && slot >= 0 && first + slot < static_cast<int>(entries.size())) chosen = first + slot;
    }
    // After a click that chose an entry the key stays waiting for a later round.
    if (chosen < 0 && BiosKeyWaiting()) {
      const KeyCode key = BiosReadKey();
      const int character = CharOf(key);
      const int moved = MovedBy(key, current, static_cast<int>(entries.size()), grid);
      if (character == CHAR_ESC) break;
      if (character == CHAR_ENTER && current >= 0) {
        chosen = current;
      } else if (moved >= 0) {
        redraw = moved != current;
        current = moved;
      } else if (ScanOf(key) == ScanOf(KEY_INS)) {
        SavePrefabCommand(session);
        entries = ReadPrefabs();
        // The list may have grown or stayed as it was. After the first prefab is saved, the clamp
        // takes `current` from -1 to 0.
        current = entries.empty() ? -1 : std::clamp(current, 0, static_cast<int>(entries.size()) - 1);
        redraw = true;
      } else if (ScanOf(key) == ScanOf(KEY_DEL) && current >= 0) {
        const std::string name = entries[size_t(current)].name;
        // The file is removed only after a yes, and the beep sounds only when that removal fails.
        if (AskConfirm(-1, -1, ("Do you really want to delete the prefab " + name + "?").c_str(),
                       ("Its file " + PrefabFile(name) + " goes.").c_str()) &&
            remove(PrefabFile(name).c_str()) != 0) {
          ErrorBeep();
        }
        entries = ReadPrefabs();
        // Deleting the last of five leaves `current` at 4 with four entries, so the clamp brings
        // it back to 3.
        current = entries.empty() ? -1 : std::clamp(current, 0, static_cast<int>(entries.size()) - 1);
        redraw = true;
      } else {
        ErrorBeep();
      }
    }
    if (chosen >= 0) {
      const PrefabEntry& entry = entries[size_t(chosen)];
      // An entry that cannot be inserted only takes the highlight, and the chooser stays open.
      if (!entry.usable) {
        ErrorBeep();
        current = chosen;
        redraw = true;
      } else {
        // The pointer has to be back at its place in the map before the paste, which inserts the
        // piece there.
        screen.cursorX = pointerX;
        screen.cursorY = pointerY;
        PastePieceCommand(session, entry.piece, false, "the prefab " + entry.name);
        return;
      }
    }
    if (redraw) {
      DrawGrid(entries, current, grid);
    } else if (chosen < 0) {
      // Waits only in a round that changed nothing on the screen.
      IdleWait();
    }
  }
  // Reached through Esc: the pointer returns to where it was before the chooser opened.
  screen.cursorX = pointerX;
  screen.cursorY = pointerY;
}
