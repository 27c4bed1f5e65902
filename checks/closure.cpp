// The closure check: every vertex on a Sector's border has a SideDef of that Sector
// arriving and one leaving, and the Sector seen from each side of a LineDef is the Sector
// its SideDef names.
#include <algorithm>
#include <vector>

#include "checks/checks.h"
#include "checks/checks_work.h"
#include "gamedef/types.h"
#include "level/level.h"

namespace {

constexpr uint8_t kStartMark = 1;  // a SideDef of the Sector leaves the vertex
constexpr uint8_t kEndMark = 2;    // a SideDef of the Sector arrives at the vertex

// One end of one SideDef: the Sector it faces, the vertex and which mark it gives.
struct BorderEnd {
  int16_t sector;
  int16_t vertex;
  uint8_t mark;
  bool operator<(const BorderEnd& other) const {
    return sector != other.sector ? sector < other.sector : vertex < other.vertex;
  }
};

// The marks of every Sector's border, sorted by Sector and vertex, so that one walk meets
// the Sectors and within each the vertices in number order. Sides and vertices that point
// nowhere give no mark.
std::vector<BorderEnd> BorderEnds() {
  std::vector<BorderEnd> ends;
  ends.reserve(4 * levelData.lineDefArray.size());
  for (const LineDef& line : levelData.lineDefArray) {
    auto add = [&](int16_t side, int16_t from, int16_t to) {
      if (!ValidSideDef(side)) return;
      const int16_t sector = levelData.sideDefArray[side].sector;
      if (!ValidSector(sector)) return;
      if (ValidVertex(from)) ends.push_back({sector, from, kStartMark});
      if (ValidVertex(to)) ends.push_back({sector, to, kEndMark});
    };
    add(line.firstSideDef, line.startVertex, line.endVertex);
    add(line.secondSideDef, line.endVertex, line.startVertex);
  }
  std::stable_sort(ends.begin(), ends.end());
  return ends;
}

// The first pass: the vertices where a Sector's border does not go on.
void VerticesPaired(std::vector<Finding>& findings) {
  const std::vector<BorderEnd> ends = BorderEnds();
  for (size_t i = 0; i < ends.size();) {
    uint8_t marks = 0;
    size_t j = i;
    for (; j < ends.size() && ends[j].sector == ends[i].sector && ends[j].vertex == ends[i].vertex; ++j) {
      marks |= ends[j].mark;
    }
    const int16_t sector = ends[i].sector, vertex = ends[i].vertex;
    i = j;
    if (marks == (kStartMark | kEndMark)) continue;
    const char* missing = marks == kStartMark ? "There is no SideDef ending at Vertex #%d"
                                              : "There is no SideDef starting at Vertex #%d";
    findings.push_back(FindingAbout(FindingKind::kWarning, OBJ_VERTEXES, vertex,
                                    ReportLine("Sector #%d is not closed!", sector), ReportLine(missing, vertex)));
  }
}

// The second pass for one side (1: first, 0: second). The Sector facing the side is what
// the editor's lookup finds, read through strips of the map so that the pass costs far less
// than one scan of every LineDef per side.
void SideFacesItsSector(const StripIndex& strips, int16_t lineDef, int16_t side, std::vector<Finding>& findings) {
  const LineDef& line = levelData.lineDefArray[lineDef];
  const int16_t sideDef = side == 1 ? line.firstSideDef : line.secondSideDef;
  if (!ValidSideDef(sideDef)) return;
  const int16_t own = levelData.sideDefArray[sideDef].sector;
  if (!ValidSector(own)) return;  // the cross-reference check reports it
  const int16_t facing = FacingSectorInStrips(strips, lineDef, side);
  if (facing == own) return;
  const char* which = side == 1 ? "first" : "second";
  if (facing < 0) {
    findings.push_back(FindingAbout(FindingKind::kWarning, OBJ_LINEDEFS, lineDef,
                                    ReportLine("Sector #%d is not closed!", own),
                                    ReportLine("Check LineDef #%d (%s SideDef: #%d)", lineDef, which, sideDef)));
    return;
  }
  findings.push_back(FindingAbout(
      FindingKind::kWarning, OBJ_LINEDEFS, lineDef, ReportLine("Sectors #%d and #%d are not closed!", own, facing),
      ReportLine("Check LineDef #%d (%s SideDef: #%d) and the one facing it", lineDef, which, sideDef)));
}

}  // namespace

std::vector<Finding> FindUnclosedSectors() {
  std::vector<Finding> findings;
  VerticesPaired(findings);
  const StripIndex strips = BuildStripIndex();
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
    SideFacesItsSector(strips, n, 1, findings);
    SideFacesItsSector(strips, n, 0, findings);
  }
  return findings;
}
