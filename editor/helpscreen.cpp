// The help screen: a raised box over the map listing the default keys and the mouse
// buttons (which follow swapbuttons), closed by any key; F1 or PgDn on it turns to a second
// page with the keys beyond the first, and after those to the 3D view's keys.
#include "editor/helpscreen.h"

#include <cstring>

#include "editor/helpkeys.h"
#include "editor/settings.h"
#include "gamedef/types.h"
#include "platform/platform.h"
#include "ui/graphics.h"

namespace {

// PrintAt continues at the previous x for x = -1 and ten pixels lower for y = -1.
constexpr int16_t kSame = -1;

// The keyboard lines after the first one, each ten pixels below the one before.
const char* const kKeyLines[] = {
    "Esc   - Exit without saving changes",
    "Tab   - Switch to the next editing mode",
    "Space - Change the move/scroll speed",
    nullptr,  // the map scale
    nullptr,  // the grid step
    "H     - Hide the grid",
    "K     - Kill the grid (set grid to 0)",
    "N, >  - Jump to the next object.",
    "P, <  - Jump to the previous object.",
    "J, #  - Jump to a specific object (enter #)",
    "M     - Mark/unmark current object (select)",
    "D     - Toggle drag mode",
    "C     - Clear all marks and redraw map",
    "O     - Copy Objects",
    ",     - Rotate Thing Clockwise",
    ".     - Rotate Thing Anti-Clockwise",
    "Ins   - Insert a new object",
    "Del   - Delete the current object",
    "Enter - Edit the current/selected object(s)",
};

// Lines of keys on one page of more keys (from y = 80 to 400, ten pixels apart), which
// leaves room for the line that says there are more.
constexpr size_t kKeysPerPage = 33;

// Pages of a table of keys under a title centred in the box: the keys in two columns of text;
// F1 or PgDn turns to the next page while there are more keys, and after the last one to the
// 3D view's keys when `thenView3D`.
void ShowKeyPages(const HelpKey* keys, size_t count, const char* title, bool thenView3D) {
  for (size_t first = 0; first < count; first += kKeysPerPage) {
    RaisedPanel(137, 35, 501, 443);
    UseColor(LIGHTCYAN);
    PrintAt(static_cast<int16_t>(319 - 4 * static_cast<int>(strlen(title))), 55, "%s", title);
    UseColor(BLACK);
    int16_t y = 80;
    for (size_t i = first; i < count && i < first + kKeysPerPage; ++i, y = static_cast<int16_t>(y + 10)) {
      PrintAt(147, y, "%-11s %s", keys[i].keys, keys[i].text);
    }
    const bool more = first + kKeysPerPage < count;
    UseColor(YELLOW);
    if (more) PrintAt(147, 410, "F1 or PgDn: more keys");
    else if (thenView3D) PrintAt(147, 410, "F1 or PgDn: the 3D view's keys");
    PrintAt(147, 425, "Press any key to return to the editor...");
    const KeyCode key = BiosReadKey();
    if (ScanOf(key) != ScanOf(KEY_F1) && ScanOf(key) != ScanOf(KEY_PGDN)) return;
    if (!more) {
      if (thenView3D) ShowView3DHelp();
      return;
    }
  }
}

// The second page and those after it.
void ShowMoreKeysPage() { ShowKeyPages(kMoreHelpKeys, kMoreHelpKeyCount, "VORN - More keys", true); }

}  // namespace

void ShowView3DHelp() {
  HiddenPointer hidden;
  ShowKeyPages(kView3DHelpKeys, kView3DHelpKeyCount, "VORN - 3D view keys", false);
}

int HelpScaleOf(float pixelsPerUnit) { return static_cast<int>(1.0f / pixelsPerUnit + 0.5f); }

void ShowHelpScreen(int16_t mode, int16_t gridStep) {
  HiddenPointer hidden;
  RaisedPanel(137, 35, 501, 443);

  UseColor(LIGHTCYAN);
  PrintAt(197, 55, "VORN");
  const char* modeName = EditModeNameOf(mode);
  PrintAt(static_cast<int16_t>(269 - 4 * static_cast<int>(strlen(modeName))), 67, "- %s Editor -", modeName);

  UseColor(BLACK);
  PrintAt(147, 95, "Use the mouse or the cursor keys to move");
  PrintAt(kSame, kSame, "around.  The map scrolls when the pointer");
  PrintAt(kSame, kSame, "reaches the edge of the screen.");
  PrintAt(kSame, 135, "Other useful keys are:");
  PrintAt(kSame, 150, "Q     - Quit or SaveAs - see vorn.ini");
  int line = 0;
  for (const char* text : kKeyLines) {
    if (text != nullptr) {
      PrintAt(kSame, kSame, "%s", text);
    } else if (line == 3) {
      PrintAt(kSame, kSame, "+/-   - Change the map scale (current: %d)", HelpScaleOf(screen.pixelsPerUnit));
    } else {
      PrintAt(kSame, kSame, "G     - Change the grid scale (cur.: %d)", gridStep);
    }
    ++line;
  }

  PrintAt(kSame, 355, "Mouse buttons:");
  if (editorSettings.swapbuttons) {
    PrintAt(kSame, 365, "Left  - Edit the current/selected object(s)");
    PrintAt(kSame, kSame, "Middle- Mark/unmark the current object.");
  } else {
    PrintAt(kSame, 365, "Left  - Mark/unmark the current object");
    PrintAt(kSame, kSame, "Middle- Edit the current/selected object(s)");
  }
  PrintAt(kSame, kSame, "Right - Drag the current/selected object(s)");

  UseColor(YELLOW);
  PrintAt(kSame, 425, "Press any key to return to the editor...");
  const KeyCode key = BiosReadKey();
  if (ScanOf(key) == ScanOf(KEY_F1) || ScanOf(key) == ScanOf(KEY_PGDN)) ShowMoreKeysPage();
}
