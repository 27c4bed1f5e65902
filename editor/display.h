// The editor's picture of the level: the full map with grid, mode colours, menu bar and
// information bar; the quick picture used while scrolling; and the XOR highlights.
#pragma once

#include <cstdint>
#include <string>

#include "level/level.h"
#include "map/selection.h"

// Edit modes, as object type codes.
inline constexpr int16_t kModeThings = 1;
inline constexpr int16_t kModeLineDefs = 2;
inline constexpr int16_t kModeVertices = 4;
inline constexpr int16_t kModeSectors = 8;

// Hooks the display reads from the machine; tests replace them and restore the defaults
// with ResetDisplayState.
struct DisplayState {
  // Free memory in bytes, shown on the information bar (FreeMemoryBytes by default).
  long (*freeMemory)() = nullptr;
};

// The program-wide display hooks.
extern DisplayState displayState;

// Puts the default hooks back.
void ResetDisplayState();

// The colour of a LineDef by the first of its flags that applies (DARKGRAY when none).
int16_t LineDefFlagColour(int16_t flags);

// The colour a LineDef is drawn in by DrawFullMap in that edit mode (also for modes that
// draw no LineDefs, where it is the flag colour); out-of-range references count as none.
int16_t LineDefColour(int16_t mode, int16_t lineDef);
// The same for LineDef `lineDef` of `level`, a level other than the store's (a prefab's).
int16_t LineDefColourIn(const LevelData& level, int16_t mode, int16_t lineDef);

// The information bar's title: "Editing <mode> on <level>" with " #" for a changed shape
// and " *" for any other change. The level's name is its marker's, else currentLevelName.
std::string EditorTitle(int16_t mode);

// The full picture: map area wiped, grid, LineDefs, vertices and Things in the mode's
// colours, the menu bar and (when `infobar` is on) the information bar.
void DrawFullMap(int16_t mode, int16_t gridStep, bool gridVisible);

// Only the grid step of DrawFullMap (gridStep a power of two); it ends at the 16-bit ends.
void DrawGrid(int16_t gridStep);

// The menu bar across the top.
void DrawMenuBar();

// The information bar across the bottom (drawn whatever `infobar` says).
void DrawInfoBar(int16_t mode, int16_t gridStep);
// The information bar with `state` (a drawing's, say) in place of the title and the free
// memory, cut where it would reach the scale.
void DrawInfoBarState(const std::string& state, int16_t gridStep);
// The lowest screen row of the map area: above the information bar when `infobar` is on.
int16_t MapAreaBottom();

// The count of marked objects that goes with the information bar ("12 marked"): in the bar's
// row between the free memory and the scale where the screen is wide enough for it, else on
// a tab under the menu bar's right end, over the corner of the map (the object panels take
// the bottom corners). With nothing marked the row's place is wiped and no tab is drawn.
void DrawMarkCount(int16_t mode, size_t marked);
// Whether the count `marked` goes on the tab (so that drawing it, or taking it away, needs
// the map under it redrawn); false for none marked.
bool MarkCountOnTab(int16_t mode, size_t marked);

// The quick picture: LineDefs in LIGHTGRAY and Things as DARKGRAY crosses only.
void DrawMapQuick();

// Draws, or on an unchanged screen removes again, the XOR highlight of one object; numbers
// that are negative or past the count draw nothing.
void HighlightOne(int16_t mode, int16_t number, int16_t colour);

// HighlightOne(mode, n, GREEN) for every n of the list, in list order.
void HighlightMarked(int16_t mode, const MarkList& list);
