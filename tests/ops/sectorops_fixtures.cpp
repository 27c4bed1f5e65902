// The Sector operation tests' level views and made levels.
#include "tests/ops/sectorops_fixtures.h"

#include <cstring>

#include "level/level.h"
#include "tests/builder/levels.h"

namespace {

// Turns the level in the global levelData into one string that can be compared, and fills that
// same global with small made levels. LevelBytes passes the five record arrays through Append and
// adds the bounds and both flags, so strings taken before and after an operation differ if it
// changed any of these. The makers call ClearLevel first, so they replace whatever level a test
// had before.
template <typename T>
void Append(std::string& bytes, const std::vector<T>& records) {
  // The count in front keeps the arrays apart: an empty one still leaves "0:".
  bytes += std::to_string(records.size()) + ":";
  if (!records.empty()) bytes.append(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(T));
}

}  // namespace

std::string LevelBytes() {
  std::string bytes;
  Append(bytes, levelData.thingArray);
  Append(bytes, levelData.lineDefArray);
  Append(bytes, levelData.sideDefArray);
  Append(bytes, levelData.vertexArray);
  Append(bytes, levelData.sectorArray);
  for (int v : {levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY, levelData.boundMaxY}) {
    // Without the comma the bounds 1 and 23 would read the same as 12 and 3.
    bytes += std::to_string(v) + ",";
  }
  bytes += levelData.levelChanged ? "L" : "l";
  bytes += levelData.mapChanged ? "M" : "m";
  return bytes;
}

void PutTexture(char (&field)[8], const std::string& name) {
  memset(field, 0, sizeof field);
  // A name of eight characters fills the field and leaves no NUL at its end; a longer one is cut
  // to eight.
  memcpy(field, name.data(), name.size() < 8 ? name.size() : 8);
}

void SetTextures(int16_t n, const std::string& upper, const std::string& normal, const std::string& lower) {
  SideDef& side = levelData.sideDefArray[n];
  PutTexture(side.upperTexture, upper);
  PutTexture(side.normalTexture, normal);
  PutTexture(side.lowerTexture, lower);
}

std::pair<int, int> SidesOf(int16_t i) {
  const LineDef& line = levelData.lineDefArray[i];
  auto sector = [](int16_t side) { return ValidSideDef(side) ? levelData.sideDefArray[side].sector : -1; };
  return {sector(line.firstSideDef), sector(line.secondSideDef)};
}

void MakeThreeRooms() {
  ClearLevel();
  const int16_t west = AddSector(), middle = AddSector(), east = AddSector();
  const int16_t a = AddVertex(0, 0), b = AddVertex(0, 128), c = AddVertex(128, 128), d = AddVertex(128, 0);
  const int16_t e = AddVertex(160, 128), f = AddVertex(160, 0), g = AddVertex(288, 128), h = AddVertex(288, 0);
  AddWall(a, b, west);                      // 0
  AddWall(b, c, west);                      // 1
  AddWall(d, a, west);                      // 2
  AddTwoSidedLine(c, d, west, middle);      // 3: the middle room on the second side
  AddWall(c, e, middle);                    // 4
  AddWall(f, d, middle);                    // 5
  AddTwoSidedLine(f, e, middle, east);      // 6: the middle room on the first side
  AddWall(e, g, east);                      // 7
  AddWall(g, h, east);                      // 8
  AddWall(h, f, east);                      // 9
}

void MakeNotchedRoom() {
  ClearLevel();
  AddSector();
  // Vertices 2 and 5 are both at y = 256, but the straight line between them crosses the notch,
  // outside the room.
  AddRoom({{0, 0}, {0, 256}, {96, 256}, {96, 64}, {160, 64}, {160, 256}, {256, 256}, {256, 0}});
}
