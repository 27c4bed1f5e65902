// The REJECT entry all clear, so that the game checks the line of sight between every pair
// of Sectors; the words of the REJECT modes; and what the REJECT built from the lines of
// sight asks of the level: which Sectors may move and which have no closed border.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "level/level.h"
#include "nodes/blockmap.h"
#include "nodes/reject_work.h"
#include "nodes/words.h"

namespace {

// LineDef types that move no floor or ceiling of the Sectors tagged like them: exits,
// light changes, teleports, scrollers, the transfers, friction, pushers and the rest that
// only change how a Sector looks or behaves; and the doors worked by hand, which act on the
// Sector behind them. Any other special may move Sectors.
constexpr int16_t kStillTypes[] = {
    1,   11,  12,  13,  17,  26,  27,  28,  31,  32,  33,  34,  35,  39,  48,  51,  52,  79,  80,  81,
    85,  97,  104, 117, 118, 124, 125, 126, 138, 139, 156, 157, 169, 170, 171, 172, 173, 174, 192, 193,
    194, 195, 197, 198, 207, 208, 209, 210, 213, 223, 224, 225, 226, 242, 243, 244, 245, 246, 247, 248,
    249, 250, 251, 252, 253, 254, 255, 260, 261, 262, 263, 264, 265, 266, 267, 268, 269, 271, 272};
// Generalized types from here on; their lowest three bits are the trigger, and 6 and 7 are
// worked by hand, on the Sector behind the line.
constexpr int32_t kFirstGeneralized = 0x2F80;

static_assert(std::is_sorted(std::begin(kStillTypes), std::end(kStillTypes)));

bool LeavesTaggedSectorsStill(int16_t type) {
  const int32_t number = static_cast<uint16_t>(type);
  if (number >= kFirstGeneralized) return (number & 7) >= 6;
  return std::binary_search(std::begin(kStillTypes), std::end(kStillTypes), type);
}

// Sector effects that open or close the Sector's own ceiling: a door closing after 30 s and
// one rising after 5 minutes (the low five bits under the Boom family).
bool DoorEffect(int16_t type) {
  const int effect = type & 31;
  return effect == 10 || effect == 14;
}

constexpr ChoiceWord<RejectMode> kRejectNames[] = {
    {RejectMode::Zero, "zero"}, {RejectMode::Build, "build"}, {RejectMode::Keep, "keep"}};

}  // namespace

const char* RejectModeName(RejectMode mode) { return WordOf(kRejectNames, mode, "zero"); }

bool ParseRejectMode(const std::string& word, RejectMode& mode) { return ChoiceOf(kRejectNames, word, mode); }

std::vector<bool> SectorsThatMayMove(const LevelData& level) {
  const size_t sectors = level.sectorArray.size();
  std::vector<bool> mayMove(sectors, false);
  bool untaggedMove = false;
  for (const LineDef& line : level.lineDefArray) {
    if (line.type == 0) continue;
    const int16_t back = SectorOfSide(level, line.secondSideDef);
    if (back >= 0) mayMove[static_cast<size_t>(back)] = true;
    if (line.tag == 0 && !LeavesTaggedSectorsStill(line.type)) untaggedMove = true;
  }
  for (size_t s = 0; s < sectors; ++s) {
    const Sector& sector = level.sectorArray[s];
    if (sector.tag != 0 || DoorEffect(sector.type) || (untaggedMove && sector.tag == 0)) mayMove[s] = true;
  }
  return mayMove;
}

std::vector<bool> SectorsWithoutABorder(const LevelData& level) {
  const size_t sectors = level.sectorArray.size();
  std::vector<bool> open(sectors, false);
  // Each side leaves one vertex and reaches another with its Sector on its right: +1 and -1
  // for (Sector, vertex); a Sector's sides close into loops when every sum is 0.
  std::vector<std::pair<uint64_t, int32_t>> ends;
  auto count = [&](int16_t sector, int16_t from, int16_t to) {
    const uint64_t base = static_cast<uint64_t>(sector) << 32;
    ends.push_back({base | static_cast<uint16_t>(from), 1});
    ends.push_back({base | static_cast<uint16_t>(to), -1});
  };
  for (const LineDef& line : level.lineDefArray) {
    const int16_t front = SectorOfSide(level, line.firstSideDef);
    const int16_t back = SectorOfSide(level, line.secondSideDef);
    if (!ValidVertex(level, line.startVertex) || !ValidVertex(level, line.endVertex)) {
      for (int16_t sector : {front, back}) {
        if (sector >= 0) open[static_cast<size_t>(sector)] = true;
      }
      continue;
    }
    if (front >= 0 && front == back) open[static_cast<size_t>(front)] = true;
    if (front >= 0) count(front, line.startVertex, line.endVertex);
    if (back >= 0) count(back, line.endVertex, line.startVertex);
  }
  std::sort(ends.begin(), ends.end());
  for (size_t i = 0; i < ends.size();) {
    size_t j = i;
    int32_t sum = 0;
    for (; j < ends.size() && ends[j].first == ends[i].first; ++j) sum += ends[j].second;
    if (sum != 0) open[static_cast<size_t>(ends[i].first >> 32)] = true;
    i = j;
  }
  return open;
}

std::vector<uint8_t> BuildReject(const LevelData& level, const BarProgress& progress) {
  const int64_t sectors = static_cast<int64_t>(level.sectorArray.size());
  auto setBar = [&progress](double fraction) {
    if (progress.setBar != nullptr) progress.setBar(progress.context, fraction);
  };
  setBar(0.0);
  std::vector<uint8_t> reject(static_cast<size_t>((sectors * sectors + 7) / 8), 0);
  for (int64_t i = 0; i < sectors; ++i) setBar(static_cast<double>(i) / sectors);
  setBar(1.0);
  return reject;
}
