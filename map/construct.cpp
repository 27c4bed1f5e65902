// The Ins key's constructions on a selection: a path of LineDefs through marked vertices,
// and a new Sector closed by marked LineDefs.
#include "map/construct.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "map/objects.h"
#include "frame/fatal.h"
#include "gamedef/engine.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "ui/dialogs.h"

namespace {

// The flags of a LineDef that has become two-sided: only the two-sided bit.
constexpr int16_t kTwoSidedFlags = 4;

bool Fits(int32_t count, size_t more) { return count + static_cast<int64_t>(more) <= kMaxLevelRecords; }

// The lowest-numbered LineDef joining vertices a and b in either direction, or -1.
int16_t LineDefJoining(int16_t a, int16_t b) {
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    if ((line.startVertex == a && line.endVertex == b) || (line.startVertex == b && line.endVertex == a)) {
      return i;
    }
  }
  return -1;
}

// The LineDef joining `from` and `to`, made as a default one from `from` to `to` if none does.
int16_t JoinVertices(int16_t from, int16_t to) {
  int16_t found = LineDefJoining(from, to);
  if (found >= 0) return found;
  int16_t made = AddObject(OBJ_LINEDEFS, kDefaultSource, 0, 0);
  LineDef line = levelData.lineDefArray[made];
  line.startVertex = from;
  line.endVertex = to;
  SetLineDef(levelData, made, line);
  return made;
}

void SetNoTexture(char (&field)[8]) {
  memset(field, 0, sizeof field);
  field[0] = '-';
}

// The listed LineDefs that exist, each once, in list order.
std::vector<int16_t> ExistingLineDefs(const MarkList& list) {
  std::vector<bool> seen(levelData.lineDefCount(), false);
  std::vector<int16_t> lines;
  for (int16_t n : list) {
    if (n >= 0 && n < levelData.lineDefCount() && !seen[n]) {
      seen[n] = true;
      lines.push_back(n);
    }
  }
  return lines;
}

// How far beside a LineDef's middle its sides are probed, in map units. On whole-unit
// vertices a middle that is off another LineDef's line is at least 1/185364 from it, so both
// probes see every other LineDef on the same side as the middle does.
constexpr double kProbeDistance = 1.0 / (1 << 24);

// Whether (x, y) lies inside the area that the LineDefs enclose, by the even-odd rule: a
// ray from the point towards +x crosses their boundary an odd number of times. The half-open
// test counts a ray through a vertex once, whatever the order the LineDefs were drawn in.
bool EnclosedBy(const std::vector<int16_t>& lines, double x, double y) {
  bool inside = false;
  for (int16_t i : lines) {
    const LineDef& line = levelData.lineDefArray[i];
    if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) continue;
    const Vertex& a = levelData.vertexArray[line.startVertex];
    const Vertex& b = levelData.vertexArray[line.endVertex];
    if ((a.y > y) == (b.y > y)) continue;
    double crossingX = a.x + (y - a.y) * double(b.x - a.x) / double(b.y - a.y);
    if (crossingX > x) inside = !inside;
  }
  return inside;
}

// Whether the LineDefs close: every vertex ends an even number of them, so that they are
// loops and the area they enclose does not depend on the direction of the rays.
bool Closed(const std::vector<int16_t>& lines) {
  std::vector<bool> odd(levelData.vertexCount(), false);
  for (int16_t i : lines) {
    const LineDef& line = levelData.lineDefArray[i];
    if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) return false;
    odd[line.startVertex] = !odd[line.startVertex];
    odd[line.endVertex] = !odd[line.endVertex];
  }
  for (bool ends : odd) {
    if (ends) return false;
  }
  return true;
}

// A LineDef without SideDefs whose left side, and not its right, looks into the area the
// listed LineDefs enclose is turned round, so that its first SideDef faces that area (a path
// drawn counter-clockwise).
void TurnTowardsEnclosedArea(const std::vector<int16_t>& lines, int16_t i) {
  LineDef line = levelData.lineDefArray[i];
  if (ValidSideDef(line.firstSideDef) || ValidSideDef(line.secondSideDef)) return;
  if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) return;
  const Vertex& a = levelData.vertexArray[line.startVertex];
  const Vertex& b = levelData.vertexArray[line.endVertex];
  double dx = b.x - a.x, dy = b.y - a.y;
  double length = std::hypot(dx, dy);
  if (length == 0) return;
  // The right of a LineDef, looking from its start to its end, with y growing upwards.
  double rightX = dy / length * kProbeDistance, rightY = -dx / length * kProbeDistance;
  double middleX = (a.x + b.x) / 2.0, middleY = (a.y + b.y) / 2.0;
  bool rightInside = EnclosedBy(lines, middleX + rightX, middleY + rightY);
  bool leftInside = EnclosedBy(lines, middleX - rightX, middleY - rightY);
  if (!leftInside || rightInside) return;
  std::swap(line.startVertex, line.endVertex);
  SetLineDef(levelData, i, line);
}

