// Adding one object with its defaults or as a copy, and deleting objects together with what
// depends on them, every reference renumbered.
#include "map/objects.h"

#include <cstring>
#include <string>
#include <vector>

#include "frame/fatal.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "map/settings.h"

ObjectsState objectsState;

void ResetObjectsState() { objectsState = ObjectsState{}; }

namespace {

// A new Thing without a model is seen on every skill (easy, medium and hard bits).
constexpr int16_t kNewThingFlags = 7;
// A new LineDef without a model blocks the player until it gets its second side.
constexpr int16_t kImpassable = 1;
constexpr int16_t kFullLight = 255;

// A setting's texture name in an 8-byte field, NUL-padded, cut at 8 characters.
void PutTextureName(char (&field)[8], const std::string& name) {
  memset(field, 0, sizeof field);
  memcpy(field, name.data(), name.size() < sizeof field ? name.size() : sizeof field);
}

bool ValidThing(int16_t n) { return n >= 0 && n < levelData.thingCount(); }
bool ValidLineDef(int16_t n) { return n >= 0 && n < levelData.lineDefCount(); }

int16_t AddThing(int16_t source, int16_t x, int16_t y) {
  Thing thing;
  thing.x = x;
  thing.y = y;
  if (ValidThing(source)) {
    const Thing& model = levelData.thingArray[source];
    thing.angle = model.angle;
    thing.type = model.type;
    thing.flags = model.flags;
  } else {
    thing.flags = kNewThingFlags;
  }
  int16_t n = AppendThing(levelData, thing);
  if (n >= 0) MarkLevelChanged(levelData);
  return n;
}

int16_t AddLineDef(int16_t source) {
  LineDef line;
  if (ValidLineDef(source)) {
    const LineDef& model = levelData.lineDefArray[source];
    line.startVertex = model.startVertex;
    line.endVertex = model.endVertex;
    line.flags = model.flags;
    line.type = model.type;
    line.tag = model.tag;
  } else {
    line.startVertex = 0;
    line.endVertex = static_cast<int16_t>(levelData.vertexCount() - 1);
    line.flags = kImpassable;
  }
  line.firstSideDef = line.secondSideDef = -1;
  int16_t n = AppendLineDef(levelData, line);
  // A new LineDef changes the map's shape: the saved nodes no longer fit it.
  if (n >= 0) MarkMapChanged(levelData);
  return n;
}

int16_t AddSideDef(int16_t source) {
  SideDef side;
  if (ValidSideDef(source)) {
    side = levelData.sideDefArray[source];
  } else {
    PutTextureName(side.upperTexture, "-");
    PutTextureName(side.lowerTexture, "-");
    PutTextureName(side.normalTexture, mapSettings.walltexture);
    // -1 when the level has no Sector yet: the checks report such a SideDef.
    side.sector = static_cast<int16_t>(levelData.sectorCount() - 1);
  }
  int16_t n = AppendSideDef(levelData, side);
  if (n >= 0) MarkMapChanged(levelData);
  return n;
}

int16_t AddVertex(int16_t source, int16_t x, int16_t y) {
  Vertex vertex{x, y};
  if (source != kExactVertex) {
    vertex.x = static_cast<int16_t>(x & -8);
    vertex.y = static_cast<int16_t>(y & -8);
  }
  int16_t n = AppendVertex(levelData, vertex);
  if (n < 0 || source == kExactVertex) return n;
  WidenBounds(levelData, vertex);
  MarkMapChanged(levelData);
  return n;
}

int16_t AddSector(int16_t source) {
  Sector sector;
  if (source >= 0 && source < levelData.sectorCount()) {
    sector = levelData.sectorArray[source];
  } else {
    sector.floorHeight = mapSettings.floorheight;
    sector.ceilingHeight = mapSettings.ceilheight;
    PutTextureName(sector.floorTexture, mapSettings.floortexture);
    PutTextureName(sector.ceilingTexture, mapSettings.ceiltexture);
    sector.lightLevel = kFullLight;
  }
  int16_t n = AppendSector(levelData, sector);
  // The Sector count sizes REJECT: the saved one no longer fits.
  if (n >= 0) MarkMapChanged(levelData);
  return n;
}

// ---- Deleting ----------------------------------------------------------------------------

// Which records of each array go; filled from the list, then from what depends on it.
struct Doomed {
  std::vector<bool> things, lineDefs, sideDefs, vertices, sectors;
};

// A record number after the records marked in `gone` were removed: -1 for a removed one,
// and numbers past the array (references pointing nowhere) move down by as many as went,
// exactly as deleting the records one by one would have moved them.
struct Renumbering {
  std::vector<int16_t> newNumber;
  int16_t removed = 0;

