// The drawing tests' geometry: sides looked at from a point just beside them, LineDefs
// tested pair by pair, all in floating point and independent of the drawing's own code.
#include "tests/ops/draw_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "checks/checks.h"
#include "formats/save.h"
#include "level/level.h"
#include "tests/builder/validator.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/support/testsupport.h"
#include "ui/settings.h"

namespace {

// How far beside a LineDef's middle its sides are looked at (map units).
constexpr double kBeside = 0.05;

// Both vertex numbers must be valid here, so callers test HasEnds first. The text names places
// rather than LineDef or vertex numbers, which lets results from before and after an edit match
// although the records were renumbered.
std::string EndsText(const LineDef& line) {
  const Vertex& a = levelData.vertexArray[line.startVertex];
  const Vertex& b = levelData.vertexArray[line.endVertex];
  char text[64];
  snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", a.x, a.y, b.x, b.y);
  return text;
}

bool HasEnds(const LineDef& line) {
  return line.startVertex >= 0 && line.startVertex < levelData.vertexCount() && line.endVertex >= 0 &&
         line.endVertex < levelData.vertexCount();
}

// Gives -1 both for a side without SideDef and for a SideDef whose Sector number is out of range,
// so callers treat the two alike.
int SectorOfSideDef(int16_t side) {
  if (side < 0 || side >= levelData.sideDefCount()) return -1;
  const int16_t sector = levelData.sideDefArray[side].sector;
  return sector >= 0 && sector < levelData.sectorCount() ? sector : -1;
}

// Twice the signed area of triangle a-b-c: positive when c lies left of the way from a to b, zero
// when the three are in line. For (0,0), (128,0) and (64,32) it is 128 * 32 = 4096. Whole map
// coordinates keep the result exact, which the comparison with 0 in OnSegment relies on.
double Orient(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Whether c lies on segment a-b, ends included.
bool OnSegment(double ax, double ay, double bx, double by, double cx, double cy) {
  return Orient(ax, ay, bx, by, cx, cy) == 0 && std::min(ax, bx) <= cx && cx <= std::max(ax, bx) &&
         std::min(ay, by) <= cy && cy <= std::max(ay, by);
}

}  // namespace

void DrawTest::SetUp() {
  ObjectsTest::SetUp();
  uiSettings.expert = 1;
}

std::set<std::string> SidesAstray() {
  std::set<std::string> astray;
  for (const LineDef& line : levelData.lineDefArray) {
    if (!HasEnds(line)) continue;
    const Vertex& a = levelData.vertexArray[line.startVertex];
    const Vertex& b = levelData.vertexArray[line.endVertex];
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    // Without a direction there is no side to look at, and the division below would be by zero.
    if (length == 0) continue;
    const double mx = (a.x + b.x) / 2.0, my = (a.y + b.y) / 2.0;
    // The first side is on the right of the way the LineDef runs.
    const double rx = dy / length * kBeside, ry = -dx / length * kBeside;
    // For a LineDef from (0,0) to (0,128) the offset is (0.05, 0), so the right side is looked at
    // from (0.05, 64) and the left one from (-0.05, 64).
    const struct {
      const char* which;
      int16_t side;
      double x, y;
    } sides[] = {{"right", line.firstSideDef, mx + rx, my + ry}, {"left", line.secondSideDef, mx - rx, my - ry}};
    for (const auto& side : sides) {
      const std::vector<int16_t> around = SectorsAround(side.x, side.y);
      const int named = SectorOfSideDef(side.side);
      // A side that names a Sector must have exactly that one around its point; a second Sector
      // there makes it astray too. A side that names none must have nothing around it.
      const bool right = named < 0 ? around.empty() : around == std::vector<int16_t>{int16_t(named)};
      if (right) continue;
      std::string found;
      for (int16_t s : around) found += " " + std::to_string(s);
      // The Sector numbers are part of the text, so an entry known from before counts as new once
      // its Sectors are renumbered.
      astray.insert(EndsText(line) + " " + side.which + ": names " + std::to_string(named) + ", lies in" +
                    (found.empty() ? " nothing" : found));
    }
  }
  return astray;
}

std::set<std::string> LinesMeeting() {
  std::set<std::string> meeting;
  const int16_t count = levelData.lineDefCount();
  for (int16_t i = 0; i < count; ++i) {
    const LineDef& l = levelData.lineDefArray[i];
    if (!HasEnds(l)) continue;
    const Vertex& a = levelData.vertexArray[l.startVertex];
    const Vertex& b = levelData.vertexArray[l.endVertex];
    for (int16_t j = int16_t(i + 1); j < count; ++j) {
      const LineDef& m = levelData.lineDefArray[j];
      if (!HasEnds(m)) continue;
      const Vertex& c = levelData.vertexArray[m.startVertex];
      const Vertex& d = levelData.vertexArray[m.endVertex];
      // Pairs whose bounding boxes lie apart cannot meet. The comparisons are strict so that boxes
      // which merely touch still go on to the exact tests.
      if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
          std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y)) {
        continue;
      }
      const double o1 = Orient(a.x, a.y, b.x, b.y, c.x, c.y), o2 = Orient(a.x, a.y, b.x, b.y, d.x, d.y);
      const double o3 = Orient(c.x, c.y, d.x, d.y, a.x, a.y), o4 = Orient(c.x, c.y, d.x, d.y, b.x, b.y);
      // A true crossing has the ends of each LineDef strictly on opposite sides of the other.
      // (0,0)-(128,128) and (0,128)-(128,0) give 16384 and -16384, then -16384 and 16384, so both
      // products are negative.
      bool meet = o1 * o2 < 0 && o3 * o4 < 0;
      // An end on the other LineDef counts unless it is an end of both at one place.
      auto endOn = [](const Vertex& p, const Vertex& s, const Vertex& e) {
        // Places are compared, not vertex numbers, so two vertices at one spot pass as a shared
        // end.
        const bool atEnd = (p.x == s.x && p.y == s.y) || (p.x == e.x && p.y == e.y);
        return !atEnd && OnSegment(s.x, s.y, e.x, e.y, p.x, p.y);
      };
      // These four tests also catch overlaps in one line, where all the orientations are 0 and the
      // crossing test stays false.
      meet = meet || endOn(c, a, b) || endOn(d, a, b) || endOn(a, c, d) || endOn(b, c, d);
      // The same two places joined twice.
      const bool same = (a.x == c.x && a.y == c.y && b.x == d.x && b.y == d.y) ||
                        (a.x == d.x && a.y == d.y && b.x == c.x && b.y == c.y);
      if (meet || same) meeting.insert(EndsText(l) + " and " + EndsText(m));
    }
  }
  return meeting;
}

