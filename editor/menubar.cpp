// The menu bar: which title a click hits, the five pull-down menus as constant tables whose
// entries return their shortcut's key code, and the tool-menu titles.
#include "editor/menubar.h"

#include <array>
#include <span>
#include <string>

#include "editor/checkmenu.h"
#include "editor/commands.h"
#include "frame/fatal.h"
#include "ui/menus.h"
#include "ui/settings.h"

namespace {

// The pull-downs hang just under the bar.
constexpr int16_t kMenuTop = 17;
// The PC character set's check mark, put in place of an entry's leading blank.
constexpr char kCheckMark = static_cast<char>(0xfb);

// A title's mouse zone: screen columns first..last.
struct MenuZone {
  int16_t first;
  int16_t last;
  KeyCode key;
};
// The fixed zones; Help sits at the right end and is tested in MenuBarZoneKey.
const MenuZone kMenuZones[] = {
    {12, 59, KEY_ALT_F},   {60, 107, KEY_ALT_E},  {108, 171, KEY_ALT_S}, {172, 227, KEY_ALT_M},
    {228, 275, KEY_ALT_I}, {276, 347, KEY_ALT_O}, {348, 405, KEY_ALT_C},
};
// Help's zone starts this many columns left of the screen's right edge.
constexpr int16_t kHelpZoneWidth = 43;

constexpr int16_t kAboutCode = -1;

const PullDownEntry kFileMenu[] = {
    {"Save           F2", static_cast<int16_t>(KEY_F2), 'S', 1},
    {"Save As...     F3", static_cast<int16_t>(KEY_F3), 'A', 6},
    {"Quit            Q", 'Q', 'Q', 1},
};
// The last entry is left out in Vertices mode.
const PullDownEntry kEditMenu[] = {
    {"Copy object(s)      O", 'O', 'C', 1},
    {"Add object        Ins", static_cast<int16_t>(KEY_INS), 'A', 1},
    {"Delete object(s)  Del", static_cast<int16_t>(KEY_DEL), 'D', 1},
    {"Preferences        F5", static_cast<int16_t>(KEY_F5), 'P', 1},
};
const PullDownEntry kSearchMenu[] = {
    {"Find/Change       F4", static_cast<int16_t>(KEY_F4), 'F', 1},
    {"Repeat last find   A", 'A', 'R', 1},
    {"Next object        N", 'N', 'N', 1},
    {"Prev object        P", 'P', 'P', 1},
    {"Jump to object...  J", 'J', 'J', 1},
};
// The first four entries name the edit modes in this order.
const PullDownEntry kModesMenu[] = {
    {"  Things              T", 'T', 'T', 3},
    {"  Linedefs+Sidedefs   L", 'L', 'L', 3},
    {"  Vertexes            V", 'V', 'V', 3},
    {"  Sectors             S", 'S', 'S', 3},
    {"  Next mode         Tab", CHAR_TAB, 'N', 3},
    {"  Last mode   Shift+Tab", static_cast<int16_t>(KEY_SHIFT_TAB), 'L', 3},
};
const int16_t kModesInMenuOrder[] = {OBJ_THINGS, OBJ_LINEDEFS, OBJ_VERTEXES, OBJ_SECTORS};
constexpr int kInfoBarEntry = 1;
const PullDownEntry kHelpMenu[] = {
    {"  Keyboard & mouse  F1", static_cast<int16_t>(KEY_F1), 'K', 3},
    {"  Info bar           I", 'I', 'I', 3},
    {"  About VORN...       ", kAboutCode, 'A', 3},
};

// Runs a pull-down whose entry `checked` (or none, -1) shows the check mark.
template <size_t N>
KeyCode RunPullDown(int16_t x, const PullDownEntry (&menu)[N], size_t count, int checked) {
  std::array<PullDownEntry, N> entries{};
  std::string checkedText;
  for (size_t i = 0; i < count; ++i) entries[i] = menu[i];
  if (checked >= 0 && static_cast<size_t>(checked) < count) {
    checkedText = entries[checked].text;
    checkedText[0] = kCheckMark;
    entries[checked].text = checkedText.c_str();
  }
  int16_t chosen = PullDownMenu(x, kMenuTop, std::span<const PullDownEntry>(entries.data(), count));
  return static_cast<KeyCode>(chosen);
}

int ModeEntry(int16_t mode) {
  for (int i = 0; i < 4; ++i) {
    if (kModesInMenuOrder[i] == mode) return i;
  }
  return -1;
}

}  // namespace

KeyCode MenuBarZoneKey(int16_t x) {
  if (x >= screen.screenRight - kHelpZoneWidth) return KEY_ALT_H;
  for (const MenuZone& zone : kMenuZones) {
    if (x >= zone.first && x <= zone.last) return zone.key;
  }
  return 0;
}

KeyCode MenuBarCommand(EditorSession& session, KeyCode key, bool byPress) {
  // The menu that the title opens takes it; none left over for a later one.
  struct PressScope {
    explicit PressScope(bool byPress) { OpenNextMenuByPress(byPress); }
    ~PressScope() { OpenNextMenuByPress(false); }
  } press(byPress);
  switch (ScanOf(key)) {
    case KEY_ALT_F:
      return RunPullDown(18, kFileMenu, std::size(kFileMenu), -1);
    case KEY_ALT_E: {
      size_t count = session.activeMode == OBJ_VERTEXES ? std::size(kEditMenu) - 1 : std::size(kEditMenu);
      return RunPullDown(66, kEditMenu, count, -1);
    }
    case KEY_ALT_S:
      return RunPullDown(114, kSearchMenu, std::size(kSearchMenu), -1);
    case KEY_ALT_M:
      return RunPullDown(178, kModesMenu, std::size(kModesMenu), ModeEntry(session.activeMode));
    case KEY_ALT_H:
      return RunPullDown(screen.screenRight, kHelpMenu, std::size(kHelpMenu),
                         uiSettings.infobar ? kInfoBarEntry : -1);
    case KEY_ALT_I:
      OperationsCommand(session, 234, 17);
      return 0;
    case KEY_ALT_O:
      // The pointer is on the menu bar: the shape goes to the middle of the screen instead.
      if (screen.cursorY <= 19) {
        screen.cursorX = screen.screenMidX;
        screen.cursorY = screen.screenMidY;
      }
      StandardObjectsCommand(session, 282, 17);
      return 0;
    case KEY_ALT_C:
      LevelCheckMenu(354, 17);
      DropStaleNumbers(session);
      return 0;
    default:
      ErrorBeep();
      return 0;
  }
}