  explicit Renumbering(const std::vector<bool>& gone) : newNumber(gone.size(), -1) {
    int16_t next = 0;
    for (size_t n = 0; n < gone.size(); ++n) {
      if (gone[n]) {
        ++removed;
      } else {
        newNumber[n] = next++;
      }
    }
  }
  int16_t operator()(int16_t old) const {
    if (old < 0) return old;
    if (static_cast<size_t>(old) < newNumber.size()) return newNumber[old];
    return static_cast<int16_t>(old - removed);
  }
};

std::vector<bool>* ListedArray(Doomed& doomed, int16_t type) {
  switch (type) {
    case OBJ_THINGS: return &doomed.things;
    case OBJ_LINEDEFS: return &doomed.lineDefs;
    case OBJ_SIDEDEFS: return &doomed.sideDefs;
    case OBJ_VERTEXES: return &doomed.vertices;
    case OBJ_SECTORS: return &doomed.sectors;
    default: return nullptr;
  }
}

bool AnySet(const std::vector<bool>& flags) {
  for (bool flag : flags) {
    if (flag) return true;
  }
  return false;
}

// What goes with the listed records: a vertex takes its LineDefs with it, a Sector the
// SideDefs facing it, and a LineDef its SideDefs that no remaining LineDef uses. Each scan
// runs only when its kind has records going, so that one vertex merged away stays cheap.
void AddDependants(Doomed& doomed) {
  const std::vector<LineDef>& lines = levelData.lineDefArray;
  if (AnySet(doomed.vertices)) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if ((ValidVertex(lines[i].startVertex) && doomed.vertices[lines[i].startVertex]) ||
          (ValidVertex(lines[i].endVertex) && doomed.vertices[lines[i].endVertex])) {
        doomed.lineDefs[i] = true;
      }
    }
  }
  const std::vector<SideDef>& sides = levelData.sideDefArray;
  if (AnySet(doomed.sectors)) {
    for (size_t n = 0; n < sides.size(); ++n) {
      if (ValidSector(sides[n].sector) && doomed.sectors[sides[n].sector]) doomed.sideDefs[n] = true;
    }
  }
  if (!AnySet(doomed.lineDefs)) return;
  std::vector<bool> stillUsed(sides.size(), false);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (doomed.lineDefs[i]) continue;
    for (int16_t side : {lines[i].firstSideDef, lines[i].secondSideDef}) {
      if (ValidSideDef(side)) stillUsed[side] = true;
    }
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!doomed.lineDefs[i]) continue;
    for (int16_t side : {lines[i].firstSideDef, lines[i].secondSideDef}) {
      if (ValidSideDef(side) && !stillUsed[side]) doomed.sideDefs[side] = true;
    }
  }
}

// Rewrites the references of the records that stay, then closes the gaps; references into
// arrays that lose nothing stay as they are.
void RemoveDoomed(const Doomed& doomed) {
  const bool vertices = AnySet(doomed.vertices), sideDefs = AnySet(doomed.sideDefs);
  const bool lineDefs = AnySet(doomed.lineDefs), sectors = AnySet(doomed.sectors);
  if (vertices || sideDefs) {
    Renumbering vertexNumber(doomed.vertices), sideNumber(doomed.sideDefs);
    for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
      if (doomed.lineDefs[i]) continue;
      LineDef line = levelData.lineDefArray[i];
      line.startVertex = vertexNumber(line.startVertex);
      line.endVertex = vertexNumber(line.endVertex);
      line.firstSideDef = sideNumber(line.firstSideDef);
      line.secondSideDef = sideNumber(line.secondSideDef);
      SetLineDef(levelData, i, line);
    }
  }
  if (sectors) {
    Renumbering sectorNumber(doomed.sectors);
    for (int16_t n = 0; n < levelData.sideDefCount(); ++n) {
      if (doomed.sideDefs[n]) continue;
      SideDef side = levelData.sideDefArray[n];
      side.sector = sectorNumber(side.sector);
      SetSideDef(levelData, n, side);
    }
  }
  if (AnySet(doomed.things)) RemoveThings(levelData, doomed.things);
  if (lineDefs) RemoveLineDefs(levelData, doomed.lineDefs);
  if (sideDefs) RemoveSideDefs(levelData, doomed.sideDefs);
  if (vertices) RemoveVertices(levelData, doomed.vertices);
  if (sectors) RemoveSectors(levelData, doomed.sectors);
}

}  // namespace

int16_t AddObject(int16_t type, int16_t source, int16_t x, int16_t y) {
  int16_t n = -1;
  switch (type) {
    case OBJ_THINGS: n = AddThing(source, x, y); break;
    case OBJ_LINEDEFS: n = AddLineDef(source); break;
    case OBJ_SIDEDEFS: n = AddSideDef(source); break;
    case OBJ_VERTEXES: n = AddVertex(source, x, y); break;
    case OBJ_SECTORS: n = AddSector(source); break;
    default: break;
  }
  if (n < 0) ErrorBeep();
  return n;
}

void RemoveObjects(int16_t type, MarkList& list) {
  Doomed doomed;
  doomed.things.assign(levelData.thingCount(), false);
  doomed.lineDefs.assign(levelData.lineDefCount(), false);
  doomed.sideDefs.assign(levelData.sideDefCount(), false);
  doomed.vertices.assign(levelData.vertexCount(), false);
  doomed.sectors.assign(levelData.sectorCount(), false);
  std::vector<bool>* listed = ListedArray(doomed, type);
  if (listed == nullptr) {
    ErrorBeep();
    return;
  }
  for (int16_t n : list) {
    if (n >= 0 && static_cast<size_t>(n) < listed->size()) (*listed)[n] = true;
  }
  list.clear();
  if (!AnySet(*listed)) return;
  AddDependants(doomed);
  RemoveDoomed(doomed);
  // Things are no part of the map's shape; every other kind changes it or renumbers the
  // references between its parts (a Sector's number is also its place in REJECT).
  if (type == OBJ_THINGS) {
    MarkLevelChanged(levelData);
  } else {
    MarkMapChanged(levelData);
  }
}

void RemoveObject(int16_t type, int16_t n) {
  MarkList one{n};
  RemoveObjects(type, one);
}
