// Cutting a Sector in two along a new LineDef, and joining Sectors by deleting the LineDefs
// between them. The cuts plan everything before their first change, so a refusal changes
// nothing.
#include "ops/sectorops.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "map/lookup.h"
#include "map/objects.h"
#include "frame/fatal.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "ops/vertexmerge.h"
#include "ui/dialogs.h"

namespace {

constexpr int16_t kTwoSided = 4;

bool ValidLineDefNumber(int16_t n) { return n >= 0 && n < levelData.lineDefCount(); }

// A refusal's notice, shown after a beep once the level is as it was.
struct Refusal {
  std::string line1, line2;
  bool refused() const { return !line1.empty(); }
};

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[160];
  snprintf(text, sizeof text, format, args...);
  return text;
}

void ShowRefusal(const Refusal& refusal) {
  ErrorBeep();
  ShowNotice(-1, -1, refusal.line1.c_str(), refusal.line2.empty() ? nullptr : refusal.line2.c_str());
}

// One LineDef of the boundary walked, with the side of it that faces the Sector being cut.
struct PathStep {
  int16_t lineDef;
  bool firstSide;
};

struct CutPlan {
  int16_t sector = -1;
  std::vector<PathStep> path;
};

bool SideFaces(int16_t sideDef, int16_t sector) {
  return ValidSideDef(sideDef) && levelData.sideDefArray[sideDef].sector == sector;
}

int64_t Cross(const Vertex& a, const Vertex& b, const Vertex& c) {
  return static_cast<int64_t>(b.x - a.x) * (c.y - a.y) - static_cast<int64_t>(b.y - a.y) * (c.x - a.x);
}

// Whether c, on the line through a and b, lies strictly between them.
bool StrictlyBetween(const Vertex& a, const Vertex& b, const Vertex& c) {
  int64_t dot = static_cast<int64_t>(c.x - a.x) * (b.x - a.x) + static_cast<int64_t>(c.y - a.y) * (b.y - a.y);
  int64_t length = static_cast<int64_t>(b.x - a.x) * (b.x - a.x) + static_cast<int64_t>(b.y - a.y) * (b.y - a.y);
  return dot > 0 && dot < length;
}

// Whether the segment a-b would meet the segment p-q anywhere but at p or q themselves:
// a crossing, an end lying on p-q, or the two overlapping on one line.
bool MeetsOpenSegment(const Vertex& p, const Vertex& q, const Vertex& a, const Vertex& b) {
  int64_t oa = Cross(p, q, a), ob = Cross(p, q, b);
  if (oa == 0 && ob == 0) {
    // On one line: the overlap along p-q, in units of the projection onto it, has a length.
    auto along = [&](const Vertex& c) {
      return static_cast<int64_t>(c.x - p.x) * (q.x - p.x) + static_cast<int64_t>(c.y - p.y) * (q.y - p.y);
    };
    int64_t ta = along(a), tb = along(b), length = along(q);
    return std::max<int64_t>(std::min(ta, tb), 0) < std::min<int64_t>(std::max(ta, tb), length);
  }
  if (oa == 0 && StrictlyBetween(p, q, a)) return true;
  if (ob == 0 && StrictlyBetween(p, q, b)) return true;
  int64_t op = Cross(a, b, p), oq = Cross(a, b, q);
  return ((oa > 0 && ob < 0) || (oa < 0 && ob > 0)) && ((op > 0 && oq < 0) || (op < 0 && oq > 0));
}

// The first LineDef the new LineDef p-q would run into, or -1.
int16_t LineDefInTheWay(int16_t p, int16_t q) {
  const Vertex& vp = levelData.vertexArray[p];
  const Vertex& vq = levelData.vertexArray[q];
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) continue;
    if (MeetsOpenSegment(vp, vq, levelData.vertexArray[line.startVertex], levelData.vertexArray[line.endVertex])) {
      return i;
    }
  }
  return -1;
}

