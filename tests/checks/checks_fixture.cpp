// The checks' tests' ground: the editor's screen with debug logging into a fresh folder, and
// the sound levels that each test breaks in one place.
#include "tests/checks/checks_fixture.h"

#include <cstring>
#include <sstream>

#include "frame/settings.h"
#include "level/level.h"
#include "level/texturenames.h"
#include "map/settings.h"
#include "platform/platform.h"
#include "tests/builder/levels.h"
#include "ui/graphics.h"
#include "wad/wad.h"

namespace {

// Both flats are taken from the list that SetUp installs, so a level built from these Sectors
// gives the name check nothing to find.
Sector MakeSector(int16_t floor, int16_t ceiling) {
  Sector sector;
  sector.floorHeight = floor;
  sector.ceilingHeight = ceiling;
  SetEntryName(sector.floorTexture, kFloorFlat);
  SetEntryName(sector.ceilingTexture, kCeilingFlat);
  sector.lightLevel = 160;
  return sector;
}

// Appends a SideDef and returns its index, so the order of the calls numbers the SideDefs. Upper
// and lower textures are "-", which is sound as long as neighbouring Sectors have equal heights.
int16_t Side(int16_t sector, const char* normal) {
  SideDef side;
  side.sector = sector;
  SetEntryName(side.upperTexture, "-");
  SetEntryName(side.lowerTexture, "-");
  SetEntryName(side.normalTexture, normal);
  levelData.sideDefArray.push_back(side);
  return static_cast<int16_t>(levelData.sideDefCount() - 1);
}

// The two zeros fill the LineDef fields between the flags and the first SideDef. A second of -1
// leaves the line one-sided.
void Line(int16_t from, int16_t to, int16_t flags, int16_t first, int16_t second = -1) {
  levelData.lineDefArray.push_back(LineDef{from, to, flags, 0, 0, first, second});
}

}  // namespace

void ChecksTest::SetUp() {
  EditorLoopTest::SetUp();
  frameSettings.debug = 1;
  nameLists.flatNames = {kCeilingFlat, kSkyFlat, kFloorFlat};
  nameLists.wallTextureNames = {"-", kOtherWall, mapSettings.lowertexture, kWall};
}

void ChecksTest::TearDown() {
  FreeWallTextureNames();
  FreeFlatNames();
  EditorLoopTest::TearDown();
}

// Only lines that start with a tab count as reports: "\tfirst line" comes back as "first line",
// and blank or other log lines are dropped. Keys the check did not read stay waiting, which is
// what AllKeysTaken looks at afterwards.
std::vector<std::string> ChecksTest::Run(void (*check)(), const std::string& keys) {
  // Without this, reports of an earlier Run in the same test would be read back again.
  remove(kLogFileName);
  Script(keys);
  check();
  std::vector<std::string> lines;
  std::istringstream log(ReadFileText(kLogFileName));
  for (std::string line; std::getline(log, line);) {
    if (!line.empty() && line[0] == '\t') lines.push_back(line.substr(1));
  }
  return lines;
}

bool ChecksTest::AllKeysTaken() { return !BiosKeyWaiting(); }

std::pair<int, int> ChecksTest::ViewCentre() { return {screen.mapCenterX, screen.mapCenterY}; }

void MakeSoundRoom() {
  ClearLevel();
  levelData.sectorArray.push_back(MakeSector(0, 128));
  for (auto [x, y] : {std::pair{0, 0}, {0, 128}, {128, 128}, {128, 0}}) AddVertex(x, y);
  // The remainder closes the ring: for n = 3 the end is (3 + 1) % 4 = 0. The walls run clockwise,
  // so each first side, on the right of its line, faces into the room.
  for (int16_t n = 0; n < 4; ++n) Line(n, static_cast<int16_t>((n + 1) % 4), 1, Side(0, kWall));
  FitLevelBounds();
}

void MakeSoundTwoRooms() {
  ClearLevel();
  levelData.sectorArray.push_back(MakeSector(0, 128));
  levelData.sectorArray.push_back(MakeSector(0, 128));
  for (auto [x, y] : {std::pair{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}}) AddVertex(x, y);
  Line(0, 1, 1, Side(0, kWall));
  Line(1, 2, 1, Side(0, kWall));
  Line(3, 0, 1, Side(0, kWall));
  // Two declarators are evaluated in order, so west is SideDef 3 and east is 4. As two arguments
  // of one call their order would be unspecified and the numbers could swap.
  const int16_t west = Side(0, "-"), east = Side(1, "-");
  Line(2, 3, 4, west, east);
  Line(2, 4, 1, Side(1, kWall));
  Line(4, 5, 1, Side(1, kWall));
  Line(5, 3, 1, Side(1, kWall));
  FitLevelBounds();
}

// An eight-character name such as "FLOOR4_8" fills the field and leaves no terminating null, so
// the length has to be bounded.
std::string Field(const char (&name)[8]) { return std::string(name, strnlen(name, 8)); }
