// The copy of the level a test plays: written through the saver beside the user's files,
// never over them, with the player's start moved in the copy alone; and where the player
// may start.
#pragma once

#include <cstdint>
#include <string>

// The player's size as the game checks it (map units).
inline constexpr int kPlayerRadius = 16;
inline constexpr int kPlayerHeight = 56;
// The highest step the player climbs (map units).
inline constexpr int kPlayerStep = 24;

// "" when the player fits at map point (x, y); otherwise the reason, as a sentence: no
// Sector there, a Sector too low, or a wall the player's box (kPlayerRadius each way) would
// overlap (a one-sided or impassable LineDef, a step too high or an opening too low).
std::string StartPointProblem(int16_t x, int16_t y);

// Where a test copy starts the player: moved means Player 1's start goes to (x, y).
struct StartMove {
  bool moved = false;
  int16_t x = 0, y = 0;
};

// The Thing the game gives player 1: the last Player 1 start (the earlier ones become
// voodoo dolls); -1 when the level has none.
int16_t PlayerOneStart();

// How writing a test copy ended.
enum class TestCopyResult {
  Written,
  Refused,  // a limit of the game's format stops the build; the limit is in `why`
  Failed,   // the file could not be written; the reason is in `why`
};

// Writes the level as a patch WAD to `fileName` through the saver, without its screens or
// its question: the nodes, REJECT and BLOCKMAP rebuilt when the shape changed since the last
// build, copied otherwise. With `move`, Player 1's start stands at (x, y) in the copy, with
// its angle (a level without one gets one there, facing north). The level in the store, its
// bounds, its change flags, the master directory and the open WAD files are afterwards as
// they were; no file is left unless it was written.
TestCopyResult WriteTestCopy(const std::string& fileName, const StartMove& move, std::string& why);