// Finds the Sector between p and q and the boundary walk from p to q, changing nothing.
Refusal PlanCut(int16_t p, int16_t q, CutPlan& plan) {
  const Vertex& vp = levelData.vertexArray[p];
  const Vertex& vq = levelData.vertexArray[q];
  // A LineDef from a point to itself has no length and no sides.
  if (p == q || (vp.x == vq.x && vp.y == vq.y)) {
    return {Format("Vertex #%d and Vertex #%d are at the same place", p, q),
            "A LineDef between them would have no length"};
  }
  const int16_t s = FindObjectAt(OBJ_SECTORS, vp.x, vp.y, vq.x, vq.y);
  if (s < 0) return {Format("There is no Sector between Vertex #%d and Vertex #%d", p, q), ""};
  plan.sector = s;

  // Each LineDef may enter the path once: a boundary that touches itself, or a LineDef with
  // the Sector on both sides, could otherwise keep the walk going round for ever.
  std::vector<bool> walked(levelData.lineDefCount(), false);
  int16_t k = p;
  for (;;) {
    // The lowest-numbered LineDef leaving k along the Sector: by its first side from its
    // start, or by its second side from its end.
    int16_t found = -1;
    bool firstSide = true;
    for (int16_t i = 0; i < levelData.lineDefCount() && found < 0; ++i) {
      const LineDef& line = levelData.lineDefArray[i];
      if (line.startVertex == k && SideFaces(line.firstSideDef, s)) {
        found = i;
      } else if (line.endVertex == k && SideFaces(line.secondSideDef, s)) {
        found = i;
        firstSide = false;
      }
    }
    if (found < 0 && k == p) {
      return {Format("Cannot find a closed path from Vertex #%d to Vertex #%d", p, q),
              Format("There is no SideDef starting from Vertex #%d on Sector #%d", k, s)};
    }
    if (found < 0 || walked[found]) {
      return {Format("Cannot find a closed path from Vertex #%d to Vertex #%d", p, q),
              Format("Check if Sector #%d is closed (cannot go past Vertex #%d)", s, k)};
    }
    walked[found] = true;
    plan.path.push_back({found, firstSide});
    const int16_t next = firstSide ? levelData.lineDefArray[found].endVertex : levelData.lineDefArray[found].startVertex;
    if (next == q) break;
    if (next == p) {
      return {Format("Vertex #%d is not on the same Sector (#%d) as Vertex #%d", q, s, p), ""};
    }
    k = next;
  }

  // In a concave Sector the straight line from p to q can leave it through its walls.
  const int16_t inTheWay = LineDefInTheWay(p, q);
  if (inTheWay >= 0) {
    return {Format("Cannot split Sector #%d between Vertex #%d and Vertex #%d", s, p, q),
            Format("The new LineDef would cross LineDef #%d", inTheWay)};
  }
  if (levelData.sectorCount() >= kMaxLevelRecords || levelData.lineDefCount() >= kMaxLevelRecords ||
      levelData.sideDefCount() >= kMaxLevelRecords - 1) {
    return {"The level has no room for another Sector", "(too many objects)"};
  }
  return {};
}

void SetTextureName(char (&field)[8], const char* name) {
  memset(field, 0, sizeof field);
  memcpy(field, name, strnlen(name, sizeof field));
}

