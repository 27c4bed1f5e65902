// The drawing's records: every vertex, LineDef, SideDef and Sector it makes or changes is
// worked out first, checked against the limits of the level, and only then written through
// the store's writers, so that a drawing completes or changes nothing.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "map/objects.h"
#include "map/settings.h"
#include "ops/draw_work.h"

namespace {

constexpr int16_t kImpassableBit = 1;
constexpr int16_t kTwoSidedBit = 4;

void PutName(char (&field)[8], const std::string& name) {
  memset(field, 0, sizeof field);
  memcpy(field, name.data(), std::min(name.size(), sizeof field));
}
bool NoTexture(const char (&field)[8]) { return field[0] == '-' && field[1] == 0; }

// Every record the drawing writes, and the numbers the new ones will have.
struct Changes {
  std::vector<Vertex> vertices;
  std::vector<std::pair<int16_t, LineDef>> lineDefsSet;
  std::vector<LineDef> lineDefs;
  std::vector<std::pair<int16_t, SideDef>> sideDefsSet;
  std::vector<SideDef> sideDefs;
  std::unordered_map<int16_t, size_t> setAt;  // SideDef number -> its entry in sideDefsSet
  std::vector<int32_t> vertexOf;  // per point of the graph

  int32_t NewSideDef(const SideDef& side) {
    sideDefs.push_back(side);
    return levelData.sideDefCount() + int32_t(sideDefs.size()) - 1;
  }
  // The SideDef record as it stands in the plan so far.
  SideDef& SideDefRecord(int32_t n) {
    if (n >= levelData.sideDefCount()) return sideDefs[size_t(n - levelData.sideDefCount())];
    auto [at, fresh] = setAt.emplace(int16_t(n), sideDefsSet.size());
    if (fresh) sideDefsSet.push_back({int16_t(n), levelData.sideDefArray[n]});
    return sideDefsSet[at->second].second;
  }
};

// A SideDef of a drawn two-sided line or of a wall that gains its second side.
SideDef TwoSidedSide(int32_t sector) {
  SideDef side;
  PutName(side.upperTexture, mapSettings.uppertexture);
  PutName(side.lowerTexture, mapSettings.lowertexture);
  PutName(side.normalTexture, "-");
  side.sector = int16_t(sector);
  return side;
}
SideDef OneSidedSide(int32_t sector) {
  SideDef side;
  PutName(side.upperTexture, "-");
  PutName(side.lowerTexture, "-");
  PutName(side.normalTexture, mapSettings.walltexture);
  side.sector = int16_t(sector);
  return side;
}

// How many LineDef sides use each SideDef: one shared with another LineDef is copied before
// it is changed.
std::vector<int32_t> SideDefUses() {
  std::vector<int32_t> uses(size_t(levelData.sideDefCount()), 0);
  for (const LineDef& line : levelData.lineDefArray) {
    if (ValidSideDef(line.firstSideDef)) ++uses[line.firstSideDef];
    if (ValidSideDef(line.secondSideDef)) ++uses[line.secondSideDef];
  }
  return uses;
}

// The sides of one record of a LineDef (the LineDef itself or a new piece of it) after the
// plan's changes to half-edge `rightHalf` (its first side) and `leftHalf` (its second).
// `ownSides`: its SideDefs are copies made for it, which no other LineDef uses.
void ChangeSides(const SectorPlan& plan, int32_t rightHalf, int32_t leftHalf, LineDef& line, bool ownSides,
                 const std::vector<int32_t>& uses, Changes& changes) {
  int16_t* sides[2] = {&line.firstSideDef, &line.secondSideDef};
  const int32_t wanted[2] = {plan.sideSector[rightHalf], plan.sideSector[leftHalf]};
  // A SideDef that another LineDef also uses is copied, so that only this side changes.
  auto ownRecord = [&](int16_t& side) -> SideDef& {
    if (!ownSides && side < levelData.sideDefCount() && uses[side] > 1) {
      side = int16_t(changes.NewSideDef(levelData.sideDefArray[side]));
    }
    return changes.SideDefRecord(side);
  };
  bool gains[2] = {false, false};
  for (int k = 0; k < 2; ++k) {
    if (wanted[k] == kUnchanged) continue;
    if (*sides[k] >= 0) {
      ownRecord(*sides[k]).sector = int16_t(wanted[k]);
    } else {
      gains[k] = true;
    }
  }
  if (!gains[0] && !gains[1]) return;
  const bool twoSided = (line.firstSideDef >= 0 || gains[0]) && (line.secondSideDef >= 0 || gains[1]);
  for (int k = 0; k < 2; ++k) {
    int16_t& side = *sides[k];
    if (gains[k]) {
      side = int16_t(changes.NewSideDef(twoSided ? TwoSidedSide(wanted[k]) : OneSidedSide(wanted[k])));
    } else if (side >= 0 && twoSided) {
      // The wall it had becomes the upper and lower part of a two-sided line.
      SideDef& record = ownRecord(side);
      if (NoTexture(record.upperTexture)) memcpy(record.upperTexture, record.normalTexture, 8);
      if (NoTexture(record.lowerTexture)) memcpy(record.lowerTexture, record.normalTexture, 8);
      PutName(record.normalTexture, "-");
    }
  }
  if (twoSided) {
    line.flags = int16_t((line.flags | kTwoSidedBit) & ~kImpassableBit);
    return;
  }
  line.flags = int16_t((line.flags | kImpassableBit) & ~kTwoSidedBit);
  if (line.firstSideDef < 0) {
    // Its only side is on the left: turned round, so that it is the first.
    std::swap(line.startVertex, line.endVertex);
    std::swap(line.firstSideDef, line.secondSideDef);
  }
}

// LineDef `line` for the record of edge e: references that point nowhere count as no
// SideDef in a new piece and wherever the plan changes a side.
LineDef WithoutBrokenSides(LineDef line, const SectorPlan& plan, int32_t e, bool piece) {
  if (piece || plan.sideSector[2 * e] != kUnchanged || plan.sideSector[2 * e + 1] != kUnchanged) {
    if (!ValidSideDef(line.firstSideDef)) line.firstSideDef = -1;
    if (!ValidSideDef(line.secondSideDef)) line.secondSideDef = -1;
  }
  return line;
}

// The pieces of LineDef `lineDef` in order from its start.
std::vector<int32_t> PiecesInOrder(const DrawGraph& g, std::vector<int32_t> pieces) {
  const LineDef& line = levelData.lineDefArray[g.edges[pieces.front()].lineDef];
  const Vertex& s = levelData.vertexArray[line.startVertex];
  const Vertex& e = levelData.vertexArray[line.endVertex];
  const int64_t dx = e.x - s.x, dy = e.y - s.y;
  auto along = [&](int32_t piece) {
    const DrawGraph::Point& a = g.points[g.edges[piece].a];
    const DrawGraph::Point& b = g.points[g.edges[piece].b];
    return (int64_t(a.x) + b.x - 2 * s.x) * dx + (int64_t(a.y) + b.y - 2 * s.y) * dy;
  };
  std::sort(pieces.begin(), pieces.end(), [&](int32_t p, int32_t q) { return along(p) < along(q); });
  return pieces;
}

void PlanRecords(const DrawGraph& g, const SectorPlan& plan, Changes& changes, DrawCounts& outcome) {
  changes.vertexOf.assign(g.points.size(), -1);
  auto vertexOf = [&](int32_t p) {
    if (!g.IsNew(p)) return p;
    if (changes.vertexOf[p] < 0) {
      changes.vertices.push_back({int16_t(g.points[p].x), int16_t(g.points[p].y)});
      changes.vertexOf[p] = levelData.vertexCount() + int32_t(changes.vertices.size()) - 1;
    }
    return changes.vertexOf[p];
  };
  const std::vector<int32_t> uses = SideDefUses();

  // The LineDefs of the level: whole ones whose sides change, and those cut in pieces.
  std::vector<std::vector<int32_t>> piecesOf(size_t(levelData.lineDefCount()));
  for (int32_t e = 0; e < int32_t(g.edges.size()); ++e) {
    const DrawGraph::Edge& edge = g.edges[e];
    if (!edge.alive || g.Drawn(e)) continue;
    if (edge.touched) {
      piecesOf[edge.lineDef].push_back(e);
    } else if (plan.sideSector[2 * e] != kUnchanged || plan.sideSector[2 * e + 1] != kUnchanged) {
      LineDef line = WithoutBrokenSides(levelData.lineDefArray[edge.lineDef], plan, e, false);
      ChangeSides(plan, 2 * e + 1, 2 * e, line, false, uses, changes);
      changes.lineDefsSet.push_back({edge.lineDef, line});
    }
  }
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    if (piecesOf[i].empty()) continue;
    ++outcome.splits;
    const LineDef& old = levelData.lineDefArray[i];
    const std::vector<int32_t> pieces = PiecesInOrder(g, piecesOf[i]);
    for (size_t k = 0; k < pieces.size(); ++k) {
      const DrawGraph::Edge& edge = g.edges[pieces[k]];
      LineDef line = WithoutBrokenSides(old, plan, pieces[k], k > 0);
      line.startVertex = int16_t(vertexOf(edge.a));
      line.endVertex = int16_t(vertexOf(edge.b));
      // The first piece is the LineDef itself; the others have copies of its SideDefs.
      if (k > 0 && ValidSideDef(old.firstSideDef)) {
        line.firstSideDef = int16_t(changes.NewSideDef(levelData.sideDefArray[old.firstSideDef]));
      }
      if (k > 0 && ValidSideDef(old.secondSideDef)) {
        line.secondSideDef = int16_t(changes.NewSideDef(levelData.sideDefArray[old.secondSideDef]));
      }
      ChangeSides(plan, 2 * pieces[k] + 1, 2 * pieces[k], line, k > 0, uses, changes);
      if (k == 0) {
        changes.lineDefsSet.push_back({i, line});
      } else {
        changes.lineDefs.push_back(line);
      }
    }
  }