// Gives LineDef `i` the new SideDef `side` facing `sector`: its first side when it has none,
// else its second, making it two-sided with the neighbour's floor, ceiling and light.
void AddSideFacing(int16_t i, int16_t side, int16_t sector) {
  LineDef line = levelData.lineDefArray[i];
  SideDef newSide = levelData.sideDefArray[side];
  newSide.sector = sector;
  if (!ValidSideDef(line.firstSideDef)) {
    line.firstSideDef = side;
  } else {
    SideDef first = levelData.sideDefArray[line.firstSideDef];
    if (ValidSector(first.sector)) {
      const Sector& other = levelData.sectorArray[first.sector];
      Sector made = levelData.sectorArray[sector];
      made.floorHeight = other.floorHeight;
      made.ceilingHeight = other.ceilingHeight;
      memcpy(made.floorTexture, other.floorTexture, sizeof made.floorTexture);
      memcpy(made.ceilingTexture, other.ceilingTexture, sizeof made.ceilingTexture);
      made.lightLevel = other.lightLevel;
      SetSector(levelData, sector, made);
    }
    line.secondSideDef = side;
    line.flags = RewriteLineDefFlags(line.flags, kTwoSidedFlags);  // unknown bits stay
    SetNoTexture(newSide.normalTexture);
    SetNoTexture(first.normalTexture);
    SetSideDef(levelData, line.firstSideDef, first);
  }
  SetSideDef(levelData, side, newSide);
  SetLineDef(levelData, i, line);
  MarkMapChanged(levelData);
}

}  // namespace

int16_t MakeLineDefsAlongVertices(MarkList& list, bool closePath) {
  bool allExist = true;
  for (int16_t v : list) allExist = allExist && ValidVertex(v);
  if (list.size() < 2 || !allExist || !Fits(levelData.lineDefCount(), list.size())) {
    ErrorBeep();
    return -1;
  }
  const size_t count = list.size();
  const int16_t first = count >= 3 ? list.front() : int16_t(-1);
  // Each entry takes the LineDef from its successor's vertex (marked before it) to its own.
  int16_t last = -1;
  for (size_t k = 0; k + 1 < count; ++k) {
    last = JoinVertices(list[k + 1], list[k]);
    list[k] = last;
  }
  if (first < 0 || !closePath) {
    list.pop_back();
  } else {
    last = JoinVertices(first, list.back());
    list.back() = last;
  }
  return last;
}

int16_t MakeSectorOnLineDefs(MarkList& list) {
  std::vector<int16_t> lines = ExistingLineDefs(list);
  for (int16_t i : lines) {
    const LineDef& line = levelData.lineDefArray[i];
    if (ValidSideDef(line.firstSideDef) && ValidSideDef(line.secondSideDef)) {
      ErrorBeep();
      char text[64];
      snprintf(text, sizeof text, "LineDef #%d already has two SideDefs", i);
      ShowNotice(-1, -1, "Error: cannot add the new Sector", text);
      return -1;
    }
  }
  if (lines.empty() || !Fits(levelData.sectorCount(), 1) || !Fits(levelData.sideDefCount(), lines.size())) {
    ErrorBeep();
    return -1;
  }
  int16_t sector = AddObject(OBJ_SECTORS, kDefaultSource, 0, 0);
  // Open paths enclose nothing: their LineDefs keep the direction they were drawn in.
  if (Closed(lines)) {
    for (int16_t i : lines) TurnTowardsEnclosedArea(lines, i);
  }
  for (int16_t i : lines) AddSideFacing(i, AddObject(OBJ_SIDEDEFS, kDefaultSource, 0, 0), sector);
  list.assign(1, sector);
  return sector;
}
