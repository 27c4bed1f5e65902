// The selection list: order, duplicates, removal and the fatal errors on negative numbers.
#include <gtest/gtest.h>

#include <vector>

#include "map/selection.h"
#include "tests/editor/lookup_fixtures.h"

namespace {

// Copies the list front to back, so that one comparison checks order, duplicates and length
// together.
std::vector<int16_t> Entries(const MarkList& list) { return {list.begin(), list.end()}; }

TEST(Selection, NewestEntryIsAtTheFront) {
  MarkList list;
  // Each call puts its number at the front, so 3, 7, 0 reads back as 0, 7, 3.
  for (int16_t n : {3, 7, 0}) SelectObject(list, n);
  EXPECT_EQ(Entries(list), (std::vector<int16_t>{0, 7, 3}));
  EXPECT_EQ(list.front(), 0);
}

TEST(Selection, DuplicatesAreKeptAndRemovedTogether) {
  MarkList list;
  for (int16_t n : {5, 2, 5, 9, 5}) SelectObject(list, n);
  EXPECT_EQ(list.size(), 5u);
  // One call drops all three 5s and the rest keep their order: 5 9 5 2 5 becomes 9 2.
  UnSelectObject(list, 5);
  EXPECT_EQ(Entries(list), (std::vector<int16_t>{9, 2}));
  EXPECT_FALSE(IsMarked(list, 5));
  UnSelectObject(list, 4);  // absent: nothing changes
  EXPECT_EQ(Entries(list), (std::vector<int16_t>{9, 2}));
}

TEST(Selection, IsMarkedAndClear) {
  MarkList list;
  EXPECT_FALSE(IsMarked(list, 0));
  SelectObject(list, 0);
  // The largest int16_t; with 0 it covers both ends of the accepted range.
  SelectObject(list, 32767);
  EXPECT_TRUE(IsMarked(list, 0));
  EXPECT_TRUE(IsMarked(list, 32767));
  EXPECT_FALSE(IsMarked(list, 1));
  ClearSelection(list);
  EXPECT_TRUE(list.empty());
  ClearSelection(list);  // harmless on an empty list
  EXPECT_TRUE(list.empty());
}

struct NegativeCase {
  bool select;
  int16_t n;
  const char* message;
};

TEST(Selection, NegativeNumbersAreProgrammingErrors) {
  // Must be alive before the first bad call, as the catch below relies on fatal errors arriving as
  // exceptions.
  FatalTrap trap;
  const NegativeCase cases[] = {
      {true, -1, "BUG: SelectObject called with -1"},
      {true, -32768, "BUG: SelectObject called with -32768"},
      {false, -1, "BUG: UnSelectObject called with -1"},
  };
  for (const NegativeCase& c : cases) {
    MarkList list;
    SelectObject(list, 4);
    // Stays as it is when nothing is thrown, so a missing error fails the comparison with a
    // readable text.
    std::string message = "(no fatal error)";
    try {
      if (c.select) {
        SelectObject(list, c.n);
      } else {
        UnSelectObject(list, c.n);
      }
    } catch (const FatalErrorThrown& error) {
      message = error.message;
    }
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(Entries(list), (std::vector<int16_t>{4}));  // unchanged
  }
}

}  // namespace
