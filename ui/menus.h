// Menus: one engine for every menu, with numbered entries or hot-key letters.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

// Paints one entry; the caller sets the text colour first.
void PaintMenuEntry(int16_t x, int16_t y0, int16_t index, const char* text,
                    int16_t hotKeyPosition, bool numbered);
// 1..count for the chosen entry, 0 when cancelled. hotKeys nullptr makes a numbered menu.
int16_t RunMenu(int16_t x, int16_t y, const char* title, int16_t count, const int16_t* hotKeys,
                const char* const* texts, const int16_t* hotKeyPositions);
// For menus opened by a press of the left button on their title above them (the menu bar's):
// while set, the next menu to open takes it and stays open when that button is released
// still above the menu, so that a click opens it; the pointer then highlights the entry under
// it and a second click chooses that entry (a click elsewhere chooses nothing). Dragging from
// the title onto an entry and releasing there chooses it as before.
void OpenNextMenuByPress(bool byPress);
// Draws what goes with the highlighted entry (0-based; -1 when none is) beside a menu whose
// panel is (x1, y1)..(x2, y2); called whenever the highlight moves, and once when the menu
// opens.
using MenuPreview = void (*)(int16_t entry, int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* context);
// A titled menu of numbered entries (at most 30; a nullptr text ends the list), so that a
// menu can be a constant array at namespace scope.
int16_t NumberedMenu(int16_t x, int16_t y, const char* title, std::span<const char* const> texts);
int16_t NumberedMenu(int16_t x, int16_t y, const char* title,
                     std::initializer_list<const char*> texts);
// The same with a preview beside it.
int16_t NumberedMenu(int16_t x, int16_t y, const char* title, std::span<const char* const> texts,
                     MenuPreview preview, void* context);

struct PullDownEntry {
  const char* text;
  int16_t returnCode;      // non-zero
  int16_t hotKey;          // upper-case character, non-zero
  int16_t hotKeyPosition;  // 1-based position of the hot-key letter, non-zero
};
// A menu without title over at most 30 entries (a nullptr text ends the list); the return
// code of the chosen entry, or 0. An entry with a zero field is fatal ("BUG: ...").
int16_t PullDownMenu(int16_t x, int16_t y, std::span<const PullDownEntry> entries);
int16_t PullDownMenu(int16_t x, int16_t y, std::initializer_list<PullDownEntry> entries);
