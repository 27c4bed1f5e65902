// The repairs the findings offer, made through the store's writers and the map's
// primitives (kept apart from the checks, so that a program printing findings links no
// editing code).
#include <cstring>

#include "checks/checks.h"
#include "checks/checks_work.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "map/objects.h"

namespace {

int16_t CountOf(int16_t type) {
  switch (type) {
    case OBJ_LINEDEFS: return levelData.lineDefCount();
    case OBJ_SIDEDEFS: return levelData.sideDefCount();
    case OBJ_VERTEXES: return levelData.vertexCount();
    case OBJ_SECTORS: return levelData.sectorCount();
    default: return 0;
  }
}

// The listed objects that exist, in the list's order.
MarkList Existing(const Repair& repair) {
  MarkList existing;
  const int16_t count = CountOf(repair.type);
  for (int16_t n : repair.objects) {
    if (n >= 0 && n < count) existing.push_back(n);
  }
  return existing;
}

void SetTextures(const MarkList& sideDefs, TexturePart part, const char (&name)[8]) {
  for (int16_t n : sideDefs) {
    SideDef side = levelData.sideDefArray[n];
    memcpy(SideDefTexture(side, part), name, sizeof name);
    SetSideDef(levelData, n, side);
  }
  MarkLevelChanged(levelData);
}

void ChangeFlag(const MarkList& lineDefs, int16_t flag, bool set) {
  for (int16_t n : lineDefs) {
    LineDef line = levelData.lineDefArray[n];
    line.flags = static_cast<int16_t>(set ? line.flags | flag : line.flags & ~flag);
    SetLineDef(levelData, n, line);
  }
  MarkLevelChanged(levelData);
}

}  // namespace

void ApplyRepair(const Repair& repair) {
  MarkList objects = Existing(repair);
  if (objects.empty()) return;
  switch (repair.action) {
    case RepairAction::kNone: return;
    case RepairAction::kSetTexture:
      if (repair.type == OBJ_SIDEDEFS) SetTextures(objects, repair.part, repair.texture);
      return;
    case RepairAction::kSetFlag:
    case RepairAction::kClearFlag:
      if (repair.type == OBJ_LINEDEFS) ChangeFlag(objects, repair.flag, repair.action == RepairAction::kSetFlag);
      return;
    case RepairAction::kDelete:
      RemoveObjects(repair.type, objects);
      return;
  }
}
