// Deleting a vertex between two LineDefs, splitting LineDefs at their middle, flipping and
// swapping LineDefs, and the vertex two LineDefs share.
#include "ops/lineops.h"

#include <cstdio>
#include <utility>

#include "map/objects.h"
#include "frame/fatal.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "ops/vertexmerge.h"
#include "ui/dialogs.h"

namespace {

bool ValidLineDef(int16_t n) { return n >= 0 && n < levelData.lineDefCount(); }

bool Fits(int32_t count, int32_t more) { return count + more <= kMaxLevelRecords; }

void Notice(const char* line1, const char* line2) {
  ErrorBeep();
  ShowNotice(-1, -1, line1, line2);
}

// The one LineDef ending at v and the one starting at v, or false when either is missing,
// not alone of its kind, or the two are one LineDef.
bool FindJoinPair(int16_t v, int16_t& ending, int16_t& starting) {
  int endings = 0, startings = 0;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    if (line.endVertex == v) {
      ending = i;
      ++endings;
    }
    if (line.startVertex == v) {
      starting = i;
      ++startings;
    }
  }
  return endings == 1 && startings == 1 && ending != starting;
}

bool JoinOne(int16_t v) {
  int16_t ending = -1, starting = -1;
  bool joinable = ValidVertex(v) && FindJoinPair(v, ending, starting);
  // Two LineDefs u->v and v->u would become one LineDef from u to u; an end that points
  // nowhere would be handed on to the joined LineDef.
  if (joinable) {
    const int16_t far = levelData.lineDefArray[starting].endVertex;
    joinable = ValidVertex(far) && levelData.lineDefArray[ending].startVertex != far;
  }
  if (!joinable) {
    char line1[80];
    snprintf(line1, sizeof line1, "Cannot delete Vertex #%d and join the LineDefs", v);
    Notice(line1, "The Vertex must be the start of one LineDef and the end of another one");
    return false;
  }
  LineDef joined = levelData.lineDefArray[ending];
  joined.endVertex = levelData.lineDefArray[starting].endVertex;
  SetLineDef(levelData, ending, joined);
  MarkMapChanged(levelData);
  RemoveObject(OBJ_LINEDEFS, starting);
  RemoveObject(OBJ_VERTEXES, v);
  return true;
}

}  // namespace

bool JoinAtVertex(MarkList& list) {
  bool joined = false;
  for (size_t at = 0; at < list.size(); ++at) {
    const int16_t v = list[at];
    if (!JoinOne(v)) continue;
    joined = true;
    // The entries still to come follow the deletion of v; a repeat of v itself is gone.
    MarkList rest;
    for (size_t k = at + 1; k < list.size(); ++k) {
      if (list[k] != v) rest.push_back(list[k] > v ? static_cast<int16_t>(list[k] - 1) : list[k]);
    }
    list.resize(at + 1);
    list.insert(list.end(), rest.begin(), rest.end());
  }
  return joined;
}

bool InsertMidpointVertices(const MarkList& list) {
  bool split = false;
  for (int16_t n : list) {
    if (!ValidLineDef(n)) continue;
    const LineDef line = levelData.lineDefArray[n];
    if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) {
      ErrorBeep();
      continue;
    }
    if (!Fits(levelData.vertexCount(), 1) || !Fits(levelData.lineDefCount(), 1) ||
        !Fits(levelData.sideDefCount(), 2)) {
      ErrorBeep();
      continue;
    }
    const Vertex a = levelData.vertexArray[line.startVertex];
    const Vertex b = levelData.vertexArray[line.endVertex];
    const int32_t x = (int32_t(a.x) + b.x) / 2, y = (int32_t(a.y) + b.y) / 2;
    // Snapped to the grid, the middle of a short LineDef can land on one of its ends; the
    // split would then leave a LineDef of length zero.
    const int16_t snappedX = static_cast<int16_t>(x & -8), snappedY = static_cast<int16_t>(y & -8);
    if ((snappedX == a.x && snappedY == a.y) || (snappedX == b.x && snappedY == b.y)) {
      char line1[80];
      snprintf(line1, sizeof line1, "Cannot split LineDef #%d", n);
      Notice(line1, "Its middle on the grid lies on one of its ends");
      continue;
    }
    int16_t middle = AddObject(OBJ_VERTEXES, kDefaultSource, static_cast<int16_t>(x), static_cast<int16_t>(y));
    if (middle < 0) continue;
    if (SplitLineDefAtVertex(n, middle) < 0) {
      RemoveObject(OBJ_VERTEXES, middle);
      continue;
    }
    split = true;
  }
  return split;
}

void ReverseLineDefs(const MarkList& list, bool withVertices) {
  for (int16_t n : list) {
    if (!ValidLineDef(n)) continue;
    LineDef line = levelData.lineDefArray[n];
    if (withVertices) std::swap(line.startVertex, line.endVertex);
    std::swap(line.firstSideDef, line.secondSideDef);
    SetLineDef(levelData, n, line);
  }
  MarkMapChanged(levelData);
}

int16_t SharedVertex(int16_t a, int16_t b) {
  if (ValidLineDef(a) && ValidLineDef(b)) {
    const LineDef& first = levelData.lineDefArray[a];
    const LineDef& second = levelData.lineDefArray[b];
    if (first.startVertex == second.startVertex || first.startVertex == second.endVertex) {
      return first.startVertex;
    }
    if (first.endVertex == second.startVertex || first.endVertex == second.endVertex) {
      return first.endVertex;
    }
  }
  char line1[80];
  snprintf(line1, sizeof line1, "LineDefs #%d and #%d are not joined", a, b);
  Notice(line1, nullptr);
  return -1;
}
