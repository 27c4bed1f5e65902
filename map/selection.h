// The selection: the numbers of the marked objects of one kind, newest first.
#pragma once

#include <cstdint>
#include <deque>

// Object numbers of one kind (the edit mode says which), the newest at the front: the front
// is the main object of a selection. Duplicates are allowed; callers test IsMarked first
// where it matters.
using MarkList = std::deque<int16_t>;

// Puts n at the front. A negative n is a programming error (fatal, "BUG: ...").
void SelectObject(MarkList& list, int16_t n);
// Removes every entry equal to n. A negative n is a programming error (fatal, "BUG: ...").
void UnSelectObject(MarkList& list, int16_t n);
// Whether some entry equals n.
bool IsMarked(const MarkList& list, int16_t n);
// Empties the list.
void ClearSelection(MarkList& list);
