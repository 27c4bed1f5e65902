// Ground of the edit menu and prompt tests: the widget screen, a small game definition with
// type categories built in code, short texture and flat lists, and small levels made by
// named builders through the level store's writers.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "map/selection.h"
#include "gamedef/gamedef.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "level/texturenames.h"
#include "tests/ui/menus_fixture.h"

class EditMenuTest : public WidgetScreen {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `script` through the edit menu of `mode` on `selection` at the editor's origin
  // (0, 30); returns the beeps heard.
  int Edit(int16_t mode, const MarkList& selection, const std::string& script);
};

// A selection given oldest first, as the user marked it (the last one is the reference).
MarkList Marked(std::initializer_list<int16_t> oldestFirst);

// The texture field as a string, and one set from a string (zero-padded).
std::string Name(const char (&field)[8]);
void SetName(char (&field)[8], const char* name);

// Things of type 3001 at (100, 0), (150, 10) and (200, 20), numbers 0..2, flags 7, 23, 31,
// with map bounds -1000..1000 both ways.
void MakeThreeThings();

// Two square rooms side by side, 128 units each, Sector 0 on the left and 1 on the right:
// vertices 0 (0,0), 1 (0,128), 2 (128,128), 3 (128,0), 4 (256,128), 5 (256,0). LineDefs
// 0 (0->1), 1 (1->2) and 3 (3->0) are one-sided on Sector 0 (SideDefs 0, 1, 4), flags 1;
// LineDef 2 (2->3) is two-sided, flags 4, SideDef 2 on Sector 0 and 3 on Sector 1;
// LineDefs 4 (2->4), 5 (4->5) and 6 (5->3) are one-sided on Sector 1 (SideDefs 5, 6, 7).
// LineDef 7 (0->2) has no SideDef and LineDef 8 (1->3) SideDef numbers past the end (99, 77).
void MakeTwoRooms();

// Everything of the level store, to see that a cancelled prompt left it as it was.
struct LevelSnapshot {
  std::vector<Thing> things;
  std::vector<LineDef> lineDefs;
  std::vector<SideDef> sideDefs;
  std::vector<Vertex> vertices;
  std::vector<Sector> sectors;
  bool levelChanged;
  bool mapChanged;
};
LevelSnapshot Snapshot();
bool SameLevel(const LevelSnapshot& a, const LevelSnapshot& b);
