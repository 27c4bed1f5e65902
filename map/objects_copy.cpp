// Copying a group of objects: Things and vertices one by one, LineDefs with their vertices
// (shared vertices copied once), Sectors with their LineDefs and SideDefs.
#include <vector>

#include "map/objects.h"
#include "map/lookup.h"
#include "frame/fatal.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"

namespace {

// Whether `more` records still fit into an array holding `count`.
bool Fits(int32_t count, size_t more) { return count + static_cast<int64_t>(more) <= kMaxLevelRecords; }

bool Valid(int16_t type, int16_t n) { return n >= 0 && n < ObjectCountOf(type); }

// Entries that name nothing are dropped, so that afterwards the list names copies only.
void DropInvalid(int16_t type, MarkList& list) {
  MarkList kept;
  for (int16_t n : list) {
    if (Valid(type, n)) kept.push_back(n);
  }
  list.swap(kept);
}

void CopyThings(MarkList& list) {
  if (!Fits(levelData.thingCount(), list.size())) {
    ErrorBeep();
    return;
  }
  for (int16_t& entry : list) {
    Thing model = levelData.thingArray[entry];
    entry = AddObject(OBJ_THINGS, entry, model.x, model.y);
  }
}

void CopyVertices(MarkList& list) {
  for (int16_t& entry : list) {
    Vertex model = levelData.vertexArray[entry];
    entry = AddObject(OBJ_VERTEXES, entry, model.x, model.y);
  }
}

// Copies of the listed LineDefs on copies of their vertices, each vertex copied once (the
// caller has made sure that they fit).
void CopyLineDefs(MarkList& list) {
  std::vector<int16_t> copyOf(levelData.vertexCount(), -1);
  MarkList toCopy;
  for (int16_t& entry : list) {
    LineDef model = levelData.lineDefArray[entry];
    entry = AddObject(OBJ_LINEDEFS, entry, 0, 0);
    for (int16_t v : {model.startVertex, model.endVertex}) {
      if (ValidVertex(v) && copyOf[v] == -1) {
        copyOf[v] = -2;  // listed, copied below
        toCopy.push_back(v);
      }
    }
  }
  MarkList copies = toCopy;
  CopyVertices(copies);
  for (size_t k = 0; k < toCopy.size(); ++k) copyOf[toCopy[k]] = copies[k];
  for (int16_t copy : list) {
    LineDef line = levelData.lineDefArray[copy];
    // References that point nowhere stay as they are.
    if (line.startVertex >= 0 && line.startVertex < static_cast<int16_t>(copyOf.size())) {
      line.startVertex = copyOf[line.startVertex];
    }
    if (line.endVertex >= 0 && line.endVertex < static_cast<int16_t>(copyOf.size())) {
      line.endVertex = copyOf[line.endVertex];
    }
    SetLineDef(levelData, copy, line);
  }
}

// How many vertices the copies of these LineDefs need.
size_t VerticesOf(const MarkList& lines) {
  std::vector<bool> seen(levelData.vertexCount(), false);
  size_t count = 0;
  for (int16_t n : lines) {
    const LineDef& line = levelData.lineDefArray[n];
    for (int16_t v : {line.startVertex, line.endVertex}) {
      if (ValidVertex(v) && !seen[v]) {
        seen[v] = true;
        ++count;
      }
    }
  }
  return count;
}

bool LineDefsFit(const MarkList& lines) {
  return Fits(levelData.lineDefCount(), lines.size()) && Fits(levelData.vertexCount(), VerticesOf(lines));
}

bool Faces(int16_t side, const std::vector<bool>& listed) {
  if (!ValidSideDef(side)) return false;
  int16_t sector = levelData.sideDefArray[side].sector;
  return ValidSector(sector) && listed[sector];
}

void CopySectors(MarkList& list) {
  std::vector<bool> listed(levelData.sectorCount(), false);
  for (int16_t s : list) listed[s] = true;
  // Every LineDef with a side facing a listed Sector, each once, in ascending order.
  MarkList oldLines;
  size_t sides = 0;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    if (Faces(line.firstSideDef, listed) || Faces(line.secondSideDef, listed)) {
      oldLines.push_back(i);
      sides += ValidSideDef(line.firstSideDef) + ValidSideDef(line.secondSideDef);
    }
  }
  if (!LineDefsFit(oldLines) || !Fits(levelData.sideDefCount(), sides) ||
      !Fits(levelData.sectorCount(), list.size())) {
    ErrorBeep();
    return;
  }
  MarkList newLines = oldLines;
  CopyLineDefs(newLines);
  int16_t firstNewSide = levelData.sideDefCount();
  for (size_t k = 0; k < oldLines.size(); ++k) {
    const LineDef& model = levelData.lineDefArray[oldLines[k]];
    LineDef line = levelData.lineDefArray[newLines[k]];
    if (ValidSideDef(model.firstSideDef)) line.firstSideDef = AddObject(OBJ_SIDEDEFS, model.firstSideDef, 0, 0);
    if (ValidSideDef(model.secondSideDef)) line.secondSideDef = AddObject(OBJ_SIDEDEFS, model.secondSideDef, 0, 0);
    SetLineDef(levelData, newLines[k], line);
  }
  // New SideDefs facing an uncopied Sector keep facing it, so a copied room stays joined to
  // its neighbour on that side.
  std::vector<int16_t> copyOf(levelData.sectorCount(), -1);
  for (int16_t& entry : list) {
    int16_t copy = AddObject(OBJ_SECTORS, entry, 0, 0);
    copyOf[entry] = copy;
    entry = copy;
  }
  for (int16_t n = firstNewSide; n < levelData.sideDefCount(); ++n) {
    SideDef side = levelData.sideDefArray[n];
    if (side.sector >= 0 && side.sector < static_cast<int16_t>(copyOf.size()) && copyOf[side.sector] >= 0) {
      side.sector = copyOf[side.sector];
      SetSideDef(levelData, n, side);
    }
  }
}

}  // namespace

void DuplicateObjects(int16_t type, MarkList& list) {
  DropInvalid(type, list);
  if (list.empty()) return;
  switch (type) {
    case OBJ_THINGS:
      CopyThings(list);
      break;
    case OBJ_VERTEXES:
      if (!Fits(levelData.vertexCount(), list.size())) {
        ErrorBeep();
        return;
      }
      CopyVertices(list);
      break;
    case OBJ_LINEDEFS:
      if (!LineDefsFit(list)) {
        ErrorBeep();
        return;
      }
      CopyLineDefs(list);
      break;
    case OBJ_SECTORS:
      CopySectors(list);
      break;
    default:
      break;
  }
}