  // The drawn lines, each with its Sector on its first side.
  for (int32_t e = 0; e < int32_t(g.edges.size()); ++e) {
    const DrawGraph::Edge& edge = g.edges[e];
    if (!edge.alive || !g.Drawn(e)) continue;
    const int32_t left = plan.sideSector[2 * e], right = plan.sideSector[2 * e + 1];
    LineDef line;
    line.startVertex = int16_t(vertexOf(edge.a));
    line.endVertex = int16_t(vertexOf(edge.b));
    if (left != kNoSector && right != kNoSector) {
      line.flags = kTwoSidedBit;
      line.firstSideDef = int16_t(changes.NewSideDef(TwoSidedSide(right)));
      line.secondSideDef = int16_t(changes.NewSideDef(TwoSidedSide(left)));
    } else {
      line.flags = kImpassableBit;
      if (right == kNoSector && left != kNoSector) std::swap(line.startVertex, line.endVertex);
      const int32_t sector = right != kNoSector ? right : left;
      if (sector != kNoSector) line.firstSideDef = int16_t(changes.NewSideDef(OneSidedSide(sector)));
    }
    changes.lineDefs.push_back(line);
    ++outcome.lineDefs;
  }
}

}  // namespace

std::string ApplyDrawing(const DrawGraph& g, const SectorPlan& plan, DrawCounts& outcome) {
  Changes changes;
  DrawCounts counted;
  PlanRecords(g, plan, changes, counted);
  auto fits = [](int32_t count, size_t more) { return count + int64_t(more) <= kMaxLevelRecords; };
  if (!fits(levelData.vertexCount(), changes.vertices.size()) || !fits(levelData.lineDefCount(), changes.lineDefs.size()) ||
      !fits(levelData.sideDefCount(), changes.sideDefs.size()) ||
      !fits(levelData.sectorCount(), plan.newSectorModels.size())) {
    return "The level has no room for the drawing (too many objects)";
  }
  if (changes.vertices.empty() && changes.lineDefs.empty() && changes.lineDefsSet.empty() &&
      plan.newSectorModels.empty()) {
    return "";  // it runs along LineDefs that are there already
  }
  for (const Vertex& v : changes.vertices) {
    AppendVertex(levelData, v);
    WidenBounds(levelData, v);
  }
  for (int16_t model : plan.newSectorModels) AddObject(OBJ_SECTORS, model < 0 ? kDefaultSource : model, 0, 0);
  for (const SideDef& side : changes.sideDefs) AppendSideDef(levelData, side);
  for (const auto& [n, side] : changes.sideDefsSet) SetSideDef(levelData, n, side);
  for (const auto& [n, line] : changes.lineDefsSet) SetLineDef(levelData, n, line);
  for (const LineDef& line : changes.lineDefs) AppendLineDef(levelData, line);
  MarkMapChanged(levelData);
  outcome = counted;
  outcome.changed = true;
  outcome.sectors = int32_t(plan.newSectorModels.size());
  return "";
}