std::set<std::string> ClosureReports() {
  std::set<std::string> reports;
  for (const Finding& finding : FindUnclosedSectors()) {
    std::string text;
    for (const std::string& line : finding.text) text += (text.empty() ? "" : " / ") + line;
    reports.insert(text);
  }
  return reports;
}

std::set<std::string> FirstPassReports(const std::set<std::string>& reports) {
  std::set<std::string> first;
  for (const std::string& report : reports) {
    // The filter rests on the wording of the check's message. If that changed, this set would be
    // empty and comparisons made through Added would find nothing new.
    if (report.find("There is no SideDef") != std::string::npos) first.insert(report);
  }
  return first;
}

// The out step must be set before `out` has any effect. On a wall from (0,0) to (256,0) with out
// step (0,1), At(0.25, 16) is (64,16).
DrawPoint OpenWall::At(double along, int out) const {
  return {int16_t(std::lround(from.x + along * (to.x - from.x) + out * outX)),
          int16_t(std::lround(from.y + along * (to.y - from.y) + out * outY))};
}

// Keeps the longest wall that passes every test, the first one among equals. `found` is left
// untouched when the result is false.
bool FindOpenWall(int16_t sector, int depth, OpenWall& found) {
  int bestLength = 0;
  for (const LineDef& line : levelData.lineDefArray) {
    if (!HasEnds(line) || (line.firstSideDef >= 0) == (line.secondSideDef >= 0)) continue;
    if (sector >= 0 && SectorOfSideDef(line.firstSideDef >= 0 ? line.firstSideDef : line.secondSideDef) != sector) continue;
    const Vertex& a = levelData.vertexArray[line.startVertex];
    const Vertex& b = levelData.vertexArray[line.endVertex];
    // Only along an axis is the sum in Length the true length, and only there do the divisions
    // below give whole unit steps.
    if (a.x != b.x && a.y != b.y) continue;
    OpenWall wall{{a.x, a.y}, {b.x, b.y}};
    const int length = wall.Length();
    // The lower limit also drops LineDefs of length 0 before they are divided by.
    if (length <= bestLength || length < 128) continue;
    // The side without SideDef: the left one when only the first side has one.
    const int ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
    // The left of direction (ux, uy) is (-uy, ux). A wall from (0,0) to (0,128) with only a first
    // side has direction (0,1), so its out step is (-1,0).
    wall.outX = line.firstSideDef >= 0 ? -uy : uy;
    wall.outY = line.firstSideDef >= 0 ? ux : -ux;
    // The box from a unit off the wall out to `depth` must be empty of LineDefs.
    const DrawPoint c1 = wall.At(0.25, 1), c2 = wall.At(0.75, depth);
    const int x1 = std::min(c1.x, c2.x), x2 = std::max(c1.x, c2.x), y1 = std::min(c1.y, c2.y), y2 = std::max(c1.y, c2.y);
    // A box without LineDefs could still lie wholly inside a large Sector, so its far corner must
    // be in none.
    bool empty = SectorsAround(c2.x, c2.y).empty();
    for (const LineDef& other : levelData.lineDefArray) {
      if (!empty || !HasEnds(other)) continue;
      const Vertex& c = levelData.vertexArray[other.startVertex];
      const Vertex& d = levelData.vertexArray[other.endVertex];
      // Sampled along its length: enough for a box of whole units.
      const int steps = std::abs(d.x - c.x) + std::abs(d.y - c.y) + 1;
      // With one step more than the sum of both extents, neighbouring samples are less than a unit
      // apart on each axis, and a LineDef of length 0 does not divide by zero.
      for (int k = 0; k <= steps && empty; ++k) {
        const double x = c.x + double(d.x - c.x) * k / steps, y = c.y + double(d.y - c.y) * k / steps;
        empty = !(x1 <= x && x <= x2 && y1 <= y && y <= y2);
      }
    }
    if (!empty) continue;
    found = wall;
    bestLength = length;
  }
  return bestLength > 0;
}

