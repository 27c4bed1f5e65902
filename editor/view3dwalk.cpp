// Walking as the game moves its player: the position test of the body's box against the
// LineDefs it touches, the move in short steps, the slide along the LineDef that stops it
// and gravity.
#include "editor/view3dwalk.h"

#include <algorithm>
#include <cmath>

#include "gamedef/engine.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "map/lookup.h"

namespace {

// A LineDef flag: nothing passes it.
constexpr int16_t kLineImpassable = 1;
// MBF21's LineDef flag that stops players alone; other families give the bit no meaning.
constexpr int16_t kLineBlocksPlayers = 0x2000;
// No step is longer than this, so that the box, twice as wide, cannot pass a wall between two.
constexpr double kLongestStep = 8;
// The contact with a wall is found to within this share of a step.
constexpr int kContactHalvings = 10;
// Moves shorter than this are no moves at all.
constexpr double kNoMove = 1e-6;
// The game's gravity: one unit per tic per tic, two on the first tic of a fall.
constexpr double kGravity = 1;

int16_t SectorAt(double x, double y) {
  const int16_t ix = static_cast<int16_t>(std::clamp(std::lround(x), -32768L, 32767L));
  const int16_t iy = static_cast<int16_t>(std::clamp(std::lround(y), -32768L, 32767L));
  return FindObjectAt(OBJ_SECTORS, ix, iy, ix, iy);
}

// True when the LineDef from a to b passes through the inside of the box around (x, y): its
// bounds overlap the box's and the box's corners lie on both sides of it.
bool CrossesBox(const Vertex& a, const Vertex& b, double x, double y) {
  const double left = x - kPlayerRadius, right = x + kPlayerRadius;
  const double bottom = y - kPlayerRadius, top = y + kPlayerRadius;
  if (right <= std::min(a.x, b.x) || left >= std::max(a.x, b.x) || top <= std::min(a.y, b.y) ||
      bottom >= std::max(a.y, b.y)) {
    return false;
  }
  const double dx = b.x - a.x, dy = b.y - a.y;
  double least = 0, most = 0;
  for (const double cx : {left, right}) {
    for (const double cy : {bottom, top}) {
      const double side = (cx - a.x) * dy - (cy - a.y) * dx;
      least = std::min(least, side);
      most = std::max(most, side);
    }
  }
  return least < 0 && most > 0;
}

// The Sectors on the LineDef's first and second sides; false when it has no second side, or a
// side points nowhere. As in the game, the second side, not the two-sided flag, lets a body
// through.
bool SectorsOf(const LineDef& line, int16_t& front, int16_t& back) {
  front = SectorOfSide(line.firstSideDef);
  back = SectorOfSide(line.secondSideDef);
  return front >= 0 && back >= 0;
}

// True when the LineDef stops a player whatever lies beyond it.
bool StopsPlayers(const LineDef& line) {
  if (line.flags & kLineImpassable) return true;
  return GameFamily() == EngineFamily::Mbf21 && (line.flags & kLineBlocksPlayers) != 0;
}

bool Allowed(const WalkSpot& spot, bool free) { return free ? spot.inside && spot.blockedBy < 0 : spot.fits; }

// How far (x, y) lies from the line through a and b.
double DistanceToLine(const Vertex& a, const Vertex& b, double x, double y) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  return length > 0 ? std::abs((x - a.x) * dy - (y - a.y) * dx) / length : std::hypot(x - a.x, y - a.y);
}

// Moves by (dx, dy) in steps; true when the whole move was made. Otherwise the body stands
// where it touched what stopped it, and (restX, restY) is the part of the move not made.
bool StepAlong(WalkBody& body, double dx, double dy, bool free, double& restX, double& restY, int16_t& stoppedBy) {
  const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::abs(dx), std::abs(dy)) / kLongestStep)));
  const double sx = dx / steps, sy = dy / steps;
  for (int i = 0; i < steps; ++i) {
    const WalkSpot spot = CheckWalkSpot(body.x + sx, body.y + sy, body.z, &body);
    if (Allowed(spot, free)) {
      body.x += sx;
      body.y += sy;
      body.z = std::max(body.z, spot.floor);
      continue;
    }
    double reached = 0, refused = 1;
    for (int k = 0; k < kContactHalvings; ++k) {
      const double t = (reached + refused) / 2;
      if (Allowed(CheckWalkSpot(body.x + sx * t, body.y + sy * t, body.z, &body), free)) reached = t;
      else refused = t;
    }
    const WalkSpot touched = CheckWalkSpot(body.x + sx * reached, body.y + sy * reached, body.z, &body);
    body.x += sx * reached;
    body.y += sy * reached;
    body.z = std::max(body.z, touched.floor);
    const double left = (1 - reached) + (steps - i - 1);
    restX = sx * left;
    restY = sy * left;
    stoppedBy = spot.blockedBy;
    return false;
  }
  return true;
}

}  // namespace

