// The state of a drawing under way in the editor loop (W, Shift+W), kept in the loop's
// session: the points put down, the shape being dragged and the rubber band on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ops/draw.h"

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
  bool locked = false;  // Shift held: the direction locked to multiples of 45 degrees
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
  std::string refusal;             // the text of the last notice (a refusal, or what was drawn)
  DrawOutcome finished;            // what the drawing just finished did, until the dispatcher
                                   // has marked what it made
  bool bandShown = false;          // `band` is on the screen
  DrawnBand band;
  BandInputs bandInputs;           // what `band` was worked out from
  std::string shownInfo;           // the information bar's line as drawn
};

