// The selection list: marked object numbers of one kind, newest first.
#include "map/selection.h"

#include <algorithm>

#include "frame/fatal.h"

void SelectObject(MarkList& list, int16_t n) {
  if (n < 0) FatalError("BUG: SelectObject called with %d", n);
  list.push_front(n);
}

void UnSelectObject(MarkList& list, int16_t n) {
  if (n < 0) FatalError("BUG: UnSelectObject called with %d", n);
  // std::remove closes the gaps and keeps the order of the rest, so the newest stays in front;
  // erase then cuts the leftover tail: 7 3 7 1 without 7 becomes 3 1.
  list.erase(std::remove(list.begin(), list.end(), n), list.end());
}

bool IsMarked(const MarkList& list, int16_t n) {
  return std::find(list.begin(), list.end(), n) != list.end();
}

void ClearSelection(MarkList& list) { list.clear(); }
