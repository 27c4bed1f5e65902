// Merging vertices, splitting a LineDef at a vertex, merging superimposed LineDefs, and the
// three-pass clean-up after vertices were moved or inserted.
#include "ops/vertexmerge.h"

#include <vector>

#include "map/objects.h"
#include "frame/fatal.h"
#include "gamedef/engine.h"
#include "gamedef/types.h"
#include "level/geometry.h"
#include "level/level.h"
#include "level/store.h"
#include "ops/settings.h"
#include "ops/vertexmerge_work.h"
#include "ui/dialogs.h"
#include "ui/settings.h"

namespace {

// The flags of a LineDef that has become two-sided: only the two-sided bit.
constexpr int16_t kTwoSidedBit = 4;

bool ValidLineDef(int16_t n) { return n >= 0 && n < levelData.lineDefCount(); }

bool Fits(int32_t count, int32_t more) { return count + more <= kMaxLevelRecords; }

bool Ask(const char* line1, const char* line2) { return AskConfirm(-1, -1, line1, line2); }

// Numbers above `gone` move down by one, as the vertex `gone` was deleted.
int16_t AfterDeletion(int16_t n, int16_t gone) { return n > gone ? static_cast<int16_t>(n - 1) : n; }

// Pass 1: every listed vertex that lies on another vertex is merged into it. False when the
// user refused the merge (the call then ends).
bool MergeCoincidentVertices(MarkList& list, bool& found, bool& repaired) {
  const bool withoutQuestion = uiSettings.expert && !opsSettings.vertconf;
  bool agreed = false;
  VertexPlaces places;
  size_t at = 0;
  while (at < list.size()) {
    const int16_t v = list[at];
    int16_t w = ValidVertex(v) ? places.FirstOtherAt(v) : int16_t(-1);
    if (w < 0) {
      ++at;
      continue;
    }
    found = true;
    if (!agreed && !withoutQuestion &&
        !Ask("Some Vertices occupy the same position", "Do you want to merge them into one?")) {
      return false;
    }
    agreed = true;
    places.Forget(v);
    MarkList pair{w, v};
    MergeVertexGroup(pair);
    repaired = true;
    // The caller's list follows the deletion of v; the walk goes on with the entry that
    // followed v (w, if new to the list, goes in at the front, among those already seen).
    MarkList kept;
    size_t next = 0;
    for (size_t k = 0; k < list.size(); ++k) {
      if (k == at + 1) next = kept.size();
      if (list[k] != v) kept.push_back(AfterDeletion(list[k], v));
    }
    if (at + 1 >= list.size()) next = kept.size();
    w = AfterDeletion(w, v);
    if (!IsMarked(kept, w)) {
      SelectObject(kept, w);
      ++next;
    }
    list.swap(kept);
    at = next;
  }
  return true;
}

// Pass 2: every LineDef that runs through a listed vertex is split there. False when the
// user refused the split.
bool SplitLineDefsAtVertices(const MarkList& list, bool& found, bool& repaired, bool& isAnEnd) {
  bool agreed = false;
  LineDefCells cells;
  for (int16_t v : list) {
    if (!ValidVertex(v)) continue;
    const Vertex at = levelData.vertexArray[v];
    const int16_t existing = levelData.lineDefCount();  // copies made for v are not tested for v
    std::vector<int16_t>& candidates = cells.At(at);
    for (size_t k = 0; k < candidates.size() && candidates[k] < existing; ++k) {
      const int16_t i = candidates[k];
      const LineDef& line = levelData.lineDefArray[i];
      if (line.startVertex == v || line.endVertex == v) {
        isAnEnd = true;
        continue;
      }
      if (!LineDefTouchesBox(i, at.x, at.y, at.x, at.y)) continue;
      found = true;
      if (!agreed && !uiSettings.expert &&
          !Ask("Some Vertices are on a LineDef", "Do you want to split the LineDef there?")) {
        return false;
      }
      agreed = true;
      int16_t copy = SplitLineDefAtVertex(i, v);
      if (copy < 0) continue;
      repaired = true;
      cells.Add(copy);
    }
  }
  return true;
}

// Pass 3: LineDefs joining the same two vertices are merged, the lower number kept; a
// refusal skips only that pair.
void MergeSuperimposedPairs(bool& found) {
  bool agreed = false;
  SameEnds groups;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const std::vector<int16_t>* mates = groups.Of(i);
    if (mates == nullptr) continue;
    size_t k = 0;
    while (k < mates->size()) {
      const int16_t j = (*mates)[k];
      if (j <= i) {
        ++k;
        continue;
      }
      found = true;
      if (!agreed && !uiSettings.expert &&
          !Ask("Some LineDefs are superimposed", "Do you want to merge them into one?")) {
        ++k;
        continue;
      }
      agreed = true;
      // Deleting j renumbers the later LineDefs; the one that now has number j, which is
      // the next mate in the group when it is one, is tested next.
      if (MergeSuperimposedLineDefs(i, j)) {
        groups.Forget(j);
      } else {
        ++k;
      }
    }
  }
}

}  // namespace

