// The node builder's geometry: angles and lengths in the game's units, the cut of a seg by
// a partition line, the initial seg list and the bounds of a seg list.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <vector>

#include "level/level.h"
#include "nodes/nodes.h"
#include "nodes/nodes_work.h"

namespace {

// 32768 / pi: radians to binary angle units.
constexpr double kBinaryAnglePerRadian = 10430.37835;

// Truncates toward zero and keeps the low 16 bits. The values the builder passes stay far
// inside the 64-bit range (at most 2^50 in magnitude), so the conversion is defined.
int16_t TruncateToInt16(double value) {
  return static_cast<int16_t>(static_cast<int64_t>(value));
}

}  // namespace

uint16_t BinaryAngle(int dx, int dy) {
  double units = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * kBinaryAnglePerRadian;
  return static_cast<uint16_t>(static_cast<int32_t>(units + 0.5));
}

uint16_t RoundedLength(int dx, int dy) {
  double x = dx;
  double y = dy;
  return static_cast<uint16_t>(static_cast<int64_t>(std::sqrt(x * x + y * y) + 0.5));
}

// Every product and sum below is an integer of at most 50 bits, exact in a double, so only
// the two divisions round; the truncated quotients are then those of the exact fractions,
// on every machine.
CutPoint CrossPointOnLine(const SegLine& partition, const SegLine& line, const SegLine& seg) {
  double x1 = partition.x1;
  double y1 = partition.y1;
  double dx1 = partition.x2 - partition.x1;
  double dy1 = partition.y2 - partition.y1;
  double x2 = line.x1;
  double y2 = line.y1;
  double dx2 = line.x2 - line.x1;
  double dy2 = line.y2 - line.y1;
  double d = dx2 * dy1 - dx1 * dy2;
  if (d == 0.0) return CutPoint{};
  double c1 = y1 * dx1 - x1 * dy1;
  double c2 = y2 * dx2 - x2 * dy2;
  CutPoint point;
  point.x = TruncateToInt16((dx1 * c2 - dx2 * c1) / d);
  point.y = TruncateToInt16((dy1 * c2 - dy2 * c1) / d);
  // The point must fall strictly between the seg's own ends along its longer axis: then both
  // pieces are shorter and keep its direction. Any wider margin leaves pieces whole across
  // the line, and each such piece puts a sliver of one side into the other.
  const bool alongX = std::abs(seg.x2 - seg.x1) >= std::abs(seg.y2 - seg.y1);
  const int at = alongX ? point.x : point.y;
  const int from = alongX ? seg.x1 : seg.y1;
  const int to = alongX ? seg.x2 : seg.y2;
  if (at <= std::min(from, to) || at >= std::max(from, to)) return CutPoint{};
  point.cut = true;
  return point;
}

CutPoint CrossPoint(const SegLine& partition, const SegLine& seg) { return CrossPointOnLine(partition, seg, seg); }

std::vector<Seg> BuildSegList(const LevelData& level) {
  std::vector<Seg> list;
  for (size_t i = 0; i < level.lineDefArray.size(); ++i) {
    const LineDef& lineDef = level.lineDefArray[i];
    if (!ValidVertex(level, lineDef.startVertex) || !ValidVertex(level, lineDef.endVertex)) continue;
    const Vertex& start = level.vertexArray[lineDef.startVertex];
    const Vertex& end = level.vertexArray[lineDef.endVertex];
    // A LineDef of no length has no direction: it gets no seg, so no partition lies on it.
    if (start.x == end.x && start.y == end.y) continue;
    Seg seg;
    seg.sourceLineDef = static_cast<int16_t>(i);
    if (ValidSideDef(level, lineDef.firstSideDef)) {
      seg.startVertex = lineDef.startVertex;
      seg.endVertex = lineDef.endVertex;
      seg.angle = BinaryAngle(end.x - start.x, end.y - start.y);
      seg.side = 0;
      list.push_back(seg);
    }
    if (ValidSideDef(level, lineDef.secondSideDef)) {
      seg.startVertex = lineDef.endVertex;
      seg.endVertex = lineDef.startVertex;
      seg.angle = BinaryAngle(start.x - end.x, start.y - end.y);
      seg.side = 1;
      list.push_back(seg);
    }
  }
  return list;
}

SegBounds SegListBounds(const LevelData& level, const std::vector<Seg>& list) {
  SegBounds bounds;
  auto widen = [&bounds, &level](int16_t vertex) {
    if (!ValidVertex(level, vertex)) return;
    const Vertex& v = level.vertexArray[vertex];
    if (v.x < bounds.minX) bounds.minX = v.x;
    if (v.x > bounds.maxX) bounds.maxX = v.x;
    if (v.y < bounds.minY) bounds.minY = v.y;
    if (v.y > bounds.maxY) bounds.maxY = v.y;
  };
  for (const Seg& seg : list) {
    widen(seg.startVertex);
    widen(seg.endVertex);
  }
  return bounds;
}

