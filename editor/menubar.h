// The menu bar: its mouse zones, the pull-down menus File, Edit, Search, Modes and Help, and
// the three titles that open tool menus.
#pragma once

#include <cstdint>

#include "editor/session.h"

// The Alt code of the menu-bar title over screen column x (for a left click on the bar),
// or 0 for a column between titles.
KeyCode MenuBarZoneKey(int16_t x);

// Runs the menu of Alt key `key` (key & 0xff00 tested): a pull-down returns the chosen
// entry's key code (-1 for About, as 0xffff), 0 when cancelled; a tool menu runs and gives 0;
// a key that is no menu beeps and gives 0. `byPress`: the left button was pressed on the
// title, so that a pull-down stays open when it is released there.
KeyCode MenuBarCommand(EditorSession& session, KeyCode key, bool byPress = false);

// The About entry's return code as a KeyCode.
inline constexpr KeyCode kAboutKey = 0xffff;