void MergeVertexGroup(MarkList& list) {
  int16_t kept = list.empty() ? int16_t(-1) : list.front();
  MarkList others;
  for (size_t k = 1; k < list.size(); ++k) {
    // The kept vertex listed again must not be deleted with the others.
    if (ValidVertex(list[k]) && list[k] != kept && !IsMarked(others, list[k])) others.push_back(list[k]);
  }
  list.clear();
  if (!ValidVertex(kept) || others.empty()) {
    ErrorBeep();
    ShowNotice(-1, -1, "You must select at least two vertices", nullptr);
    return;
  }
  std::vector<bool> merged(levelData.vertexCount(), false);
  for (int16_t v : others) merged[v] = true;
  auto isMerged = [&merged](int16_t v) { return ValidVertex(v) && merged[v]; };
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    LineDef line = levelData.lineDefArray[i];
    bool startIn = isMerged(line.startVertex), endIn = isMerged(line.endVertex);
    if (startIn && !endIn && line.endVertex != kept) {
      line.startVertex = kept;
    } else if (endIn && !startIn && line.startVertex != kept) {
      line.endVertex = kept;
    } else {
      continue;
    }
    SetLineDef(levelData, i, line);
  }
  MarkMapChanged(levelData);
  RemoveObjects(OBJ_VERTEXES, others);
}

int16_t SplitLineDefAtVertex(int16_t lineDef, int16_t vertex) {
  if (!ValidLineDef(lineDef) || !ValidVertex(vertex)) {
    ErrorBeep();
    return -1;
  }
  const LineDef old = levelData.lineDefArray[lineDef];
  const int32_t sides = ValidSideDef(old.firstSideDef) + ValidSideDef(old.secondSideDef);
  if (!Fits(levelData.lineDefCount(), 1) || !Fits(levelData.sideDefCount(), sides)) {
    ErrorBeep();
    return -1;
  }
  int16_t copy = AddObject(OBJ_LINEDEFS, lineDef, 0, 0);
  LineDef rest = levelData.lineDefArray[copy];
  rest.startVertex = vertex;
  if (ValidSideDef(old.firstSideDef)) rest.firstSideDef = AddObject(OBJ_SIDEDEFS, old.firstSideDef, 0, 0);
  if (ValidSideDef(old.secondSideDef)) rest.secondSideDef = AddObject(OBJ_SIDEDEFS, old.secondSideDef, 0, 0);
  SetLineDef(levelData, copy, rest);
  LineDef first = old;
  first.endVertex = vertex;
  SetLineDef(levelData, lineDef, first);
  MarkMapChanged(levelData);
  return copy;
}

bool MergeSuperimposedLineDefs(int16_t i, int16_t j) {
  if (!ValidLineDef(i) || !ValidLineDef(j) || i == j) return false;
  LineDef kept = levelData.lineDefArray[i];
  LineDef gone = levelData.lineDefArray[j];
  const bool sameWay = kept.startVertex == gone.startVertex && kept.endVertex == gone.endVertex;
  const bool opposite = kept.startVertex == gone.endVertex && kept.endVertex == gone.startVertex;
  if (!sameWay && !opposite) return false;
  // A LineDef running the other way has its sides the other way round.
  int16_t& goneRight = opposite ? gone.secondSideDef : gone.firstSideDef;
  int16_t& goneLeft = opposite ? gone.firstSideDef : gone.secondSideDef;
  if (!ValidSideDef(kept.firstSideDef) && ValidSideDef(goneRight)) {
    kept.firstSideDef = goneRight;
    goneRight = -1;
  }
  if (!ValidSideDef(kept.secondSideDef) && ValidSideDef(goneLeft)) {
    kept.secondSideDef = goneLeft;
    goneLeft = -1;
  }
  if (ValidSideDef(kept.firstSideDef) && ValidSideDef(kept.secondSideDef) && !(kept.flags & kTwoSidedBit)) {
    kept.flags = RewriteLineDefFlags(kept.flags, kTwoSidedBit);  // unknown bits stay
  }
  SetLineDef(levelData, i, kept);
  SetLineDef(levelData, j, gone);
  RemoveObject(OBJ_LINEDEFS, j);
  return true;
}

bool ResolveMovedVertices(MarkList& list) {
  bool found = false, repaired = false, isAnEnd = false;
  if (!MergeCoincidentVertices(list, found, repaired)) return true;
  if (!SplitLineDefsAtVertices(list, found, repaired, isAnEnd)) return true;
  if (isAnEnd && repaired) MergeSuperimposedPairs(found);
  return found;
}