// The first and last points are 0 units out, on the wall itself, so the wall closes the room and
// the path is drawn open.
std::vector<DrawPoint> RoomBesideTheMap(int depth) {
  OpenWall wall;
  if (!FindOpenWall(-1, depth, wall)) return {};
  return {wall.At(0.25, 0), wall.At(0.25, depth), wall.At(0.75, depth), wall.At(0.75, 0)};
}

std::vector<std::string> SavedProblems() {
  SaveOptions options;
  options.reload = false;
  const SaveResult result = SaveLevel("DRAWN.WAD", options);
  // A failed save or a missing rebuild returns here as a problem of its own, so an empty list
  // means that the file was written, rebuilt and validated.
  if (!result.saved) return {"not saved: " + result.refusal};
  if (!result.rebuilt) return {"saved without the rebuild"};
  return ValidateSavedLevel(ReadSavedLevel(ReadFileBytes("DRAWN.WAD")));
}

// Works one way only: {a, b} before and {b, c} after give {c}, and the lost a is not reported.
// set_difference needs sorted input, which std::set provides.
std::set<std::string> Added(const std::set<std::string>& before, const std::set<std::string>& after) {
  std::set<std::string> added;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::inserter(added, added.end()));
  return added;
}

// The casts narrow without a check, so the values must lie within -32768 to 32767.
std::vector<DrawPoint> Points(const std::vector<std::pair<int, int>>& xy) {
  std::vector<DrawPoint> points;
  for (auto [x, y] : xy) points.push_back({int16_t(x), int16_t(y)});
  return points;
}
