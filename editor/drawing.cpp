// The keys and buttons of a drawing under way and its end: the points put down go to
// DrawIntoLevel as one command, or a refusal's notice is shown and the points stay.
#include "editor/drawing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/session.h"
#include "frame/fatal.h"
#include "platform/keys.h"
#include "ui/graphics.h"

namespace {

// The keys the buttons stand for, and the scan codes that recognise them (also with Ctrl,
// which holds snapping off and changes the character byte).
constexpr KeyCode kPointKey = 0x324d;  // "M"
constexpr KeyCode kEndKey = 0x1245;    // "E"
constexpr int16_t kLeftButton = 1, kRightButton = 2;
// A release this many pixels or more from the press ends the drag of a shape; nearer, the
// press was a click, and a second click ends it.
constexpr int kDragPixels = 4;
// No more points than this in one path (each new line is checked against all the others).
constexpr size_t kMostPoints = 2000;

void Leave(EditorSession& session) {
  session.drawing.active = false;
  session.drawing.points.clear();
  session.drawing.bandShown = false;
  session.redraw = kRedrawFull;
}

DrawShape NextShape(DrawShape shape) {
  switch (shape) {
    case DrawShape::kRectangle: return DrawShape::kPolygon;
    case DrawShape::kPolygon: return DrawShape::kEllipse;
    default: return DrawShape::kRectangle;
  }
}

// The closed path of the shape from its fixed corner (or centre) to `to`.
std::vector<DrawPoint> ShapePoints(const DrawingState& d, DrawPoint to) {
  const DrawPoint from = d.points.front();
  switch (d.shape) {
    case DrawShape::kRectangle: return RectanglePoints(from, to);
    case DrawShape::kPolygon: return RegularPolygonPoints(from, to, d.polygonSides);
    case DrawShape::kEllipse: return EllipsePoints(from, to, d.ellipseSides);
    default: return {};
  }
}

void Finish(EditorSession& session, const std::vector<DrawPoint>& points, bool closed) {
  const DrawOutcome outcome = DrawIntoLevel(points, closed);
  DrawingState& d = session.drawing;
  if (!outcome.drawn && !outcome.refusal.empty()) {
    ErrorBeep();
    d.refusal = outcome.refusal;
    session.notice = d.refusal.c_str();
    session.redraw = kRedrawFull;
    return;
  }
  Leave(session);
  if (!outcome.drawn) return;  // it ran along LineDefs that were there already
  d.finished = outcome;
  char text[96];
  int length = snprintf(text, sizeof text, "Drawn: %d LineDef%s", outcome.lineDefs, outcome.lineDefs == 1 ? "" : "s");
  if (outcome.splits > 0) {
    length += snprintf(text + length, sizeof text - size_t(length), ", %d split", outcome.splits);
  }
  if (outcome.sectors > 0) {
    snprintf(text + length, sizeof text - size_t(length), ", %d new Sector%s", outcome.sectors,
             outcome.sectors == 1 ? "" : "s");
  }
  d.refusal = text;
  session.notice = d.refusal.c_str();
}

// M or a left click.
void PutPoint(EditorSession& session, uint8_t shift) {
  DrawingState& d = session.drawing;
  const SnappedPoint at = SnapDrawingPoint(session, screen.cursorX, screen.cursorY, shift);
  session.redraw = kRedrawFull;
  if (d.shape == DrawShape::kLines) {
    if (at.kind == SnapKind::kFirstPoint) {
      Finish(session, d.points, true);
    } else if (!d.points.empty() && d.points.back() == at.point) {
      // A second click on the point just put down (a double click) ends the path open.
      if (d.points.size() >= 2) Finish(session, d.points, false);
    } else if (d.points.size() >= kMostPoints) {
      ErrorBeep();
    } else {
      d.points.push_back(at.point);
    }
    return;
  }
  if (d.points.empty()) {
    d.points.push_back(at.point);
    d.pressX = screen.cursorX;
    d.pressY = screen.cursorY;
    return;
  }
  const std::vector<DrawPoint> shape = ShapePoints(d, at.point);
  if (shape.empty()) {
    ErrorBeep();  // no area, or past the map's edge
    return;
  }
  Finish(session, shape, true);
}

// E or a right click: the path ends open; a shape, or a path of one point, is left.
void EndPath(EditorSession& session) {
  DrawingState& d = session.drawing;
  if (d.shape == DrawShape::kLines && d.points.size() >= 2) {
    Finish(session, d.points, false);
  } else {
    Leave(session);
  }
}

void ClosePath(EditorSession& session, uint8_t shift) {
  DrawingState& d = session.drawing;
  if (d.shape != DrawShape::kLines) {
    if (d.points.empty()) {
      ErrorBeep();
    } else {
      PutPoint(session, shift);
    }
    return;
  }
  if (d.points.size() < 2) {
    ErrorBeep();
    return;
  }
  Finish(session, d.points, d.points.size() >= 3);
}

void TakeBack(EditorSession& session) {
  DrawingState& d = session.drawing;
  if (d.points.empty()) {
    ErrorBeep();
    return;
  }
  d.points.pop_back();
  session.redraw = kRedrawFull;
}

// + and - on a polygon or an ellipse; false for the other drawings (the keys zoom then).
bool ChangeSides(EditorSession& session, int by) {
  DrawingState& d = session.drawing;
  int16_t* sides = d.shape == DrawShape::kPolygon ? &d.polygonSides : d.shape == DrawShape::kEllipse ? &d.ellipseSides : nullptr;
  if (sides == nullptr) return false;
  const int wanted = *sides + by;
  if (wanted < kFewestSides || wanted > kMostSides) {
    ErrorBeep();
  } else {
    *sides = int16_t(wanted);
  }
  return true;
}

// The view's keys, which work while drawing as they always do.
bool ViewKey(KeyCode key, int character) {
  const KeyCode scan = ScanOf(key);
  for (KeyCode view : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_PGUP, KEY_PGDN, KEY_HOME, KEY_END, KEY_F1}) {
    if (scan == ScanOf(view)) return true;
  }
  return character != 0 && strchr("0123456789GKHRI ", character) != nullptr;
}

}  // namespace

