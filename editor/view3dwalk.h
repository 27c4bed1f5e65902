// Walking in the 3D view as the game moves its player: a body 16 units in radius and 56 high
// that one-sided and impassable LineDefs stop (under MBF21 also those that block players),
// that climbs steps of up to 24 units, that passes only openings at least 56 high, slides
// along what stops it and falls to the floor.
#pragma once

#include <cstdint>

// The game's player.
inline constexpr double kPlayerRadius = 16;
inline constexpr double kPlayerHeight = 56;
inline constexpr double kPlayerStep = 24;

// A walking body in the level store's map: where it stands and how fast it falls.
struct WalkBody {
  double x = 0;
  double y = 0;
  double z = 0;      // its feet
  double fall = 0;   // units per tic, downwards positive
};

// What the body would touch standing at (x, y) with its feet at `feet`: the highest floor and
// lowest ceiling under its box, and the first LineDef that keeps it out (-1 when none). With
// `from`, the body's place before the step, a LineDef its box crosses already does not keep
// it from a step that takes it no nearer (so that a body put into a wall can walk out).
struct WalkSpot {
  bool inside = false;  // (x, y) lies in a Sector
  double floor = 0;
  double ceiling = 0;
  int16_t blockedBy = -1;
  bool fits = false;
};
WalkSpot CheckWalkSpot(double x, double y, double feet, const WalkBody* from = nullptr);

// Moves the body by (dx, dy) in map units as the game moves its player, in steps short enough
// that no wall is passed through: where the whole move is refused it goes as far as it can
// and slides along the LineDef that stopped it, else along one axis. Climbs onto a floor up
// to 24 units above its feet; a lower floor leaves it in the air (see WalkFall). A body
// outside every Sector moves freely.
void WalkMove(WalkBody& body, double dx, double dy);

// One tic of the game's gravity: the body in the air falls faster by one unit per tic until
// it reaches the floor under it; a floor above its feet (raised by an edit) lifts it. False
// once it stands on the floor.
bool WalkFall(WalkBody& body);
