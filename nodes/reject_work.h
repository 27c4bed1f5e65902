// What the REJECT builders share; not part of the builder's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "level/level.h"

// For each Sector, whether its floor or ceiling may move in the game, so that a closed
// opening beside it may open: a tag (a special may act on it, and the boss deaths act on
// tags 666 and 667), a LineDef with a special on its back side (worked by hand), a door's
// effect of its own, or, when some LineDef with a special that moves Sectors has tag 0
// (the original game moves every Sector without a tag then), no tag.
std::vector<bool> SectorsThatMayMove(const LevelData& level);

// For each Sector, whether its LineDefs fail to border it all round: a LineDef with the
// Sector on both sides (its area then spreads to wherever the game's sub-sectors put it),
// sides that do not close into loops, or a side on a LineDef without both its vertices. Such
// a Sector may meet others where no LineDef lies between them, so it counts as seeing all.
std::vector<bool> SectorsWithoutABorder(const LevelData& level);

// Marks in `visible` (a row of `words` 64-bit words for each Sector, a bit for each Sector
// it sees) pairs that a straight line joins without crossing a wall or an opening that is
// closed and cannot open (`mayMove` as SectorsThatMayMove gives it): lines of sight found
// by casting rays from beside every opening. Marks both ways; only ever adds marks.
void MarkSampledSight(const LevelData& level, const std::vector<bool>& mayMove, size_t words,
                      std::vector<uint64_t>& visible);
