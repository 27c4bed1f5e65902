// The object primitive tests' fixture and their number-free views of the level.
#include "tests/editor/objects_fixtures.h"

#include <cstring>

#include "map/objects.h"
#include "level/level.h"
#include "tests/builder/levels.h"

void ObjectsTest::SetUp() {
  EditorLoopTest::SetUp();
  // The reference point lives in the global objectsState, so without the reset the first move of a
  // test would be measured from where the test before it stopped.
  ResetObjectsState();
}

// A name of full length fills all 8 characters and has no terminating zero, so the length has to
// be bounded.
std::string Name(const char (&field)[8]) { return std::string(field, strnlen(field, 8)); }

namespace {

int SideSector(int16_t side) {
  // Negative numbers are sorted out before the validity check, so that a missing side is not
  // reported as a broken one.
  if (side < 0) return -1;
  if (!ValidSideDef(side)) return -2;
  return levelData.sideDefArray[side].sector;
}

std::string SideTexture(int16_t side) {
  return ValidSideDef(side) ? Name(levelData.sideDefArray[side].normalTexture) : std::string();
}

}  // namespace

Segment SegmentOf(int16_t lineDef) {
  // The LineDef and both its end vertices must exist; only the sides are checked.
  const LineDef& line = levelData.lineDefArray[lineDef];
  const Vertex& s = levelData.vertexArray[line.startVertex];
  const Vertex& e = levelData.vertexArray[line.endVertex];
  return {s.x, s.y, e.x, e.y, SideSector(line.firstSideDef), SideSector(line.secondSideDef),
          SideTexture(line.firstSideDef), SideTexture(line.secondSideDef)};
}

std::multiset<Segment> Segments() {
  // A multiset keeps LineDefs that are alike in every element apart, so losing one of two such
  // LineDefs still shows in a comparison.
  std::multiset<Segment> segments;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) segments.insert(SegmentOf(i));
  return segments;
}

bool ReferencesSound() {
  for (const LineDef& line : levelData.lineDefArray) {
    if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) return false;
    for (int16_t side : {line.firstSideDef, line.secondSideDef}) {
      // Only -1 stands for a missing side; other negative numbers must pass as SideDefs. End
      // vertices have no such exception.
      if (side != -1 && !ValidSideDef(side)) return false;
    }
  }
  for (const SideDef& side : levelData.sideDefArray) {
    if (!ValidSector(side.sector)) return false;
  }
  return true;
}

std::vector<int> Counts() {
  return {levelData.thingCount(), levelData.lineDefCount(), levelData.sideDefCount(), levelData.vertexCount(),
          levelData.sectorCount()};
}

void MakeFourCorners() {
  ClearLevel();
  AddVertex(0, 0);
  AddVertex(0, 128);
  AddVertex(128, 128);
  AddVertex(128, 0);
  FitLevelBounds();
}