bool DrawKey(EditorSession& session, bool shapes) {
  if (session.dragging || session.boxOpen) return false;
  DrawingState& d = session.drawing;
  session.redraw = kRedrawFull;
  if (!d.active) {
    d.active = true;
    d.points.clear();
    d.bandShown = false;
    d.shape = shapes ? d.lastShape : DrawShape::kLines;
    session.currentObject = session.shownObject = -1;
    return true;
  }
  if (!shapes) {
    if (d.shape != DrawShape::kLines && d.points.empty()) d.shape = DrawShape::kLines;
    return true;
  }
  if (d.shape == DrawShape::kLines) {
    if (!d.points.empty()) {
      ErrorBeep();
      return true;
    }
    d.shape = d.lastShape;
  } else {
    d.shape = d.lastShape = NextShape(d.shape);
  }
  return true;
}

bool DrawingKey(EditorSession& session, KeyCode key, int character, uint8_t shift) {
  DrawingState& d = session.drawing;
  const KeyCode scan = ScanOf(key);
  if (character == 'W') return DrawKey(session, WithShift(shift));
  if (scan == ScanOf(kPointKey) && (shift & kAltBit) == 0) {
    PutPoint(session, shift);
  } else if (scan == ScanOf(kEndKey) && (shift & kAltBit) == 0) {
    EndPath(session);
  } else if (scan == ScanOf(KEY_ENTER)) {
    ClosePath(session, shift);
  } else if (CharOf(key) == CHAR_BACKSPACE || key == KEY_CTRL_Z) {
    TakeBack(session);
  } else if (CharOf(key) == CHAR_ESC) {
    Leave(session);
  } else if (CharOf(key) == CHAR_TAB || scan == KEY_SHIFT_TAB) {
    if (d.shape == DrawShape::kLines) {
      ErrorBeep();
    } else {
      d.shape = d.lastShape = NextShape(d.shape);
      session.redraw = kRedrawFull;
    }
  } else if (key == KEY_PAD_PLUS || key == KEY_PAD_MINUS) {
    return false;  // the wheel's and the keypad's zoom
  } else if (character == '+' || character == '=' || character == '-' || character == '_') {
    if (!ChangeSides(session, character == '+' || character == '=' ? 1 : -1)) return false;  // the zoom
  } else if (ViewKey(key, character)) {
    return false;
  } else {
    ErrorBeep();
  }
  return true;
}

KeyCode DrawingButtonKey(EditorSession& session, int16_t lastButtons, int16_t buttons) {
  const DrawingState& d = session.drawing;
  const bool pressed = (buttons & kLeftButton) && !(lastButtons & kLeftButton);
  const bool released = !(buttons & kLeftButton) && (lastButtons & kLeftButton);
  if ((buttons & kRightButton) && !(lastButtons & kRightButton)) return kEndKey;
  if (pressed) return kPointKey;
  if (released && d.shape != DrawShape::kLines && !d.points.empty() &&
      (std::abs(screen.cursorX - d.pressX) >= kDragPixels || std::abs(screen.cursorY - d.pressY) >= kDragPixels)) {
    return kPointKey;
  }
  return 0;
}