WalkSpot CheckWalkSpot(double x, double y, double feet, const WalkBody* from) {
  WalkSpot spot;
  const int16_t sector = SectorAt(x, y);
  if (!ValidSector(sector)) return spot;
  spot.inside = true;
  spot.floor = levelData.sectorArray[sector].floorHeight;
  spot.ceiling = levelData.sectorArray[sector].ceilingHeight;
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
    Vertex a, b;
    if (!LineDefEnds(n, a, b) || !CrossesBox(a, b, x, y)) continue;
    const LineDef& line = levelData.lineDefArray[n];
    // A body already in a wall (put there, not walked there) may leave it, not go deeper.
    const bool leaving = from != nullptr && CrossesBox(a, b, from->x, from->y) &&
                         DistanceToLine(a, b, x, y) >= DistanceToLine(a, b, from->x, from->y) - kNoMove;
    int16_t front = -1, back = -1;
    if (!SectorsOf(line, front, back) || StopsPlayers(line)) {
      if (spot.blockedBy < 0 && !leaving) spot.blockedBy = n;
      continue;
    }
    const Sector& f = levelData.sectorArray[front];
    const Sector& k = levelData.sectorArray[back];
    const double top = std::min(f.ceilingHeight, k.ceilingHeight);
    const double bottom = std::max(f.floorHeight, k.floorHeight);
    spot.ceiling = std::min(spot.ceiling, top);
    spot.floor = std::max(spot.floor, bottom);
    const bool tooLow = top - bottom < kPlayerHeight || top - feet < kPlayerHeight;
    if ((tooLow || bottom - feet > kPlayerStep) && spot.blockedBy < 0 && !leaving) spot.blockedBy = n;
  }
  spot.fits = spot.blockedBy < 0 && spot.ceiling - spot.floor >= kPlayerHeight && spot.ceiling - feet >= kPlayerHeight &&
              spot.floor - feet <= kPlayerStep;
  return spot;
}

void WalkMove(WalkBody& body, double dx, double dy) {
  const WalkSpot start = CheckWalkSpot(body.x, body.y, body.z);
  if (!start.inside) {
    body.x += dx;
    body.y += dy;
    return;
  }
  // A body that does not fit where it stands (an edit lowered the ceiling on it) may still
  // walk out: only the walls stop it then.
  const bool free = !start.fits;
  double restX = 0, restY = 0;
  int16_t stoppedBy = -1;
  if (StepAlong(body, dx, dy, free, restX, restY, stoppedBy)) return;
  // Along the wall that stopped it, as far as the rest of the move goes that way; the game
  // tries this up to three times.
  for (int attempt = 0; attempt < 3 && stoppedBy >= 0; ++attempt) {
    Vertex a, b;
    if (!LineDefEnds(stoppedBy, a, b)) break;
    const double lx = b.x - a.x, ly = b.y - a.y;
    const double length = std::hypot(lx, ly);
    if (length <= 0) break;
    const double along = (restX * lx + restY * ly) / length;
    const double px = along * lx / length, py = along * ly / length;
    if (std::abs(px) < kNoMove && std::abs(py) < kNoMove) return;
    if (StepAlong(body, px, py, free, restX, restY, stoppedBy)) return;
  }
  // Else on one axis, then the other, as the game does in the end.
  double ignoredX = 0, ignoredY = 0;
  int16_t ignored = -1;
  const double x = restX, y = restY;
  if (std::abs(y) >= kNoMove && StepAlong(body, 0, y, free, ignoredX, ignoredY, ignored)) return;
  if (std::abs(x) >= kNoMove) StepAlong(body, x, 0, free, ignoredX, ignoredY, ignored);
}

bool WalkFall(WalkBody& body) {
  const WalkSpot spot = CheckWalkSpot(body.x, body.y, body.z);
  if (!spot.inside || body.z <= spot.floor) {
    if (spot.inside) body.z = spot.floor;
    body.fall = 0;
    return false;
  }
  body.fall = body.fall == 0 ? 2 * kGravity : body.fall + kGravity;
  body.z = std::max(spot.floor, body.z - body.fall);
  if (body.z > spot.floor) return true;
  body.fall = 0;
  return false;
}
