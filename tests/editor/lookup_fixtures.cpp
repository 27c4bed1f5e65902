// The lookup tests' clean state, builders and independent geometry.
#include "tests/editor/lookup_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

#include "editor/navigate.h"
#include "level/store.h"
#include "ui/graphics.h"

// Resets the global level, screen and Thing search around each test, and offers builders and
// geometry that work on that same global level. The builders append to or measure whatever the
// level holds, so bounds go stale until they are fitted again. The geometry reads the LineDefs
// directly and calls none of the lookups, so a fault there cannot hide itself.
void LookupTest::SetUp() {
  ClearLevel();
  screen = ScreenState();
  screen.screenRight = 639;
  screen.screenBottom = 479;
  screen.screenMidX = 320;
  screen.screenMidY = 240;
  screen.cursorX = 320;
  screen.cursorY = 240;
  screen.pixelsPerUnit = 1.0f;
  thingSearch = ThingSearch();
}

void LookupTest::TearDown() {
  ClearLevel();
  screen = ScreenState();
  thingSearch = ThingSearch();
}

void FitBounds() {
  // Without vertices the old bounds stay as they are.
  if (!levelData.vertexArray.empty()) RecomputeBounds(levelData);
}

int16_t AddThing(int x, int y, int type) {
  Thing thing;
  thing.x = static_cast<int16_t>(x);
  thing.y = static_cast<int16_t>(y);
  thing.type = static_cast<int16_t>(type);
  levelData.thingArray.push_back(thing);
  return static_cast<int16_t>(levelData.thingArray.size() - 1);
}

namespace {

// Gives -1 for a side or Sector number out of range, so callers may index by any result from 0 up.
int16_t SectorOf(int16_t side) {
  if (side < 0 || side >= levelData.sideDefCount()) return -1;
  int16_t sector = levelData.sideDefArray[side].sector;
  return sector >= 0 && sector < levelData.sectorCount() ? sector : -1;
}

}  // namespace

std::vector<int16_t> SectorsAround(double x, double y) {
  std::vector<int> crossings(levelData.sectorArray.size(), 0);
  for (const LineDef& line : levelData.lineDefArray) {
    if (line.startVertex < 0 || line.startVertex >= levelData.vertexCount()) continue;
    if (line.endVertex < 0 || line.endVertex >= levelData.vertexCount()) continue;
    int16_t right = SectorOf(line.firstSideDef), left = SectorOf(line.secondSideDef);
    if (right == left) continue;  // both sides in one Sector: no border of it
    const Vertex& s = levelData.vertexArray[line.startVertex];
    const Vertex& e = levelData.vertexArray[line.endVertex];
    // Counting an end at exactly x as not beyond it makes a ray through a shared vertex count once
    // where the border passes on; vertical lines drop out, so the division below never meets zero.
    if ((s.x > x) == (e.x > x)) continue;
    double crossingY = s.y + (x - s.x) * double(e.y - s.y) / double(e.x - s.x);
    if (crossingY <= y) continue;
    if (right >= 0) ++crossings[right];
    if (left >= 0) ++crossings[left];
  }
  std::vector<int16_t> around;
  for (size_t i = 0; i < crossings.size(); ++i) {
    if (crossings[i] % 2 == 1) around.push_back(static_cast<int16_t>(i));
  }
  return around;
}

double DistanceToNearestLine(double x, double y) {
  // Also the result when no LineDef has valid ends.
  double nearest = 1e18;
  for (const LineDef& line : levelData.lineDefArray) {
    if (line.startVertex < 0 || line.startVertex >= levelData.vertexCount()) continue;
    if (line.endVertex < 0 || line.endVertex >= levelData.vertexCount()) continue;
    const Vertex& s = levelData.vertexArray[line.startVertex];
    const Vertex& e = levelData.vertexArray[line.endVertex];
    double dx = e.x - s.x, dy = e.y - s.y;
    double length2 = dx * dx + dy * dy;
    // Clamping keeps the nearest point on the segment: for (0,0)-(10,0) and point (13,4), t falls
    // from 1.3 to 1, giving distance 5.
    double t = length2 == 0 ? 0 : std::clamp(((x - s.x) * dx + (y - s.y) * dy) / length2, 0.0, 1.0);
    nearest = std::min(nearest, std::hypot(x - (s.x + t * dx), y - (s.y + t * dy)));
  }
  return nearest;
}

