// Drawing with the mouse or the keyboard cursor (W, Shift+W): the keys and buttons a drawing
// under way takes, where a point lands (grid, vertex, LineDef), its rubber band and the
// information bar's line about it. What a finished drawing does to the level is ops/draw.h's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/drawstate.h"
#include "ops/draw.h"
#include "platform/platform.h"

struct EditorSession;

// The fewest and most sides of a polygon or an ellipse.
inline constexpr int16_t kFewestSides = 3;
inline constexpr int16_t kMostSides = 64;

// W (shapes false) and Shift+W (shapes true): starts drawing lines, or the shape drawn last;
// while drawing, W goes over to lines and Shift+W to the next shape, as long as nothing is
// put down. False (the dispatcher beeps) while a drag or a box is under way.
bool DrawKey(EditorSession& session, bool shapes);

// While a drawing is under way every key comes here first. True when it took the key:
// M (a left click) puts a point down (on the first point it closes the shape, on the last
// one again it ends the path open), E (a right click) ends an open path, Enter closes,
// Backspace or Ctrl+Z takes back the last point, Esc leaves the drawing, Tab goes to the
// next shape, + and - change a polygon's or an ellipse's sides; a key the drawing has no use
// for beeps. False for the view's keys (arrows, paging, zoom, grid, ruler, information bar,
// help), which the dispatcher then runs as usual. A finished drawing changes the level
// through DrawIntoLevel; a refusal beeps and shows its notice, the points staying.
bool DrawingKey(EditorSession& session, KeyCode key, int character, uint8_t shift);

// The key a change of the mouse buttons stands for while drawing (0 for none): a left
// press M, its release M when it ends the drag of a shape, a right press E.
KeyCode DrawingButtonKey(EditorSession& session, int16_t lastButtons, int16_t buttons);

// Where a point put down with the pointer at screen point (sx, sy) lands: the drawing's
// first point or a vertex within a few pixels, else a point of a LineDef within a few pixels
// (where the grid is on, the nearest place along it where it crosses a grid line), else the
// nearest grid point, else the map point under the pointer; with Ctrl in `shift`, always the map point under the pointer.
// With Shift in `shift` once a point of a path of lines is down, the point lies on the line
// from the last point at the multiple of 45 degrees nearest the pointer's direction: where it crosses the grid line
// nearest the pointer (the point nearest the pointer without a grid or with Ctrl), or on a
// vertex of that line (or the first point, closing the path) within a few pixels.
SnappedPoint SnapDrawingPoint(const EditorSession& session, int16_t sx, int16_t sy, uint8_t shift);

// The information bar's line about the drawing, with the pointer's point at `target`.
std::string DrawingInfoText(const EditorSession& session, const SnappedPoint& target);

// After the map was drawn again: the part of the drawing put down, and the bar's line.
void DrawDrawingPath(EditorSession& session);
// Once per loop cycle: the rubber band follows the pointer (drawn again only when it changed).
void UpdateDrawingBand(EditorSession& session);
// Takes the rubber band off the screen, before anything else draws there.
void EraseDrawingBand(EditorSession& session);
