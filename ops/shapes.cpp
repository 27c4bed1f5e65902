// Inserting a rectangle or a regular polygon at the pointer, the two-number dialog, and the
// rotation and scaling of the selection by an angle and a scale entered there.
#include "ops/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "map/lookup.h"
#include "map/objects.h"
#include "frame/fatal.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "platform/keys.h"
#include "ui/dialogs.h"
#include "ui/graphics.h"
#include "ui/menus.h"

namespace {

constexpr int kCharWidth = 8;
constexpr int16_t kSmallestSize = 8;  // one grid step
constexpr double kRadiansPerDegree = 0.0174533;

bool FitsInt16(int32_t v) { return v >= -32768 && v <= 32767; }

// The grid snapping of a vertex inserted normally: the low three bits cleared.
int32_t Snapped(int32_t v) { return v & -8; }

bool RoomFor(int32_t vertices, int32_t lineDefs, int32_t sideDefs, int32_t sectors) {
  return levelData.vertexCount() + vertices <= kMaxLevelRecords &&
         levelData.lineDefCount() + lineDefs <= kMaxLevelRecords &&
         levelData.sideDefCount() + sideDefs <= kMaxLevelRecords &&
         levelData.sectorCount() + sectors <= kMaxLevelRecords;
}

// The corners of the shape before snapping, in the order the shape's LineDefs use.
using Corners = std::vector<std::pair<int32_t, int32_t>>;

Corners RingCorners(int32_t cx, int32_t cy, int32_t n, int32_t r) {
  Corners corners;
  for (int32_t i = 0; i < n; ++i) {
    // x turns by 6.28 / n and y by 6.2832 / n per vertex: both values belong to the shape's
    // definition, so a polygon of n sides always comes out the same.
    corners.push_back({cx + static_cast<int32_t>(r * cos(i * 6.28 / n)),
                       cy + static_cast<int32_t>(r * sin(i * 6.2832 / n))});
  }
  return corners;
}

bool InRange(const Corners& corners) {
  for (auto [x, y] : corners) {
    if (!FitsInt16(x) || !FitsInt16(y)) return false;
  }
  return true;
}

bool SnappedApart(const Corners& corners) {
  for (size_t i = 0; i < corners.size(); ++i) {
    for (size_t j = i + 1; j < corners.size(); ++j) {
      if (Snapped(corners[i].first) == Snapped(corners[j].first) &&
          Snapped(corners[i].second) == Snapped(corners[j].second)) {
        return false;
      }
    }
  }
  return true;
}

// Checks that the corners can be inserted as vertices; beeps (and explains) when not.
bool CanPlace(const Corners& corners, int32_t sectors) {
  const int32_t n = static_cast<int32_t>(corners.size());
  if (!InRange(corners) || !RoomFor(n, n, n, sectors)) {
    ErrorBeep();
    return false;
  }
  if (!SnappedApart(corners)) {
    ErrorBeep();
    char line[80];
    snprintf(line, sizeof line, "A polygon with %d sides needs a larger radius", n);
    ShowNotice(-1, -1, "Some Vertices of the object would be at the same place", line);
    return false;
  }
  return true;
}

void PlaceCorners(const Corners& corners) {
  for (auto [x, y] : corners) AddObject(OBJ_VERTEXES, kDefaultSource, I16(x), I16(y));
}

// A shape's LineDefs as pairs of corner numbers (k = 0, 1, ... in the order of the corners),
// each from its start to its end. Its one side is on the right: inside a Sector the LineDefs
// run round anticlockwise so that it faces out into the Sector; outside they run clockwise and
// it faces the new Sector within.
using Edges = std::vector<std::pair<int16_t, int16_t>>;

Edges RectangleEdges(bool inside) {
  if (inside) return {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  return {{3, 2}, {2, 1}, {1, 0}, {0, 3}};
}

Edges PolygonEdges(int16_t n, bool inside) {
  Edges edges;
  for (int16_t k = 0; k + 1 < n; ++k) {
    edges.push_back(inside ? std::pair<int16_t, int16_t>{k, I16(k + 1)} : std::pair<int16_t, int16_t>{I16(k + 1), k});
  }
  edges.push_back(inside ? std::pair<int16_t, int16_t>{I16(n - 1), 0} : std::pair<int16_t, int16_t>{0, I16(n - 1)});
  return edges;
}

// Inserts the corners as vertices (a new Sector first when outside), then each LineDef with
// its one SideDef facing the Sector around (inside) or the new one.
void InsertShape(const Corners& corners, const Edges& edges, int16_t around) {
  const int16_t first = levelData.vertexCount();
  PlaceCorners(corners);
  const int16_t sector = around >= 0 ? around : AddObject(OBJ_SECTORS, kDefaultSource, 0, 0);
  for (auto [from, to] : edges) {
    const int16_t line = AddObject(OBJ_LINEDEFS, kDefaultSource, 0, 0);
    const int16_t side = AddObject(OBJ_SIDEDEFS, kDefaultSource, 0, 0);
    SideDef sideRecord = levelData.sideDefArray[side];
    sideRecord.sector = sector;
    SetSideDef(levelData, side, sideRecord);
    LineDef record = levelData.lineDefArray[line];
    record.startVertex = I16(first + from);
    record.endVertex = I16(first + to);
    record.firstSideDef = side;
    SetLineDef(levelData, line, record);
  }
  MarkLevelChanged(levelData);
  MarkMapChanged(levelData);
}

void PrintValueBox(int16_t x, int16_t y, int16_t value, int16_t max) {
  SunkenPanel(x, y, I16(x + 61), I16(y + 13));
  UseColor(value >= 0 && value <= max ? WHITE : DARKGRAY);
  PrintAt(I16(x + 4), I16(y + 3), "%d", value);
}

}  // namespace

bool PlaceRingVertices(int16_t cx, int16_t cy, int16_t n, int16_t r) {
  if (n < 1) return false;
  const Corners corners = RingCorners(cx, cy, n, r);
  if (!CanPlace(corners, 0)) return false;
  PlaceCorners(corners);
  return true;
}

bool AskTwoNumbers(int16_t x, int16_t y, const char* label1, const char* label2, int16_t max1,
                   int16_t max2, int16_t* value1, int16_t* value2) {
  char prompt[120];
  snprintf(prompt, sizeof prompt, "Give the %s and %s for the object:", label1, label2);
  const int n = static_cast<int>(strlen(prompt));
  const int left = x < 0 ? (screen.screenRight - kCharWidth * n - 25) / 2 : x;
  const int top = y < 0 ? (screen.screenBottom - 75) / 2 : y;
  HiddenPointer hidden;
  RaisedPanel(I16(left), I16(top), I16(left + kCharWidth * n + 25), I16(top + 75));
  UseColor(WHITE);
  PrintAt(I16(left + 10), I16(top + 8), "%s", prompt);
  UseColor(BLACK);
  PrintAt(I16(left + 10), I16(top + 26), "%s", label1);
  PrintAt(I16(left + 180), I16(top + 26), "%s", label2);
  PrintAt(I16(left + 10), I16(top + 58), "(0-%d)", max1);
  PrintAt(I16(left + 180), I16(top + 58), "(0-%d)", max2);

  int16_t values[2] = {*value1, *value2};
  const int16_t limits[2] = {max1, max2};
  const int16_t boxX[2] = {I16(left + 10), I16(left + 180)};
  int active = 0;
  bool accepted = false;
  for (;;) {
    for (int i = 0; i < 2; ++i) PrintValueBox(boxX[i], I16(top + 38), values[i], limits[i]);
    int16_t edited = values[active];
    const KeyCode key = EditNumberField(boxX[active], I16(top + 38), &edited, 0, limits[active]);
    const int character = CharOf(key);
    if (character == CHAR_ESC) break;  // the field left -32767 in `edited`: not kept
    values[active] = edited;
    if (ScanOf(key) == KEY_LEFT || ScanOf(key) == KEY_RIGHT) {
      active = 1 - active;
    } else if (character == CHAR_TAB || key == KEY_SHIFT_TAB) {
      active = 1 - active;
    } else if (character == CHAR_ENTER && active == 0) {
      active = 1;
    } else if (character == CHAR_ENTER && values[0] >= 0 && values[0] <= max1 && values[1] >= 0 &&
               values[1] <= max2) {
      accepted = true;
      break;
    } else {
      ErrorBeep();
    }
  }
  if (accepted) {
    *value1 = values[0];
    *value2 = values[1];
  }
  return accepted;
}

void InsertPresetShape(int16_t x, int16_t y, int16_t mapX, int16_t mapY) {
  const int16_t around = FindObjectAt(OBJ_SECTORS, mapX, mapY, mapX, mapY);
  const char* title = nullptr;
  if (x == -1) {
    title = around >= 0 ? "Insert a pre-defined object (inside a Sector)"
                        : "Insert a pre-defined object (outside)";
  }
  const int16_t choice = NumberedMenu(x, y, title, {"Rectangle", "Polygon (N sides)"});
  const bool inside = around >= 0;
  Corners corners;
  Edges edges;
  if (choice == 1) {
    int16_t width = 256, height = 128;
    if (!AskTwoNumbers(-1, -1, "Width", "Height", 2000, 2000, &width, &height)) return;
    width = std::max(width, kSmallestSize);
    height = std::max(height, kSmallestSize);
    const int32_t x0 = mapX - width / 2, y0 = mapY - height / 2;
    corners = {{x0, y0}, {x0 + width, y0}, {x0 + width, y0 + height}, {x0, y0 + height}};
    edges = RectangleEdges(inside);
  } else if (choice == 2) {
    int16_t sides = 8, radius = 128;
    if (!AskTwoNumbers(-1, -1, "Number of Sides", "Radius", 32, 2000, &sides, &radius)) return;
    sides = std::max<int16_t>(sides, 3);
    radius = std::max(radius, kSmallestSize);
    corners = RingCorners(mapX, mapY, sides, radius);
    edges = PolygonEdges(sides, inside);
  } else {
    return;
  }
  if (!CanPlace(corners, inside ? 0 : 1)) return;
  InsertShape(corners, edges, around);
}

bool RotateAndScaleByValues(int16_t mode, const MarkList& selection) {
  if ((mode == OBJ_THINGS || mode == OBJ_VERTEXES) && selection.size() < 2) {
    ErrorBeep();
    char line[80];
    snprintf(line, sizeof line, "You must select more than one %s", ObjectTypeNameOf(mode));
    ShowNotice(-1, -1, line, nullptr);
    return false;
  }
  if (selection.empty()) {
    ErrorBeep();
    return false;
  }
  int16_t angle = 0, scale = 100;
  if (!AskTwoNumbers(-1, -1, "Rotation angle (\xF8)", "Scale (%)", 360, 1000, &angle, &scale)) return false;
  TurnAndScaleObjects(mode, selection, angle * kRadiansPerDegree, scale * 0.01);
  return true;
}