void ApplyCut(int16_t p, int16_t q, const CutPlan& plan) {
  const int16_t s = plan.sector;
  const int16_t n = AddObject(OBJ_SECTORS, s, 0, 0);
  const int16_t line = AddObject(OBJ_LINEDEFS, kDefaultSource, 0, 0);
  const int16_t right = AddObject(OBJ_SIDEDEFS, kDefaultSource, 0, 0);
  const int16_t left = AddObject(OBJ_SIDEDEFS, kDefaultSource, 0, 0);
  for (int16_t side : {right, left}) {
    SideDef record = levelData.sideDefArray[side];
    SetTextureName(record.normalTexture, "-");
    record.sector = side == right ? s : n;
    SetSideDef(levelData, side, record);
  }
  LineDef record = levelData.lineDefArray[line];
  record.startVertex = p;
  record.endVertex = q;
  record.flags = kTwoSided;
  record.firstSideDef = right;
  record.secondSideDef = left;
  SetLineDef(levelData, line, record);

  auto moveSide = [n](int16_t sideDef) {
    SideDef side = levelData.sideDefArray[sideDef];
    side.sector = n;
    SetSideDef(levelData, sideDef, side);
  };
  for (const PathStep& step : plan.path) {
    const LineDef& walked = levelData.lineDefArray[step.lineDef];
    moveSide(step.firstSide ? walked.firstSideDef : walked.secondSideDef);
  }
  // What lies inside the part cut off (pillars, inner walls) now sees the new Sector.
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef inner = levelData.lineDefArray[i];
    if (SideFaces(inner.firstSideDef, s) && FacingSector(i, 1) == n) moveSide(inner.firstSideDef);
    if (SideFaces(inner.secondSideDef, s) && FacingSector(i, 0) == n) moveSide(inner.secondSideDef);
  }
  MarkLevelChanged(levelData);
  MarkMapChanged(levelData);
}

// What a refused split must put back: the records appended after it began, the two LineDefs
// it shortened, the bounds and the change flags.
struct SplitUndo {
  int16_t lineDefs, sideDefs, vertices;
  int16_t l1, l2;
  LineDef line1, line2;
  int16_t minX, maxX, minY, maxY;
  bool levelChanged, mapChanged;

  SplitUndo(int16_t first, int16_t second)
      : lineDefs(levelData.lineDefCount()), sideDefs(levelData.sideDefCount()),
        vertices(levelData.vertexCount()), l1(first), l2(second),
        line1(levelData.lineDefArray[first]), line2(levelData.lineDefArray[second]),
        minX(levelData.boundMinX), maxX(levelData.boundMaxX), minY(levelData.boundMinY),
        maxY(levelData.boundMaxY), levelChanged(levelData.levelChanged),
        mapChanged(levelData.mapChanged) {}

  void Restore() const {
    auto tail = [](int16_t keep, int16_t count) {
      std::vector<bool> gone(count, false);
      for (int16_t n = keep; n < count; ++n) gone[n] = true;
      return gone;
    };
    RemoveLineDefs(levelData, tail(lineDefs, levelData.lineDefCount()));
    RemoveSideDefs(levelData, tail(sideDefs, levelData.sideDefCount()));
    RemoveVertices(levelData, tail(vertices, levelData.vertexCount()));
    SetLineDef(levelData, l2, line2);
    SetLineDef(levelData, l1, line1);
    SetBounds(levelData, minX, maxX, minY, maxY);
    SetChangeFlags(levelData, levelChanged, mapChanged);
  }
};

// Splits LineDef `line` at its midpoint (snapped to the grid) and returns the new vertex, or -1.
int16_t SplitAtMidpoint(int16_t line) {
  const LineDef& record = levelData.lineDefArray[line];
  if (!ValidVertex(record.startVertex) || !ValidVertex(record.endVertex)) return -1;
  const Vertex& a = levelData.vertexArray[record.startVertex];
  const Vertex& b = levelData.vertexArray[record.endVertex];
  const int16_t middle = AddObject(OBJ_VERTEXES, kDefaultSource, static_cast<int16_t>((a.x + b.x) / 2),
                                   static_cast<int16_t>((a.y + b.y) / 2));
  if (middle < 0) return -1;
  return SplitLineDefAtVertex(line, middle) < 0 ? -1 : middle;
}

std::vector<int16_t> SectorsOf(const LineDef& line) {
  std::vector<int16_t> sectors;
  for (int16_t side : {line.firstSideDef, line.secondSideDef}) {
    if (ValidSideDef(side) && ValidSector(levelData.sideDefArray[side].sector)) {
      sectors.push_back(levelData.sideDefArray[side].sector);
    }
  }
  return sectors;
}

}  // namespace

bool CutSectorAlongPath(int16_t p, int16_t q) {
  if (!ValidVertex(p) || !ValidVertex(q)) {
    ErrorBeep();
    return false;
  }
  CutPlan plan;
  Refusal refusal = PlanCut(p, q, plan);
  if (refusal.refused()) {
    ShowRefusal(refusal);
    return false;
  }
  ApplyCut(p, q, plan);
  return true;
}

