// Shared ground of the object primitive tests: a clean editor (from the loop tests) with the
// move reference point reset, and views of the level that do not depend on object numbers,
// so that results can be checked against geometry instead of against the code's own rules.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/editor/loop_fixture.h"
#include "ui/graphics.h"

struct ObjectsTest : EditorLoopTest {
  void SetUp() override;
  // A key as the loop hands it on: dispatched, then stale numbers dropped.
  void Key(const std::string& name) {
    PressNamed(name);
    DropStaleNumbers(session);
  }
  // The pointer (no mouse movement) onto map point (x, y) at a view of scale 1.
  static void PointerAt(int x, int y) {
    screen.cursorX = static_cast<int16_t>(screen.screenMidX + (x - screen.mapCenterX));
    screen.cursorY = static_cast<int16_t>(screen.screenMidY - (y - screen.mapCenterY));
  }
  // The notice the last command left under the menu bar, "" for none.
  std::string Notice() const { return session.notice == nullptr ? "" : session.notice; }
};

// One LineDef as its two end points and what each side faces, independent of numbering:
// (x1, y1, x2, y2, right sector, left sector, right wall texture, left wall texture); a side
// that points nowhere faces -2, a missing side -1.
using Segment = std::tuple<int, int, int, int, int, int, std::string, std::string>;
std::multiset<Segment> Segments();
Segment SegmentOf(int16_t lineDef);

// Whether every reference of the level points at an existing record (a missing side, -1,
// counts as sound).
bool ReferencesSound();

// The texture field as a string (at most 8 characters).
std::string Name(const char (&field)[8]);

// The level's counts as {Things, LineDefs, SideDefs, Vertices, Sectors}.
std::vector<int> Counts();

// A path of vertices with no LineDefs: (0,0), (0,128), (128,128), (128,0), numbers 0..3.
void MakeFourCorners();
