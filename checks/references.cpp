// The cross-reference check: the references of each LineDef that would crash the game, then
// the seven repairs of duplicate LineDefs, wrong flags and objects nothing uses.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "checks/checks.h"
#include "checks/checks_work.h"
#include "map/objects.h"
#include "map/selection.h"
#include "frame/fatal.h"
#include "frame/settings.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "ui/dialogs.h"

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

// Asks (unless expert) before a repair of a list that is not empty.
bool RepairWanted(const MarkList& list, const char* line1, const char* line2) {
  if (list.empty()) return false;
  return settings.expert || AskConfirm(-1, -1, line1, line2);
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

// The LineDefs with (twoSided) or without a second SideDef whose `flag` is set or clear.
MarkList LineDefsWithFlag(bool twoSided, int16_t flag, bool set) {
  MarkList list;
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
    const LineDef& line = levelData.lineDefArray[n];
    if ((line.secondSideDef >= 0) == twoSided && ((line.flags & flag) != 0) == set) SelectObject(list, n);
  }
  return list;
}

void ChangeFlag(const MarkList& list, int16_t flag, bool set) {
  for (int16_t n : list) {
    LineDef line = levelData.lineDefArray[n];
    line.flags = static_cast<int16_t>(set ? line.flags | flag : line.flags & ~flag);
    SetLineDef(levelData, n, line);
  }
  MarkLevelChanged(levelData);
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

// One deletion step: the collected objects go when the user agrees.
void DeleteStep(int16_t type, MarkList list, const char* line1, const char* line2) {
  if (RepairWanted(list, line1, line2)) RemoveObjects(type, list);
}

// One flag step on the LineDefs collected.
void FlagStep(bool twoSided, int16_t flag, bool found, const char* line1, const char* line2) {
  MarkList list = LineDefsWithFlag(twoSided, flag, found);
  if (RepairWanted(list, line1, line2)) ChangeFlag(list, flag, !found);
}

}  // namespace

void VerifyReferences() {
  ShowCheckingNotice(-1, -1);
  WriteLog("\nVerifying cross-references...\n");
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
    const std::string fault = FatalFaultOf(n);
    if (fault.empty()) continue;
    ReportFatal(OBJ_LINEDEFS, n, fault);
    return;
  }

  DeleteStep(OBJ_LINEDEFS, DuplicateLineDefs(), "There are multiple LineDefs between the same Vertices",
             "Do you want to delete the redundant LineDefs?");
  ShowCheckingNotice(-1, -1);
  FlagStep(false, kImpassable, false, "Some LineDefs have only one side but their Im bit is not set",
           "Do you want to set the 'Impassible' flag?");
  ShowCheckingNotice(-1, -1);
  FlagStep(false, kTwoSided, true, "Some LineDefs have only one side but their 2S bit is set",
           "Do you want to clear the 'two-sided' flag?");
  ShowCheckingNotice(-1, -1);
  FlagStep(true, kTwoSided, false, "Some LineDefs have two sides but their 2S bit is not set",
           "Do you want to set the 'two-sided' flag?");
  ShowCheckingNotice(-1, -1);
  DeleteStep(OBJ_VERTEXES, UnusedVertices(), "Some Vertices are not bound to any LineDef",
             "Do you want to delete these unused Vertices?");
  ShowCheckingNotice(-1, -1);
  DeleteStep(OBJ_SIDEDEFS, UnusedSideDefs(), "Some SideDefs are not bound to any LineDef",
             "Do you want to delete these unused SideDefs?");
  ShowCheckingNotice(-1, -1);
  DeleteStep(OBJ_SECTORS, UnusedSectors(), "Some Sectors are not bound to any SideDef",
             "Do you want to delete these unused Sectors?");
}
