// The cross-reference check: the references of each LineDef that would crash the game, then
// the questions of duplicate LineDefs, LineDefs of no length, wrong flags and objects
// nothing uses.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "checks/checks.h"
#include "checks/checks_work.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "map/selection.h"

namespace {

constexpr int16_t kImpassable = 1;  // LineDef flag "Im"
constexpr int16_t kTwoSided = 4;    // LineDef flag "2S"

// The first fault of LineDef n that the game cannot survive, or an empty line.
std::string FatalFaultOf(int16_t n) {
  const LineDef& line = levelData.lineDefArray[n];
  if (line.firstSideDef < 0) return ReportLine("ERROR: LineDef #%d has no first SideDef!", n);
  if (line.firstSideDef == line.secondSideDef) {
    return ReportLine("ERROR: LineDef #%d uses the same SideDef twice (#%d)", n, line.firstSideDef);
  }
  if (line.startVertex == line.endVertex) {
    return ReportLine("ERROR: LineDef #%d uses the same Vertex twice (#%d)", n, line.startVertex);
  }
  // The game reads every SideDef and Sector number of a LineDef's sides as it stands.
  for (int16_t side : {line.firstSideDef, line.secondSideDef}) {
    if (side >= 0 && !ValidSideDef(side)) {
      return ReportLine("ERROR: LineDef #%d uses a SideDef that does not exist (#%d)", n, side);
    }
  }
  for (int16_t side : {line.firstSideDef, line.secondSideDef}) {
    if (side < 0) continue;
    const int16_t sector = levelData.sideDefArray[side].sector;
    if (!ValidSector(sector)) {
      return ReportLine("ERROR: SideDef #%d of LineDef #%d has no Sector (#%d)", side, n, sector);
    }
  }
  return {};
}

// LineDefs joining the same two vertices as one with a smaller number, either way round.
MarkList DuplicateLineDefs() {
  std::unordered_set<uint32_t> joined;
  MarkList list;
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
    const LineDef& line = levelData.lineDefArray[n];
    const uint16_t a = static_cast<uint16_t>(line.startVertex), b = static_cast<uint16_t>(line.endVertex);
    const uint32_t key = a < b ? (uint32_t(a) << 16 | b) : (uint32_t(b) << 16 | a);
    if (!joined.insert(key).second) SelectObject(list, n);
  }
  return list;
}

// LineDefs whose two ends lie on the same point (one vertex twice, or two in one place): the
// game cannot tell their direction, and the node builder gives them no seg.
MarkList ZeroLengthLineDefs() {
  MarkList list;
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
    const LineDef& line = levelData.lineDefArray[n];
    if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) continue;
    const Vertex& a = levelData.vertexArray[line.startVertex];
    const Vertex& b = levelData.vertexArray[line.endVertex];
    if (a.x == b.x && a.y == b.y) SelectObject(list, n);
  }
  return list;
}

// The LineDefs with (twoSided) or without a second SideDef whose `flag` is set or clear.
MarkList LineDefsWithFlag(bool twoSided, int16_t flag, bool set) {
  MarkList list;
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
    const LineDef& line = levelData.lineDefArray[n];
    if ((line.secondSideDef >= 0) == twoSided && ((line.flags & flag) != 0) == set) SelectObject(list, n);
  }
  return list;
}

// The numbers 0..count-1 whose `used` flag is clear.
MarkList Unused(const std::vector<bool>& used) {
  MarkList list;
  for (size_t n = 0; n < used.size(); ++n) {
    if (!used[n]) SelectObject(list, static_cast<int16_t>(n));
  }
  return list;
}

MarkList UnusedVertices() {
  std::vector<bool> used(levelData.vertexArray.size(), false);
  for (const LineDef& line : levelData.lineDefArray) {
    if (ValidVertex(line.startVertex)) used[line.startVertex] = true;
    if (ValidVertex(line.endVertex)) used[line.endVertex] = true;
  }
  return Unused(used);
}

