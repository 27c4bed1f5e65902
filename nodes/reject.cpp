// The REJECT entry: one bit per pair of Sectors, all clear, so that the game checks the
// line of sight between every pair.
#include "nodes/blockmap.h"
#include "level/level.h"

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
