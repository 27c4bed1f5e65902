// The BLOCKMAP: a grid of 128-unit blocks, each with the list of the LineDefs touching it,
// laid out list after list, or with identical lists stored once when asked or when offsets
// would pass 32767.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/fatal.h"
#include "nodes/blockmap.h"
#include "level/geometry.h"
#include "level/level.h"
#include "wad/endian.h"

namespace {

// The grid that the map bounds give; columns and rows are 0 for bounds that enclose no
// vertex (a level without vertices).
struct BlockGrid {
  int originX = 0;
  int originY = 0;
  int columns = 0;
  int rows = 0;
};

// Blocks along one axis: one past the bounds as a rule, and never fewer than reach the
// largest coordinate from the origin (the rule alone can stop one short when the largest
// coordinate lies a multiple of 128 from the origin).
int BlockCount(int16_t low, int16_t high, int origin) {
  int count = high / kBlockSize - low / kBlockSize + 2;
  if (high >= origin) count = std::max(count, (high - origin) / kBlockSize + 1);
  return std::max(0, count);
}

// The tight grid: from the smallest coordinates to the block holding the largest.
BlockGrid TightGridOf(int16_t minX, int16_t maxX, int16_t minY, int16_t maxY) {
  BlockGrid grid;
  if (maxX < minX || maxY < minY) return grid;
  grid.originX = minX;
  grid.originY = minY;
  grid.columns = (maxX - grid.originX) / kBlockSize + 1;
  grid.rows = (maxY - grid.originY) / kBlockSize + 1;
  return grid;
}

BlockGrid GridOf(int16_t minX, int16_t maxX, int16_t minY, int16_t maxY) {
  BlockGrid grid;
  grid.originX = (minX / 8) * 8 - 64;
  grid.originY = (minY / 8) * 8 - 64;
  grid.columns = BlockCount(minX, maxX, grid.originX);
  grid.rows = BlockCount(minY, maxY, grid.originY);
  return grid;
}

// The block holding coordinate `value` along an axis starting at `origin`, clamped to the grid.
int BlockIndex(int value, int origin, int count) {
  int offset = value - origin;
  int index = offset < 0 ? -1 : offset / kBlockSize;
  return std::clamp(index, 0, count - 1);
}

void SetBar(const BarProgress& progress, double fraction) {
  if (progress.setBar != nullptr) progress.setBar(progress.context, fraction);
}

// The LineDefs touching each block, in ascending order, all in one array: block b's list is
// entries[starts[b]] up to entries[starts[b + 1]].
struct BlockListing {
  std::vector<uint32_t> starts;
  std::vector<uint16_t> entries;

