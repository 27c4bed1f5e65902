// Shared ground of the drawing tests: the checks' tests' editor ground, and geometry of the
// tests' own to judge a level after a drawing (what lies beside every side, which LineDefs
// cross), the closure check's reports and a save with the rebuild through the validator.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ops/draw.h"
#include "tests/editor/objects_fixtures.h"

struct DrawTest : ObjectsTest {
  TempFolder folder;  // the saves land here
  void SetUp() override;
};

// Every side of every LineDef whose SideDef names another Sector than the one a point just
// beside its middle lies in (by SectorsAround), or that has no SideDef where a Sector lies,
// described by the LineDef's ends so that lists from before and after a drawing compare.
std::set<std::string> SidesAstray();
// Every pair of LineDefs that cross, overlap or touch anywhere but at a vertex of both, by
// their ends.
std::set<std::string> LinesMeeting();
// The closure check's findings, each as its lines joined.
std::set<std::string> ClosureReports();
// The reports of the check's first pass alone (a vertex of a Sector's border without one of
// its SideDefs arriving or leaving), which is exact. The second pass asks the editor's lookup
// which Sector a side faces, with a ray that meets LineDefs at whole units: beside a sliver
// less than a unit wide (Freedoom's MAP01 has some, random drawings make some) it can take
// the wrong one of two LineDefs, so tests judge sides by SidesAstray where slivers may be.
std::set<std::string> FirstPassReports(const std::set<std::string>& reports);
// The level saved with the rebuild into a patch WAD in the current folder and read back:
// the structural validator's problems (one "not saved: ..." line when the save failed).
std::vector<std::string> SavedProblems();

// The elements of `after` that are not in `before`.
std::set<std::string> Added(const std::set<std::string>& before, const std::set<std::string>& after);

// A one-sided LineDef along an axis, with empty space on its side without SideDef: its ends
// and the unit step out into that space.
struct OpenWall {
  DrawPoint from, to;
  int outX = 0, outY = 0;
  int Length() const { return std::abs(to.x - from.x) + std::abs(to.y - from.y); }
  // The point `along` (a fraction) of the way from `from`, `out` units out from the wall.
  DrawPoint At(double along, int out) const;
};
// The longest such LineDef facing Sector `sector` (any Sector for -1), 128 units long or
// more, with nothing in the box `depth` units out from its middle half; false when none.
bool FindOpenWall(int16_t sector, int depth, OpenWall& wall);
// An open path for a room of `depth` units built out from the middle half of that wall of
// any Sector, ending on the wall; empty when there is none.
std::vector<DrawPoint> RoomBesideTheMap(int depth);

// The points as DrawPoints, from {x, y} pairs.
std::vector<DrawPoint> Points(const std::vector<std::pair<int, int>>& xy);