bool CutSectorBetweenLineDefs(int16_t l1, int16_t l2) {
  if (!ValidLineDefNumber(l1) || !ValidLineDefNumber(l2)) {
    ErrorBeep();
    return false;
  }
  bool shared = false;
  for (int16_t a : SectorsOf(levelData.lineDefArray[l1])) {
    for (int16_t b : SectorsOf(levelData.lineDefArray[l2])) shared = shared || a == b;
  }
  if (!shared) {
    ShowRefusal({Format("LineDefs #%d and #%d are not adjacent to the same Sector", l1, l2), ""});
    return false;
  }
  if (l1 == l2) {
    ShowRefusal({Format("LineDefs #%d and #%d are the same LineDef", l1, l2),
                 "Their midpoints are at the same place"});
    return false;
  }
  const SplitUndo undo(l1, l2);
  const int16_t q = SplitAtMidpoint(l2);
  const int16_t p = q < 0 ? -1 : SplitAtMidpoint(l1);
  CutPlan plan;
  Refusal refusal;
  if (p < 0) {
    refusal = {"The level has no room for the new Vertices", "(too many objects)"};
  } else {
    refusal = PlanCut(p, q, plan);
  }
  if (refusal.refused()) {
    undo.Restore();
    ShowRefusal(refusal);
    return false;
  }
  ApplyCut(p, q, plan);
  return true;
}

bool JoinSectorsAcross(const MarkList& lineDefs) {
  MarkList doomed;
  for (int16_t n : lineDefs) {
    if (!ValidLineDefNumber(n)) continue;
    const LineDef& line = levelData.lineDefArray[n];
    if (!ValidSideDef(line.firstSideDef) || !ValidSideDef(line.secondSideDef)) {
      ShowRefusal({Format("ERROR: LineDef #%d has only one side", n), ""});
      return false;
    }
    if (!ValidSector(levelData.sideDefArray[line.firstSideDef].sector) ||
        !ValidSector(levelData.sideDefArray[line.secondSideDef].sector)) {
      ShowRefusal({Format("ERROR: LineDef #%d has two sides, but one", n), "side is not bound to any Sector"});
      return false;
    }
    doomed.push_back(n);
  }
  if (doomed.empty()) return false;
  // Sector numbers move down as Sectors are absorbed, so each LineDef's are read anew.
  for (int16_t n : doomed) {
    const LineDef& line = levelData.lineDefArray[n];
    MarkList pair{levelData.sideDefArray[line.firstSideDef].sector,
                  levelData.sideDefArray[line.secondSideDef].sector};
    AbsorbSectors(pair);
  }
  RemoveObjects(OBJ_LINEDEFS, doomed);
  MarkLevelChanged(levelData);
  MarkMapChanged(levelData);
  return true;
}

void AbsorbSectors(MarkList& sectors) {
  if (sectors.empty()) return;
  const int16_t kept = sectors.front();
  if (!ValidSector(kept)) {
    sectors.clear();
    return;
  }
  std::vector<bool> absorbed(levelData.sectorCount(), false);
  MarkList gone;
  for (int16_t n : sectors) {
    if (n != kept && ValidSector(n) && !absorbed[n]) {
      absorbed[n] = true;
      gone.push_back(n);
    }
  }
  int16_t below = 0;
  for (int16_t n : gone) below = static_cast<int16_t>(below + (n < kept ? 1 : 0));
  sectors.assign(1, static_cast<int16_t>(kept - below));
  if (gone.empty()) return;
  for (int16_t n = 0; n < levelData.sideDefCount(); ++n) {
    SideDef side = levelData.sideDefArray[n];
    if (ValidSector(side.sector) && absorbed[side.sector]) {
      side.sector = kept;
      SetSideDef(levelData, n, side);
    }
  }
  RemoveObjects(OBJ_SECTORS, gone);
  MarkLevelChanged(levelData);
  MarkMapChanged(levelData);
}
