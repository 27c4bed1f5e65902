// Moving the view onto an object, and the circular search for Things of one type.
#include "editor/navigate.h"

#include <cmath>
#include <cstdlib>

#include "map/lookup.h"
#include "editor/session.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "ui/dialogs.h"
#include "ui/graphics.h"

ThingSearch thingSearch;

namespace {

// The pointer lookup finds objects within this many pixels of the pointer.
constexpr int16_t kPointerReach = 4;
// Beyond this scale the view does not zoom in to reveal a hidden object.
constexpr float kRevealScale = 4.0f;
// A Sector's mean point may lie outside it; the view then goes about this many map units
// from a bordering LineDef into the Sector.
constexpr int32_t kInsideStep = 7;

// The object of the kind under the pointer, as the editor loop finds it.
int16_t UnderPointer(int16_t type) {
  return FindObjectAt(type, ScreenToMapX(static_cast<int16_t>(screen.cursorX - kPointerReach)),
                      ScreenToMapY(static_cast<int16_t>(screen.cursorY - kPointerReach)),
                      ScreenToMapX(static_cast<int16_t>(screen.cursorX + kPointerReach)),
                      ScreenToMapY(static_cast<int16_t>(screen.cursorY + kPointerReach)));
}

int16_t SectorAtCentre() {
  return FindObjectAt(OBJ_SECTORS, screen.mapCenterX, screen.mapCenterY, screen.mapCenterX,
                      screen.mapCenterY);
}

bool SideFaces(int16_t side, int16_t sector) {
  return ValidSideDef(side) && levelData.sideDefArray[side].sector == sector;
}

// When the Sector's mean point (x, y) lies outside it: a point about kInsideStep map units
// from the middle of its lowest-numbered LineDef, on the side of that LineDef that faces
// the Sector (the mean point may well lie beyond the LineDef, in the Sector next door).
// A LineDef with the Sector on both sides gives no side: then the point lies towards the
// mean point.
void CentreInsideSector(int16_t n, int16_t x, int16_t y) {
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    const bool right = SideFaces(line.firstSideDef, n), left = SideFaces(line.secondSideDef, n);
    if ((!right && !left) || !ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) continue;
    const Vertex& s = levelData.vertexArray[line.startVertex];
    const Vertex& e = levelData.vertexArray[line.endVertex];
    const int32_t lx = (s.x + e.x) / 2, ly = (s.y + e.y) / 2;
    const double length = std::hypot(double(e.x - s.x), double(e.y - s.y));
    if (right != left && length > 0) {
      // Along the normal of the facing side (map y grows upwards).
      const double nx = right ? e.y - s.y : s.y - e.y, ny = right ? s.x - e.x : e.x - s.x;
      CenterMapAt(static_cast<int16_t>(lx + std::lround(nx / length * kInsideStep)),
                  static_cast<int16_t>(ly + std::lround(ny / length * kInsideStep)));
    } else {
      const int32_t dx = x - lx, dy = y - ly;
      uint32_t dist = static_cast<uint32_t>(std::sqrt(double(dx) * dx + double(dy) * dy) + 0.5);
      int32_t k = static_cast<int32_t>(dist / kInsideStep);
      if (k <= 1) k = 2;
      CenterMapAt(static_cast<int16_t>(lx + dx / k), static_cast<int16_t>(ly + dy / k));
    }
    while (screen.pixelsPerUnit > kRevealScale && SectorAtCentre() != n) screen.pixelsPerUnit /= 2.0f;
    return;
  }
}

}  // namespace

void JumpToObject(int16_t type, int16_t n) {
  if (n < 0 || n > LastObjectNumber(type)) return;
  int16_t x = screen.mapCenterX, y = screen.mapCenterY;
  ObjectPosition(type, n, x, y);
  CenterMapAt(x, y);
  const float saved = screen.pixelsPerUnit;
  while (screen.pixelsPerUnit < kRevealScale && UnderPointer(type) != n) {
    screen.pixelsPerUnit = ZoomedIn(screen.pixelsPerUnit);
  }
  if (type == OBJ_SECTORS && SectorAtCentre() != n) {
    screen.pixelsPerUnit = saved;
    CentreInsideSector(n, x, y);
  }
  if (screen.mousePresent) WarpPointer(screen.cursorX, screen.cursorY);
}

void ThingSearchOnNewLevel() { thingSearch.anyFound = false; }

int16_t AskThingTypeNumber() {
  int16_t proposed = thingSearch.findType >= 0 ? thingSearch.findType : 0;
  int16_t type = AskNumber(-1, -1, 0, 32767, proposed);
  return type < 0 ? -1 : type;
}

void FindThing(bool repeat, ThingTypePrompt ask) {
  if (!repeat || thingSearch.findType == -1) {
    int16_t type = ask();
    if (type == -1) return;
    thingSearch.findType = type;
  }
  const int16_t count = levelData.thingCount();
  int16_t p = thingSearch.lastFound;
  for (int16_t examined = 0; examined < count; ++examined) {
    p = static_cast<int16_t>(p + 1 >= count ? 0 : p + 1);
    // The Thing found last was shown already; one that no search went to yet is not skipped.
    if (p == thingSearch.lastFound && thingSearch.anyFound) return;
    if (levelData.thingArray[p].type == thingSearch.findType) {
      thingSearch.lastFound = p;
      thingSearch.anyFound = true;
      JumpToObject(OBJ_THINGS, p);
      return;
    }
  }
}