int32_t SplitRoomLeft(int32_t baseSegs, int32_t baseVertices, const NodeLimits& limits) {
  // Every split adds one seg and one vertex.
  return std::max(0, std::min(limits.segs - baseSegs, limits.vertices - baseVertices));
}

void SegStore::Reset(int64_t capacity) {
  const size_t chunks = static_cast<size_t>(capacity / kChunkSize + 1);
  pointers_ = std::make_unique<std::atomic<WorkSeg*>[]>(chunks);
  for (size_t c = 0; c < chunks; ++c) pointers_[c].store(nullptr, std::memory_order_relaxed);
  owned_.clear();
}

WorkSeg& SegStore::Make(int32_t id) {
  std::atomic<WorkSeg*>& chunk = pointers_[static_cast<size_t>(id >> kChunkBits)];
  if (chunk.load(std::memory_order_acquire) == nullptr) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (chunk.load(std::memory_order_relaxed) == nullptr) {
      static_assert(std::is_trivially_destructible_v<WorkSeg>);
      owned_.emplace_back(static_cast<WorkSeg*>(::operator new(sizeof(WorkSeg) * kChunkSize)));
      chunk.store(owned_.back().get(), std::memory_order_release);
    }
  }
  return *new (&(*this)[id]) WorkSeg{};
}

void NumberLines(SegStore& segs, int32_t count) {
  // Open addressing, the table doubled whenever it is half full; numbers in the order the
  // keys first come.
  struct Slot {
    LineKey key;
    int32_t number = kNoIndex;
  };
  std::vector<Slot> table(64);
  int32_t lines = 0;
  auto place = [&table](const LineKey& key) {
    const size_t mask = table.size() - 1;
    const uint64_t hash = (key.direction * 0x9E3779B97F4A7C15ull) ^ (static_cast<uint64_t>(key.offset) * 0xC2B2AE3D27D4EB4Full);
    size_t at = static_cast<size_t>(hash ^ (hash >> 29)) & mask;
    while (table[at].number != kNoIndex && !(table[at].key == key)) at = (at + 1) & mask;
    return at;
  };
  auto number = [&](const LineKey& key) {
    size_t at = place(key);
    if (table[at].number != kNoIndex) return table[at].number;
    if (2 * static_cast<size_t>(lines + 1) > table.size()) {
      std::vector<Slot> old(2 * table.size());
      old.swap(table);
      for (const Slot& slot : old) {
        if (slot.number != kNoIndex) table[place(slot.key)] = slot;
      }
      at = place(key);
    }
    table[at] = Slot{key, lines++};
    return table[at].number;
  };
  for (int32_t id = 0; id < count; ++id) {
    WorkSeg& seg = segs[id];
    const LineKey key = DirectedLineKey(seg.sideLine);
    seg.line = number(key);
    seg.undirectedLine = number(UndirectedLineKey(key));
  }
  segs.SetLines(lines);
}

void LineSet::Start(int32_t lines) {
  if (marks_.size() < static_cast<size_t>(lines)) marks_.resize(static_cast<size_t>(lines), stamp_);
  if (++stamp_ == 0) {
    std::fill(marks_.begin(), marks_.end(), 0);
    stamp_ = 1;
  }
}

void InitSegTable(SegTable& table, const LevelData& level, const std::vector<Seg>& segList, int32_t room) {
  table.baseSegs = static_cast<int32_t>(segList.size());
  table.baseVertices = static_cast<int32_t>(level.vertexArray.size());
  table.room = room;
  table.segs.Reset(static_cast<int64_t>(segList.size()) + room);
  for (size_t i = 0; i < segList.size(); ++i) {
    const Seg& seg = segList[i];
    WorkSeg& work = table.segs.Make(static_cast<int32_t>(i));
    const Vertex& start = level.vertexArray[static_cast<size_t>(seg.startVertex)];
    const Vertex& end = level.vertexArray[static_cast<size_t>(seg.endVertex)];
    work.x1 = start.x;
    work.y1 = start.y;
    work.x2 = end.x;
    work.y2 = end.y;
    work.sideLine = SegLine{start.x, start.y, end.x, end.y};
    work.startVertex = seg.startVertex;
    work.endVertex = seg.endVertex;
    work.angle = seg.angle;
    work.lineDef = seg.sourceLineDef;
    work.side = seg.side;
    work.offset = seg.offset;
  }
  NumberLines(table.segs, table.baseSegs);
  table.splitCount = 0;
  table.limitPassed = false;
}
