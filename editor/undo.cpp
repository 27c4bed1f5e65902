// The undo store: each state is a whole copy of the level's records and bounds, which for
// the largest levels is a megabyte or two and makes undo a plain copy back.
#include "editor/undo.h"

#include <cstdio>
#include <cstring>

#include "editor/settings.h"
#include "gamedef/types.h"
#include "level/store.h"

// Keeps undo history as whole copies of the level, with an index to the state the level is in.
// Recording compares the live level with that state and appends a copy if they differ; undo and
// redo copy a neighbouring state back and work out the change flags again. All functions share
// this one store, and its indexes must move together whenever states are dropped at either end.
UndoStore undoStore;

namespace {

// Compares raw bytes, so T must be a plain record without pointers to owned data. The empty test
// keeps a possibly null data() away from memcmp.
template <typename T>
bool SameArray(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameRecords(const LevelData& a, const LevelData& b) {
  return SameArray(a.thingArray, b.thingArray) && SameArray(a.lineDefArray, b.lineDefArray) &&
         SameArray(a.sideDefArray, b.sideDefArray) && SameArray(a.vertexArray, b.vertexArray) &&
         SameArray(a.sectorArray, b.sectorArray);
}

// What the nodes, REJECT and BLOCKMAP are built from: the vertices, each LineDef's ends and
// SideDefs, each SideDef's Sector and the number of Sectors. Textures, offsets, heights,
// lights, types, tags and flags are not, so taking back a change of them alone leaves the
// built entries as they were.
bool SameShape(const LevelData& a, const LevelData& b) {
  if (!SameArray(a.vertexArray, b.vertexArray) || a.lineDefArray.size() != b.lineDefArray.size() ||
      a.sideDefArray.size() != b.sideDefArray.size() || a.sectorArray.size() != b.sectorArray.size()) {
    return false;
  }
  for (size_t i = 0; i < a.lineDefArray.size(); ++i) {
    const LineDef &x = a.lineDefArray[i], &y = b.lineDefArray[i];
    if (x.startVertex != y.startVertex || x.endVertex != y.endVertex || x.firstSideDef != y.firstSideDef ||
        x.secondSideDef != y.secondSideDef) {
      return false;
    }
  }
  for (size_t i = 0; i < a.sideDefArray.size(); ++i) {
    if (a.sideDefArray[i].sector != b.sideDefArray[i].sector) return false;
  }
  return true;
}

LevelData RecordsOf(const LevelData& level) {
  LevelData copy;
  CopyRecords(copy, level);
  return copy;
}

size_t BytesOf(const LevelData& s) {
  return s.thingArray.size() * sizeof(Thing) + s.lineDefArray.size() * sizeof(LineDef) +
         s.sideDefArray.size() * sizeof(SideDef) + s.vertexArray.size() * sizeof(Vertex) +
         s.sectorArray.size() * sizeof(Sector) + sizeof(LevelData);
}

void NoteSaveAndBuild() {
  // Whatever changed the Sector count since the last build, the REJECT built for the old
  // count no longer fits. (A save that rebuilt leaves both flags clear.)
  if (undoStore.haveBuilt && levelData.levelChanged && !levelData.mapChanged &&
      levelData.sectorArray.size() != undoStore.builtShape.sectorArray.size()) {
    MarkMapChanged(levelData);
  }
  if (!levelData.levelChanged) undoStore.savedAt = static_cast<long>(undoStore.current);
  if (!levelData.mapChanged && (!undoStore.haveBuilt || !SameShape(levelData, undoStore.builtShape))) {
    undoStore.builtShape = RecordsOf(levelData);
    undoStore.haveBuilt = true;
  }
}

void DropOldest() {
  undoStore.states.pop_front();
  undoStore.names.pop_front();
  --undoStore.current;
  // A saved index of 0 becomes -1 here: the saved state itself has just been dropped.
  if (undoStore.savedAt >= 0) --undoStore.savedAt;
}

// Puts the level into state `at`, with the flags that belong to it.
void GoTo(size_t at) {
  undoStore.current = at;
  CopyRecords(levelData, undoStore.states[at]);
  const bool changed = undoStore.savedAt != static_cast<long>(at);
  const bool reshaped = !undoStore.haveBuilt || !SameShape(levelData, undoStore.builtShape);
  SetChangeFlags(levelData, changed, reshaped);
}

// The result points into the store's one buffer: the next undo or redo overwrites it, and text
// beyond 95 characters is cut.
const char* Notice(const char* verb, const std::string& name) {
  snprintf(undoStore.notice, sizeof undoStore.notice, "%s: %s", verb, name.c_str());
  return undoStore.notice;
}

}  // namespace

void StartUndo() {
  undoStore = UndoStore{};
  undoStore.states.push_back(RecordsOf(levelData));
  undoStore.savedAt = levelData.levelChanged ? -1 : 0;
  NoteSaveAndBuild();
}

void RecordUndoStep(const std::string& name) {
  if (undoStore.states.empty()) StartUndo();
  LevelData& state = undoStore.states[undoStore.current];
  if (SameRecords(levelData, state)) {
    // Bounds that changed alone (a save recomputes them, narrower after deletions) are no
    // edit: a step for them would drop the redo steps and take nothing back.
    SetBounds(state, levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY, levelData.boundMaxY);
  } else {
    const size_t keep = undoStore.current + 1;
    undoStore.states.resize(keep);
    undoStore.names.resize(keep - 1);
    if (undoStore.savedAt >= static_cast<long>(keep)) undoStore.savedAt = -1;
    undoStore.states.push_back(RecordsOf(levelData));
    undoStore.names.push_back(name);
    undoStore.current = keep;
    const size_t limit = static_cast<size_t>(editorSettings.undomemory > 0 ? editorSettings.undomemory : 0) << 20;
    while (undoStore.current > 0 && UndoStoreBytes() > limit) DropOldest();
  }
  NoteSaveAndBuild();
}

const char* UndoLastStep() {
  if (undoStore.states.empty() || undoStore.current == 0) return nullptr;
  GoTo(undoStore.current - 1);
  // `current` has already moved: undoing from state 3 to 2 reads names[2], the same entry redo
  // reads as names[3 - 1].
  return Notice("Undo", undoStore.names[undoStore.current]);
}

const char* RedoNextStep() {
  if (undoStore.current + 1 >= undoStore.states.size()) return nullptr;
  GoTo(undoStore.current + 1);
  return Notice("Redo", undoStore.names[undoStore.current - 1]);
}

std::string UndoStepName(const char* what, int16_t mode, size_t count) {
  if (count == 0) return what;
  const char* objects = ObjectKindOf(mode).counted[count == 1 ? 0 : 1];
  return std::string(what) + " of " + std::to_string(count) + " " + objects;
}

size_t UndoStoreBytes() {
  size_t total = 0;
  for (const LevelData& s : undoStore.states) total += BytesOf(s);
  return total;
}