MarkList UnusedSideDefs() {
  std::vector<bool> used(levelData.sideDefArray.size(), false);
  for (const LineDef& line : levelData.lineDefArray) {
    for (int16_t side : {line.firstSideDef, line.secondSideDef}) {
      if (ValidSideDef(side)) used[side] = true;
    }
  }
  return Unused(used);
}

MarkList UnusedSectors() {
  std::vector<bool> used(levelData.sectorArray.size(), false);
  for (const LineDef& line : levelData.lineDefArray) {
    for (int16_t side : {line.firstSideDef, line.secondSideDef}) {
      if (!ValidSideDef(side)) continue;
      const int16_t sector = levelData.sideDefArray[side].sector;
      if (ValidSector(sector)) used[sector] = true;
    }
  }
  return Unused(used);
}

// The question of one step, when its list is not empty.
void Ask(std::vector<Finding>& findings, ReferenceStep step, int16_t type, MarkList list, Repair repair,
         const char* line1, const char* line2) {
  if (list.empty()) return;
  Finding finding = FindingAbout(FindingKind::kQuestion, type, -1, line1, line2, step);
  repair.type = type;
  repair.objects = std::move(list);
  finding.repair = std::move(repair);
  findings.push_back(std::move(finding));
}

Repair Deletion() { return Repair{.action = RepairAction::kDelete}; }

// The LineDefs whose flag is to be set (or cleared) found, and the repair that does it.
void FlagQuestion(std::vector<Finding>& findings, ReferenceStep step, bool twoSided, int16_t flag, bool found,
                  const char* line1, const char* line2) {
  Repair repair{.action = found ? RepairAction::kClearFlag : RepairAction::kSetFlag, .flag = flag};
  Ask(findings, step, OBJ_LINEDEFS, LineDefsWithFlag(twoSided, flag, found), std::move(repair), line1, line2);
}

}  // namespace

std::vector<Finding> FindReferenceFaults() {
  std::vector<Finding> findings;
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
    std::string fault = FatalFaultOf(n);
    if (!fault.empty()) findings.push_back(FindingAbout(FindingKind::kError, OBJ_LINEDEFS, n, std::move(fault)));
  }
  Ask(findings, kDuplicateLineDefs, OBJ_LINEDEFS, DuplicateLineDefs(), Deletion(),
      "There are multiple LineDefs between the same Vertices", "Do you want to delete the redundant LineDefs?");
  Ask(findings, kZeroLengthLineDefs, OBJ_LINEDEFS, ZeroLengthLineDefs(), Deletion(),
      "Some LineDefs have no length (both ends on one point)", "Do you want to delete these LineDefs?");
  FlagQuestion(findings, kPassableOneSided, false, kImpassable, false,
               "Some LineDefs have only one side but their Im bit is not set",
               "Do you want to set the 'Impassible' flag?");
  FlagQuestion(findings, kOneSidedMarkedTwoSided, false, kTwoSided, true,
               "Some LineDefs have only one side but their 2S bit is set",
               "Do you want to clear the 'two-sided' flag?");
  FlagQuestion(findings, kTwoSidedNotMarked, true, kTwoSided, false,
               "Some LineDefs have two sides but their 2S bit is not set", "Do you want to set the 'two-sided' flag?");
  Ask(findings, kUnusedVertices, OBJ_VERTEXES, UnusedVertices(), Deletion(),
      "Some Vertices are not bound to any LineDef", "Do you want to delete these unused Vertices?");
  Ask(findings, kUnusedSideDefs, OBJ_SIDEDEFS, UnusedSideDefs(), Deletion(),
      "Some SideDefs are not bound to any LineDef", "Do you want to delete these unused SideDefs?");
  Ask(findings, kUnusedSectors, OBJ_SECTORS, UnusedSectors(), Deletion(),
      "Some Sectors are not bound to any SideDef", "Do you want to delete these unused Sectors?");
  return findings;
}