  size_t Blocks() const { return starts.empty() ? 0 : starts.size() - 1; }
  const uint16_t* Begin(size_t block) const { return entries.data() + starts[block]; }
  const uint16_t* End(size_t block) const { return entries.data() + starts[block + 1]; }
  size_t Size(size_t block) const { return starts[block + 1] - starts[block]; }
  bool Same(size_t a, size_t b) const { return std::equal(Begin(a), End(a), Begin(b), End(b)); }
};

// A LineDef can only touch the blocks that meet its own bounding box (any point the test
// finds lies on the line), so only those are tested. The blocks each LineDef touches come in
// LineDef order and are then gathered block by block, keeping that order.
BlockListing BlockLists(const LevelData& level, const BlockGrid& grid, const BarProgress& progress) {
  BlockListing listing;
  const size_t blocks = static_cast<size_t>(grid.columns) * grid.rows;
  if (blocks == 0) return listing;
  const size_t count = level.lineDefArray.size();
  std::vector<uint32_t> touched;        // the blocks touched, LineDef after LineDef
  std::vector<uint32_t> touchedBy(count);  // where each LineDef's blocks end in `touched`
  touched.reserve(2 * count);
  int shownStep = -1;
  for (size_t i = 0; i < count; ++i) {
    int step = static_cast<int>(i * 64 / count);
    if (step != shownStep) {
      shownStep = step;
      SetBar(progress, static_cast<double>(i) / count);
    }
    const LineDef& lineDef = level.lineDefArray[i];
    if (ValidVertex(level, lineDef.startVertex) && ValidVertex(level, lineDef.endVertex)) {
      const Vertex& s = level.vertexArray[lineDef.startVertex];
      const Vertex& e = level.vertexArray[lineDef.endVertex];
      int firstColumn = BlockIndex(std::min(s.x, e.x), grid.originX, grid.columns);
      int lastColumn = BlockIndex(std::max(s.x, e.x), grid.originX, grid.columns);
      int firstRow = BlockIndex(std::min(s.y, e.y), grid.originY, grid.rows);
      int lastRow = BlockIndex(std::max(s.y, e.y), grid.originY, grid.rows);
      for (int row = firstRow; row <= lastRow; ++row) {
        int y1 = grid.originY + kBlockSize * row;
        for (int column = firstColumn; column <= lastColumn; ++column) {
          int x1 = grid.originX + kBlockSize * column;
          if (LineTouchesBox(s.x, s.y, e.x, e.y, x1, y1, x1 + kBlockSize - 1, y1 + kBlockSize - 1)) {
            touched.push_back(static_cast<uint32_t>(static_cast<size_t>(row) * grid.columns + column));
          }
        }
      }
    }
    touchedBy[i] = static_cast<uint32_t>(touched.size());
  }
  listing.starts.assign(blocks + 1, 0);
  for (uint32_t block : touched) ++listing.starts[block + 1];
  for (size_t b = 0; b < blocks; ++b) listing.starts[b + 1] += listing.starts[b];
  listing.entries.resize(touched.size());
  std::vector<uint32_t> next(listing.starts.begin(), listing.starts.end() - 1);
  uint32_t t = 0;
  for (size_t i = 0; i < count; ++i) {
    for (; t < touchedBy[i]; ++t) listing.entries[next[touched[t]]++] = static_cast<uint16_t>(i);
  }
  return listing;
}

// A hash of a block's LineDef numbers.
uint64_t ListHash(const BlockListing& lists, size_t block) {
  uint64_t hash = 0xCBF29CE484222325ull ^ lists.Size(block);
  for (const uint16_t* lineDef = lists.Begin(block); lineDef != lists.End(block); ++lineDef) {
    hash = (hash ^ *lineDef) * 0x100000001B3ull;
  }
  return hash;
}

// Word positions of the lists: one after the other, or each distinct list once (in order
// of first use) when `share`. Returns the word count of the whole entry.
int64_t LayOut(const BlockListing& lists, bool share, std::vector<int64_t>& offsets, std::vector<size_t>& written) {
  const size_t blocks = lists.Blocks();
  offsets.assign(blocks, 0);
  written.clear();
  int64_t position = 4 + static_cast<int64_t>(blocks);
  // The blocks whose lists were written, by hash: open addressing in a table at least twice
  // the blocks, each slot a block number or none.
  size_t slots = 16;
  while (share && slots < 2 * blocks) slots *= 2;
  std::vector<size_t> slot(share ? slots : 0, SIZE_MAX);
  for (size_t b = 0; b < blocks; ++b) {
    if (share) {
      size_t at = static_cast<size_t>(ListHash(lists, b) & (slots - 1));
      while (slot[at] != SIZE_MAX && !lists.Same(slot[at], b)) at = (at + 1) & (slots - 1);
      if (slot[at] != SIZE_MAX) {
        offsets[b] = offsets[slot[at]];
        continue;
      }
      slot[at] = b;
    }
    offsets[b] = position;
    written.push_back(b);
    position += 2 + static_cast<int64_t>(lists.Size(b));
  }
  return position;
}

int64_t LargestOffset(const std::vector<int64_t>& offsets) {
  return offsets.empty() ? 0 : *std::max_element(offsets.begin(), offsets.end());
}

void PutWord(std::vector<uint8_t>& out, size_t word, int32_t value) {
  WriteLE16(out.data() + 2 * word, value);
}

}  // namespace

BlockmapResult BuildBlockmap(const LevelData& level, int16_t minX, int16_t maxX, int16_t minY, int16_t maxY,
                             const BarProgress& progress, const BlockmapOptions& options) {
  SetBar(progress, 0.0);
  BlockGrid grid = options.tightGrid ? TightGridOf(minX, maxX, minY, maxY) : GridOf(minX, maxX, minY, maxY);
  const BlockListing lists = BlockLists(level, grid, progress);

  BlockmapResult result;
  std::vector<int64_t> offsets;
  std::vector<size_t> written;
  result.shared = options.share;
  int64_t words = LayOut(lists, result.shared, offsets, written);
  if (!result.shared && LargestOffset(offsets) > kGameOffsetLimit) {
    result.shared = true;
    words = LayOut(lists, true, offsets, written);
  }
  const int64_t largest = LargestOffset(offsets);
  const int32_t limit = std::min(options.offsetLimit, kOffsetLimit);
  if (largest > limit) {
    result.status.ok = false;
    result.status.message = "the BLOCKMAP needs a list at word " + std::to_string(largest) + ", past the " +
                            (limit == kGameOffsetLimit ? "game's offset limit of " : "16-bit offset limit of ") +
                            std::to_string(limit);
    return result;
  }
  result.largestOffset = static_cast<int32_t>(largest);
  if (largest > kGameOffsetLimit) {
    result.needsRaisedLimits = true;
    WriteLog("Warning: the BLOCKMAP has lists past word %d; the level needs an engine without "
             "the original limits\n", kGameOffsetLimit);
  }

  result.bytes.assign(static_cast<size_t>(words) * 2, 0);
  PutWord(result.bytes, 0, grid.originX);
  PutWord(result.bytes, 1, grid.originY);
  PutWord(result.bytes, 2, grid.columns);
  PutWord(result.bytes, 3, grid.rows);
  for (size_t b = 0; b < lists.Blocks(); ++b) PutWord(result.bytes, 4 + b, static_cast<int32_t>(offsets[b]));
  for (size_t b : written) {
    size_t word = static_cast<size_t>(offsets[b]);
    PutWord(result.bytes, word++, 0);
    for (const uint16_t* lineDef = lists.Begin(b); lineDef != lists.End(b); ++lineDef) {
      PutWord(result.bytes, word++, *lineDef);
    }
    PutWord(result.bytes, word, 0xFFFF);
  }
  SetBar(progress, 1.0);
  return result;
}
