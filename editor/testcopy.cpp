// The test copy: the saver's own writing of the level, with every change the copy needs
// made in the store for the length of the save and put back however the save ends.
#include "editor/testcopy.h"

#include <algorithm>
#include <cstring>

#include "formats/save.h"
#include "frame/fatal.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "map/lookup.h"

namespace {

constexpr int16_t kPlayerOneType = 1;
// A Player 1 start made for a level that has none: facing north, on every skill.
constexpr int16_t kNewStartAngle = 90;
constexpr int16_t kEverySkill = 7;
// LineDef flag 1: nothing passes it.
constexpr int16_t kImpassable = 1;
// How far inside the player's box a wall must reach to count (map units): one that only
// touches its edge does not stop the player.
constexpr double kTouchTolerance = 0.001;

// Whether the segment (x1, y1)-(x2, y2) passes through the inside of the box of half size
// `half` around (cx, cy), by clipping its parameter range against the box's four sides.
bool SegmentCrossesBox(double x1, double y1, double x2, double y2, double cx, double cy, double half) {
  double low = 0, high = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double inner = half - kTouchTolerance;
  const double sides[4][2] = {{-dx, x1 - (cx - inner)}, {dx, (cx + inner) - x1},
                              {-dy, y1 - (cy - inner)}, {dy, (cy + inner) - y1}};
  for (const auto& side : sides) {
    const double p = side[0], q = side[1];
    if (p == 0) {
      if (q < 0) return false;
      continue;
    }
    const double t = q / p;
    if (p < 0) {
      low = std::max(low, t);
    } else {
      high = std::min(high, t);
    }
    if (low > high) return false;
  }
  return true;
}

int16_t SideSector(int16_t side) {
  return ValidSideDef(side) ? levelData.sideDefArray[size_t(side)].sector : int16_t(-1);
}

// Why LineDef `line` stops a player standing on the floor of Sector `here`; "" when it
// does not.
std::string WallReason(const LineDef& line, int16_t here) {
  const int16_t front = SideSector(line.firstSideDef), back = SideSector(line.secondSideDef);
  if (!ValidSector(front) || !ValidSector(back)) return "is a wall";
  if (line.flags & kImpassable) return "is impassable";
  if (front == back) return {};
  const Sector& a = levelData.sectorArray[size_t(front)];
  const Sector& b = levelData.sectorArray[size_t(back)];
  const int standing = levelData.sectorArray[size_t(here)].floorHeight;
  const int highestFloor = std::max(a.floorHeight, b.floorHeight);
  if (highestFloor - standing > kPlayerStep) return "has a step too high beside it";
  if (std::min(a.ceilingHeight, b.ceilingHeight) - highestFloor < kPlayerHeight) return "has an opening too low beside it";
  return {};
}

// Everything a test copy changes in the store, put back when it goes: the records of the
// moved start, the bounds the saver recomputes and the flags the saver clears.
struct StoreRestorer {
  int16_t minX = levelData.boundMinX, maxX = levelData.boundMaxX;
  int16_t minY = levelData.boundMinY, maxY = levelData.boundMaxY;
  bool levelChanged = levelData.levelChanged;
  bool mapChanged = levelData.mapChanged;
  int16_t movedThing = -1;  // the Thing moved, with its record before
  Thing before;
  bool appended = false;    // the Thing at the end was made for the copy

  ~StoreRestorer() {
    if (appended) RemoveThing(levelData, static_cast<int16_t>(levelData.thingCount() - 1));
    if (movedThing >= 0) SetThing(levelData, movedThing, before);
    SetBounds(levelData, minX, maxX, minY, maxY);
    MarkLevelSaved(levelData, mapChanged);
    if (levelChanged) MarkLevelChanged(levelData);
  }
};

// Puts Player 1's start at the point for the copy; false when a new start cannot be added.
bool MoveStart(StoreRestorer& restorer, const StartMove& move) {
  const int16_t start = PlayerOneStart();
  if (start >= 0) {
    restorer.movedThing = start;
    restorer.before = levelData.thingArray[size_t(start)];
    Thing moved = restorer.before;
    moved.x = move.x;
    moved.y = move.y;
    SetThing(levelData, start, moved);
    return true;
  }
  Thing made;
  made.x = move.x;
  made.y = move.y;
  made.angle = kNewStartAngle;
  made.type = kPlayerOneType;
  made.flags = kEverySkill;
  restorer.appended = AppendThing(levelData, made) >= 0;
  return restorer.appended;
}

}  // namespace

std::string StartPointProblem(int16_t x, int16_t y) {
  const int16_t here = FindObjectAt(OBJ_SECTORS, x, y, x, y);
  if (here < 0) return "There is no Sector at the pointer.";
  const Sector& sector = levelData.sectorArray[size_t(here)];
  const int height = sector.ceilingHeight - sector.floorHeight;
  if (height < kPlayerHeight) {
    return "Sector #" + std::to_string(here) + " is " + std::to_string(height) + " units high there; the player needs " +
           std::to_string(kPlayerHeight) + ".";
  }
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
    const LineDef& line = levelData.lineDefArray[size_t(n)];
    if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) continue;
    const Vertex& a = levelData.vertexArray[size_t(line.startVertex)];
    const Vertex& b = levelData.vertexArray[size_t(line.endVertex)];
    if (!SegmentCrossesBox(a.x, a.y, b.x, b.y, x, y, kPlayerRadius)) continue;
    std::string reason = WallReason(line, here);
    if (!reason.empty()) {
      return "LineDef #" + std::to_string(n) + " " + reason + " and lies within " + std::to_string(kPlayerRadius) +
             " units: the player would stand in it.";
    }
  }
  return {};
}

int16_t PlayerOneStart() {
  for (int16_t n = static_cast<int16_t>(levelData.thingCount() - 1); n >= 0; --n) {
    if (levelData.thingArray[size_t(n)].type == kPlayerOneType) return n;
  }
  return -1;
}

TestCopyResult WriteTestCopy(const std::string& fileName, const StartMove& move, std::string& why) {
  StoreRestorer restorer;
  if (move.moved && !MoveStart(restorer, move)) {
    why = "the level holds as many Things as it can, so no Player 1 start can be added";
    return TestCopyResult::Failed;
  }
  SaveOptions options = SaveOptionsFromSettings();
  options.reload = false;
  // The copy is played at once, so its nodes are built whatever the bsp setting says.
  options.rebuild = true;
  // A copy is written without the save's screens: no message, question or rebuild screen,
  // and a refusal is the caller's to tell, as a test that cannot run rather than a save.
  SaveResult result;
  CaughtFatal failure = RunCatchingFatal([&] { result = SaveLevel(fileName, options); });
  if (failure.failed) {
    why = failure.message;
    if (failure.systemError != 0) why += std::string(" (") + strerror(failure.systemError) + ")";
    return TestCopyResult::Failed;
  }
  if (!result.saved) {
    why = result.refusal;
    return result.failed ? TestCopyResult::Failed : TestCopyResult::Refused;
  }
  return TestCopyResult::Written;
}
