// Drawing with the mouse or the keyboard cursor (W, Shift+W): the state of a drawing under
// way in the editor loop, the keys and buttons it takes, where a point lands (grid, vertex,
// LineDef), its rubber band and the information bar's line about it. What a finished drawing
// does to the level is ops/draw.h's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ops/draw.h"
#include "platform/platform.h"

struct EditorSession;

// What a drawing makes: a path of lines, or a shape dragged out from one corner (or centre).
enum class DrawShape : uint8_t { kLines, kRectangle, kPolygon, kEllipse };

// What caught a point put down.
enum class SnapKind : uint8_t {
  kFree,        // the map point under the pointer (no grid, or Ctrl held)
  kGrid,        // the nearest grid point
  kLineDef,     // a point of a LineDef near the pointer
  kVertex,      // a vertex near the pointer
  kFirstPoint,  // the drawing's first point: putting it down closes the shape
};

struct SnappedPoint {
  DrawPoint point;
  SnapKind kind = SnapKind::kFree;
  int16_t object = -1;  // the vertex or LineDef caught
  bool operator==(const SnappedPoint& other) const {
    return point == other.point && kind == other.kind && object == other.object;
  }
};

// The rubber band as it was drawn (in XOR, so drawing it again takes it away).
struct DrawnBand {
  std::vector<DrawPoint> path;  // map points joined by lines
  bool closed = false;          // the last joined back to the first
  SnappedPoint target;          // where the next point would go, marked
  std::string label;            // length and angle, or the shape's size, beside the target
  bool operator==(const DrawnBand& other) const {
    return path == other.path && closed == other.closed && target == other.target && label == other.label;
  }
};

// What the rubber band was worked out from: while all of it stays, so does the band.
struct BandInputs {
  int16_t cursorX = 0, cursorY = 0;
  bool noSnap = false;
  size_t points = 0;
  DrawShape shape = DrawShape::kLines;
  int16_t sides = 0;
  int16_t centreX = 0, centreY = 0;
  float pixelsPerUnit = 0;
  int16_t gridStep = 0;
  bool operator==(const BandInputs& other) const = default;
};

// The drawing under way; `active` false when there is none. The preferences of the shapes
// (the last one drawn and the sides) outlive one drawing.
struct DrawingState {
  bool active = false;
  DrawShape shape = DrawShape::kLines;
  std::vector<DrawPoint> points;  // lines: the points put down; a shape: its fixed corner or centre
  DrawShape lastShape = DrawShape::kRectangle;
  int16_t polygonSides = 8;
  int16_t ellipseSides = 16;
  int16_t pressX = 0, pressY = 0;  // the screen point where the shape's corner was put down
  std::string refusal;             // the text of the last refusal's notice
  bool bandShown = false;          // `band` is on the screen
  DrawnBand band;
  BandInputs bandInputs;           // what `band` was worked out from
  std::string shownInfo;           // the information bar's line as drawn
};

// The fewest and most sides of a polygon or an ellipse.
inline constexpr int16_t kFewestSides = 3;
inline constexpr int16_t kMostSides = 64;

// W (shapes false) and Shift+W (shapes true): starts drawing lines, or the shape drawn last;
// while drawing, W goes over to lines and Shift+W to the next shape, as long as nothing is
// put down. False (the dispatcher beeps) while a drag or a box is under way.
bool DrawKey(EditorSession& session, bool shapes);

// While a drawing is under way every key comes here first. True when it took the key:
// M (a left click) puts a point down, E (a right click) ends an open path, Enter closes,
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
SnappedPoint SnapDrawingPoint(const EditorSession& session, int16_t sx, int16_t sy, uint8_t shift);

// The information bar's line about the drawing, with the pointer's point at `target`.
std::string DrawingInfoText(const EditorSession& session, const SnappedPoint& target);

// After the map was drawn again: the part of the drawing put down, and the bar's line.
void DrawDrawingPath(EditorSession& session);
// Once per loop cycle: the rubber band follows the pointer (drawn again only when it changed).
void UpdateDrawingBand(EditorSession& session);
// Takes the rubber band off the screen, before anything else draws there.
void EraseDrawingBand(EditorSession& session);
