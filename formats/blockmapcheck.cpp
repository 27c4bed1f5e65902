// The LineDefs the game meets through the BLOCKMAP, and those a BLOCKMAP entry lists.
#include "formats/blockmapcheck.h"

#include <algorithm>

#include "wad/endian.h"

namespace {

// LineDef flags that stop things crossing: impassable, block monsters, and the later
// engines' block land monsters and block players.
constexpr int16_t kBlockingFlags = 0x0001 | 0x0002 | 0x1000 | 0x2000;
constexpr uint16_t kListEnd = 0xFFFF;
constexpr size_t kHeaderWords = 4;

// Doors opened from their own LineDef, which move the Sector behind it, tagged or not.
constexpr int16_t kManualDoors[] = {1, 26, 27, 28, 31, 32, 33, 34, 117, 118};
// Stairs and donuts, which also move untagged Sectors next to the tagged one.
constexpr int16_t kStairsAndDonuts[] = {7, 8, 100, 127, 256, 257, 258, 259, 9, 146, 155, 191};
// Generalized types: the lowest three bits are the trigger, 6 and 7 the door-like push on
// the LineDef's own back Sector; stairs take the range after the crushers.
constexpr int16_t kGeneralizedFirst = 0x2F80;
constexpr int16_t kGeneralizedStairsFirst = 0x3000;
constexpr int16_t kGeneralizedStairsLast = 0x33FF;
constexpr int16_t kTriggerBits = 7;
constexpr int16_t kFirstPushTrigger = 6;
// Sector types that open or close their ceiling after a time (the lowest five bits are the
// original type under every engine).
constexpr int16_t kOriginalSectorTypeBits = 31;
constexpr int16_t kTimedDoorTypes[] = {10, 14};

template <size_t N>
bool OneOf(int16_t value, const int16_t (&list)[N]) {
  return std::find(list, list + N, value) != list + N;
}

bool OpensFromItsLine(int16_t type) {
  return OneOf(type, kManualDoors) || (type >= kGeneralizedFirst && (type & kTriggerBits) >= kFirstPushTrigger);
}

bool MovesNeighbours(int16_t type) {
  return OneOf(type, kStairsAndDonuts) || (type >= kGeneralizedStairsFirst && type <= kGeneralizedStairsLast);
}

// The Sectors whose floor or ceiling can move while the level is played.
std::vector<bool> MovingSectors(const LevelData& level) {
  std::vector<bool> moving(level.sectorArray.size(), false);
  for (const LineDef& line : level.lineDefArray) {
    if (MovesNeighbours(line.type)) return std::vector<bool>(level.sectorArray.size(), true);
  }
  for (size_t s = 0; s < level.sectorArray.size(); ++s) {
    const Sector& sector = level.sectorArray[s];
    moving[s] = sector.tag != 0 || OneOf(int16_t(sector.type & kOriginalSectorTypeBits), kTimedDoorTypes);
  }
  for (const LineDef& line : level.lineDefArray) {
    const int16_t back = SectorOfSide(level, line.secondSideDef);
    if (back >= 0 && OpensFromItsLine(line.type)) moving[size_t(back)] = true;
  }
  return moving;
}

bool Closed(const Sector& sector) { return sector.ceilingHeight <= sector.floorHeight; }

bool Needed(const LevelData& level, const LineDef& line, const std::vector<bool>& moving) {
  if (!ValidVertex(level, line.startVertex) || !ValidVertex(level, line.endVertex)) return false;  // never placed
  const int16_t front = SectorOfSide(level, line.firstSideDef);
  if (front < 0) return true;
  const Sector& a = level.sectorArray[size_t(front)];
  if (line.secondSideDef == -1) return !Closed(a) || moving[size_t(front)];
  const int16_t back = SectorOfSide(level, line.secondSideDef);
  if (back < 0) return true;
  const Sector& b = level.sectorArray[size_t(back)];
  return line.type != 0 || (line.flags & kBlockingFlags) != 0 || (line.flags & kLineTwoSided) == 0 ||
         a.floorHeight != b.floorHeight || a.ceilingHeight != b.ceilingHeight || Closed(a) || Closed(b) ||
         moving[size_t(front)] || moving[size_t(back)];
}

// Marks in `listed` the LineDefs the entry lists; false when it is not a whole BLOCKMAP.
bool ReadListed(const uint8_t* bytes, size_t size, std::vector<bool>& listed) {
  const size_t words = size / 2;
  if (words < kHeaderWords) return false;
  const int columns = ReadLE16(bytes + 4), rows = ReadLE16(bytes + 6);
  if (columns <= 0 || rows <= 0) return false;
  const size_t blocks = size_t(columns) * size_t(rows);
  if (kHeaderWords + blocks > words) return false;
  for (size_t b = 0; b < blocks; ++b) {
    size_t at = ReadLEU16(bytes + 2 * (kHeaderWords + b));
    if (at >= words) return false;
    if (ReadLEU16(bytes + 2 * at) == kListEnd) continue;  // an empty list without its first word
    for (++at;; ++at) {
      if (at >= words) return false;
      const uint16_t line = ReadLEU16(bytes + 2 * at);
      if (line == kListEnd) break;
      if (line < listed.size()) listed[line] = true;
    }
  }
  return true;
}

}  // namespace

BlockmapCoverage CheckBlockmapCoverage(const LevelData& level, const uint8_t* bytes, size_t size) {
  BlockmapCoverage coverage;
  std::vector<bool> listed(level.lineDefArray.size(), false);
  coverage.readable = ReadListed(bytes, size, listed);
  if (!coverage.readable) return coverage;
  const std::vector<bool> moving = MovingSectors(level);
  for (int16_t n = 0; n < level.lineDefCount(); ++n) {
    if (!listed[size_t(n)] && Needed(level, level.lineDefArray[size_t(n)], moving)) coverage.missing.push_back(n);
  }
  return coverage;
}
