// A REJECT built from the lines of sight the level allows: a pair of Sectors is marked only
// when no straight line can run from one to the other through the openings between them.
//
// Every line of sight that leaves a Sector crosses, in order, a chain of two-sided LineDefs
// (portals), each leading into the Sector the next one leaves. From every portal of a
// Sector the search follows such chains, keeping only the part of each next portal that a
// straight line through all the portals before it can reach (the source window on the first
// portal and the pass window on the last one bound it). Walls are never tested, so the
// search finds every line of sight and more; windows are clipped with some slack and the
// portals stretched a little, so that rounding and the game's own arithmetic never lose
// one. A chain that meets a portal again with windows inside those already followed from
// it adds nothing; otherwise the search goes on from windows around both, a little wider,
// which can grow only a few times. A branch stops when nothing it could still reach is new:
// what the flood of each portal can reach bounds it, and so does what a Sector finished
// earlier sees (the Sectors that may reach the fewest go first). Rays cast beforehand find
// most lines of sight at once (reject_rays.cpp). A search cut short by its budget counts
// all it might still reach as visible.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <tuple>
#include <vector>

#include "level/level.h"
#include "nodes/blockmap.h"
#include "nodes/nodes_work.h"
#include "nodes/reject_work.h"

namespace {

// Map units a portal is stretched beyond its ends, and a window may reach beyond a line it
// is clipped by: more than the game's segs stray from their LineDefs.
constexpr double kStretch = 2.0;
constexpr double kSlack = 1.0;
// Steps of the search from one Sector, and of the whole search; past them, all the chains
// still to follow may reach counts as visible.
constexpr int64_t kStepBudget = 200'000;
constexpr int64_t kTotalStepBudget = 30'000'000;
// The share of a portal, and the map units, by which the windows followed from it widen
// whenever a chain meets it with windows beyond them.
constexpr double kWidening = 0.05;
constexpr double kWideningUnits = 4.0;
// Floods per piece of the work shared among threads.
constexpr int32_t kFloodsPerChunk = 64;
// Threads the search uses when left to choose.
constexpr int kMostChosenThreads = 4;
// Chains longer than this count everything they might reach as visible.
constexpr int kDeepestChain = 1024;
// The reach sets of all portals may take this much memory at most.
constexpr size_t kMostReachBytes = size_t{256} << 20;

struct Point {
  double x = 0, y = 0;
};

// A piece of a portal's line.
struct Window {
  Point a, b;
};

// One way through a two-sided LineDef: from the Sector on its right, as it is stored
// here, into the one on its left.
struct Portal {
  Point a, b;
  double length = 0;
  int32_t from = 0, to = 0;
  // The signed distance of a point from the line, > 0 on the left: nx * x + ny * y + c.
  double nx = 0, ny = 0, c = 0;
  double Distance(const Point& p) const { return nx * p.x + ny * p.y + c; }
};

Portal MakePortal(const Point& a, const Point& b, double length, int32_t from, int32_t to) {
  Portal portal{a, b, length, from, to};
  portal.nx = -(b.y - a.y) / length;
  portal.ny = (b.x - a.x) / length;
  portal.c = -(portal.nx * a.x + portal.ny * a.y);
  return portal;
}

// x * (b - a) cross (p - a): > 0 left of a->b, < 0 right.
double Cross(const Point& a, const Point& b, const Point& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

double Distance(const Point& a, const Point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Keeps the part of `w` at most kSlack on the wrong side of the line: where fa and fb, the
// values at its ends of a function linear along it, are -kSlack or more; false when none is
// left.
bool ClipByValues(Window& w, double fa, double fb) {
  fa += kSlack;
  fb += kSlack;
  if (fa >= 0 && fb >= 0) return true;
  if (fa < 0 && fb < 0) return false;
  const double t = fa / (fa - fb);
  const Point cut{w.a.x + t * (w.b.x - w.a.x), w.a.y + t * (w.b.y - w.a.y)};
  (fa < 0 ? w.a : w.b) = cut;
  return true;
}

// Keeps the part of `w` on the left of the portal's line (sign 1) or on its right (-1).
bool Clip(Window& w, const Portal& portal, double sign) {
  return ClipByValues(w, sign * portal.Distance(w.a), sign * portal.Distance(w.b));
}

// A line as a function of points, its signed distance: nx * x + ny * y + c.
struct Line {
  double nx = 0, ny = 0, c = 0;
  double Value(const Point& p) const { return nx * p.x + ny * p.y + c; }
};

// The lines through an end of `source` and an end of `pass` that have the two windows on
// opposite sides, each oriented > 0 on the side of `pass`: a straight line through a point of
// `source` and then a point of `pass` stays on that side beyond `pass`. Returns how many.
int Separators(const Window& source, const Window& pass, Line (&lines)[4]) {
  const Point sources[2] = {source.a, source.b};
  const Point passes[2] = {pass.a, pass.b};
  int count = 0;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      const Point& s = sources[i];
      const Point& p = passes[j];
      const double length = Distance(s, p);
      if (length < 1e-6) continue;
      const double otherSource = Cross(s, p, sources[1 - i]);
      const double otherPass = Cross(s, p, passes[1 - j]);
      const double tiny = 1e-9 * length * length;
      const int sourceSign = otherSource > tiny ? 1 : otherSource < -tiny ? -1 : 0;
      const int passSign = otherPass > tiny ? 1 : otherPass < -tiny ? -1 : 0;
      // Both windows on the line, or both on one side of it: no separator.
      if (sourceSign == passSign) continue;
      const double side = (passSign != 0 ? passSign : -sourceSign) / length;
      Line& line = lines[count++];
      line.nx = -(p.y - s.y) * side;
      line.ny = (p.x - s.x) * side;
      line.c = -(line.nx * s.x + line.ny * s.y);
    }
  }
  return count;
}

// The part of `target` that a straight line through a point of `source` and then a point of
// `pass` can reach; false when none.
bool ClipToSeparators(const Window& source, const Window& pass, Window& target) {
  Line lines[4];
  const int count = Separators(source, pass, lines);
  for (int i = 0; i < count; ++i) {
    if (!ClipByValues(target, lines[i].Value(target.a), lines[i].Value(target.b))) return false;
  }
  return true;
}

class SightSearch {
 public:
  SightSearch(const LevelData& level, const BarProgress& progress, int threads)
      : level_(level), progress_(progress), threads_(threads) {}

  RejectResult Run() {
    RejectResult result;
    const int64_t sectors = level_.sectorCount();
    result.bytes.assign(static_cast<size_t>((sectors * sectors + 7) / 8), 0);
    if (sectors == 0) return result;
    words_ = static_cast<size_t>((sectors + 63) / 64);
    FindPortals();
    visible_.assign(static_cast<size_t>(sectors) * words_, 0);
    if (portals_.size() * words_ * sizeof(uint64_t) > kMostReachBytes) {
      result.complete = false;
      return result;  // nothing marked: every pair stays visible
    }
    const std::vector<bool> borderless = SectorsWithoutABorder(level_);
    for (int64_t s = 0; s < sectors; ++s) {
      if (!borderless[static_cast<size_t>(s)]) continue;
      std::fill_n(&visible_[static_cast<size_t>(s) * words_], words_, ~uint64_t{0});
      for (int64_t other = 0; other < sectors; ++other) Set(&visible_[static_cast<size_t>(other) * words_], s);
    }
    MarkSampledSight(level_, mayMove_, words_, visible_);
    WorkerPool* pool = threads_ > 1 ? StartWorkerPool(threads_) : nullptr;
    FloodReach(pool);
    StopWorkerPool(pool);
    chainStack_.assign(static_cast<size_t>(kDeepestChain + 2) * words_, 0);
    explored_.assign(portals_.size(), Explored{});
    sectorDone_.assign(static_cast<size_t>(sectors), 0);
    // The Sectors whose portals may reach the fewest first: a finished Sector's own set then
    // bounds every chain that enters it.
    std::vector<std::pair<int32_t, int32_t>> byReach;
    for (int32_t sector = 0; sector < sectors; ++sector) {
      int32_t count = 0;
      for (int32_t p : out_[static_cast<size_t>(sector)]) {
        for (size_t w = 0; w < words_; ++w) count += std::popcount(reach_[static_cast<size_t>(p) * words_ + w]);
      }
      byReach.push_back({count, sector});
    }
    std::sort(byReach.begin(), byReach.end());
    for (size_t i = 0; i < byReach.size(); ++i) {
      if (progress_.setBar != nullptr) progress_.setBar(progress_.context, static_cast<double>(i) / byReach.size());
      SearchFrom(byReach[i].second);
    }
    result.complete = complete_;
    for (int64_t i = 0; i < sectors; ++i) {
      for (int64_t j = 0; j < sectors; ++j) {
        if (Visible(i, j) || Visible(j, i)) continue;
        const int64_t bit = i * sectors + j;
        result.bytes[static_cast<size_t>(bit >> 3)] |= static_cast<uint8_t>(1u << (bit & 7));
        ++result.rejectedPairs;
      }
    }
    if (progress_.setBar != nullptr) progress_.setBar(progress_.context, 1.0);
    return result;
  }

 private:
  bool Visible(int64_t from, int64_t to) const {
    return (visible_[static_cast<size_t>(from) * words_ + static_cast<size_t>(to >> 6)] >> (to & 63)) & 1;
  }

  // The two-sided LineDefs between different Sectors whose opening is open or may open,
  // those on one line between the same two Sectors that touch or overlap joined into one.
  void FindPortals() {
    mayMove_ = SectorsThatMayMove(level_);
    const std::vector<bool>& mayMove = mayMove_;
    struct Opening {
      int32_t right, left;      // the Sectors, right < left, `right` on the right of a -> b
      int64_t dx, dy, offset;   // the line: direction in lowest terms and x * dy - y * dx
      int64_t from, to;         // the ends along the direction, from < to
      Point a, b;
    };
    std::vector<Opening> openings;
    for (size_t n = 0; n < level_.lineDefArray.size(); ++n) {
      const LineDef& line = level_.lineDefArray[n];
      if (!ValidVertex(level_, line.startVertex) || !ValidVertex(level_, line.endVertex)) continue;
      const int16_t front = SectorOfSide(level_, line.firstSideDef);
      const int16_t back = SectorOfSide(level_, line.secondSideDef);
      if (front < 0 || back < 0 || front == back) continue;
      const Sector& f = level_.sectorArray[front];
      const Sector& b = level_.sectorArray[back];
      const bool open = std::max(f.floorHeight, b.floorHeight) < std::min(f.ceilingHeight, b.ceilingHeight);
      if (!open && !mayMove[front] && !mayMove[back]) continue;
      Vertex v1 = level_.vertexArray[line.startVertex];
      Vertex v2 = level_.vertexArray[line.endVertex];
      // The front Sector lies on the right of start -> end.
      if (front > back) std::swap(v1, v2);
      int64_t dx = v2.x - v1.x, dy = v2.y - v1.y;
      const int64_t divisor = std::gcd(dx, dy);
      if (divisor == 0) continue;
      dx /= divisor;
      dy /= divisor;
      const int64_t from = v1.x * dx + v1.y * dy, to = v2.x * dx + v2.y * dy;
      openings.push_back(Opening{std::min(front, back), std::max(front, back), dx, dy, v1.x * dy - v1.y * dx, from, to,
                                 Point{double(v1.x), double(v1.y)}, Point{double(v2.x), double(v2.y)}});
    }
    auto key = [](const Opening& o) { return std::tuple(o.right, o.left, o.dx, o.dy, o.offset, o.from); };
    std::sort(openings.begin(), openings.end(), [&](const Opening& x, const Opening& y) { return key(x) < key(y); });
    out_.assign(level_.sectorArray.size(), {});
    for (size_t i = 0; i < openings.size();) {
      Opening run = openings[i];
      size_t j = i + 1;
      while (j < openings.size() && std::tuple(openings[j].right, openings[j].left, openings[j].dx, openings[j].dy,
                                               openings[j].offset) ==
                                        std::tuple(run.right, run.left, run.dx, run.dy, run.offset) &&
             openings[j].from <= run.to) {
        if (openings[j].to > run.to) {
          run.to = openings[j].to;
          run.b = openings[j].b;
        }
        ++j;
      }
      i = j;
      Point a = run.a, b = run.b;
      const double length = Distance(a, b);
      const double ux = (b.x - a.x) / length * kStretch, uy = (b.y - a.y) / length * kStretch;
      a = Point{a.x - ux, a.y - uy};
      b = Point{b.x + ux, b.y + uy};
      AddPortal(MakePortal(a, b, length + 2 * kStretch, run.right, run.left));
      AddPortal(MakePortal(b, a, length + 2 * kStretch, run.left, run.right));
    }
  }

  void AddPortal(const Portal& portal) {
    out_[static_cast<size_t>(portal.from)].push_back(static_cast<int32_t>(portals_.size()));
    portals_.push_back(portal);
  }

  // Whether some line crossing `first` can then cross `next`: part of `next` beyond
  // `first`, and part of `first` on the side `next` is entered from.
  static bool MayFollow(const Portal& first, const Portal& next) {
    if (first.Distance(next.a) < -kSlack && first.Distance(next.b) < -kSlack) return false;
    return next.Distance(first.a) <= kSlack || next.Distance(first.b) <= kSlack;
  }

  // For every portal the Sectors a chain starting with it may reach: a flood through the
  // portals that may follow it (each tested against it alone).
  // The floods are independent, so the pool's threads share them; the result is the same.
  void FloodReach(WorkerPool* pool) {
    reach_.assign(portals_.size() * words_, 0);
    const int32_t count = static_cast<int32_t>(portals_.size());
    const int32_t chunks = (count + kFloodsPerChunk - 1) / kFloodsPerChunk;
    RunParallel(pool, chunks, [this, count](int32_t chunk) {
      std::vector<int32_t> stamp(portals_.size(), -1);
      std::vector<int32_t> pending;
      const int32_t last = std::min(count, (chunk + 1) * kFloodsPerChunk);
      for (int32_t q = chunk * kFloodsPerChunk; q < last; ++q) Flood(q, stamp, pending);
    });
  }

  void Flood(int32_t q, std::vector<int32_t>& stamp, std::vector<int32_t>& pending) {
    const Portal& first = portals_[static_cast<size_t>(q)];
    uint64_t* row = &reach_[static_cast<size_t>(q) * words_];
    Set(row, first.to);
    stamp[static_cast<size_t>(q)] = q;
    pending.assign(1, q);
    while (!pending.empty()) {
      const Portal& at = portals_[static_cast<size_t>(pending.back())];
      pending.pop_back();
      for (int32_t next : out_[static_cast<size_t>(at.to)]) {
        if (stamp[static_cast<size_t>(next)] == q) continue;
        const Portal& candidate = portals_[static_cast<size_t>(next)];
        // The way back through the same opening is the portal's own, reversed.
        if ((next ^ 1) == q || !MayFollow(first, candidate)) continue;
        stamp[static_cast<size_t>(next)] = q;
        Set(row, candidate.to);
        pending.push_back(next);
      }
    }
  }

  static void Set(uint64_t* row, int64_t sector) { row[sector >> 6] |= uint64_t{1} << (sector & 63); }
  static bool Has(const uint64_t* row, int64_t sector) { return (row[sector >> 6] >> (sector & 63)) & 1; }

  // The Sectors the chains starting with the portals of `source` reach.
  void SearchFrom(int32_t source) {
    seen_ = &visible_[static_cast<size_t>(source) * words_];
    Set(seen_, source);
    // What finished Sectors saw of this one, it sees of them.
    for (int32_t other = 0; other < level_.sectorCount(); ++other) {
      if (sectorDone_[static_cast<size_t>(other)] && Visible(other, source)) Set(seen_, other);
    }
    steps_ = 0;
    for (int32_t p : out_[static_cast<size_t>(source)]) {
      const Portal& portal = portals_[static_cast<size_t>(p)];
      Set(seen_, portal.to);
      source_ = p;
      const Window window{portal.a, portal.b};
      uint64_t* might = &chainStack_[0];
      std::copy_n(&reach_[static_cast<size_t>(p) * words_], words_, might);
      ++stamp_;
      Flow(0, window, window, p, might);
    }
    sectorDone_[static_cast<size_t>(source)] = 1;
  }

  // Everything a chain may still reach counts as seen.
  void GiveUp(const uint64_t* might) {
    for (size_t w = 0; w < words_; ++w) seen_[w] |= might[w];
  }

  void Flow(int depth, const Window& source, const Window& pass, int32_t passPortal, const uint64_t* might) {
    ++totalSteps_;
    if (++steps_ > kStepBudget || totalSteps_ > kTotalStepBudget || depth >= kDeepestChain) {
      complete_ = false;
      GiveUp(might);
      return;
    }
    const Portal& through = portals_[static_cast<size_t>(passPortal)];
    const Portal& first = portals_[static_cast<size_t>(source_)];
    uint64_t* nextMight = &chainStack_[static_cast<size_t>(depth + 1) * words_];
    // The separators of the windows as they came bound every portal beyond (those of the
    // windows narrowed for a portal only bound it more): a portal wholly outside one of them
    // is passed over at once.
    Line bounds[4];
    const int boundCount = depth > 0 ? Separators(source, pass, bounds) : 0;
    for (int32_t q : out_[static_cast<size_t>(through.to)]) {
      const Portal& next = portals_[static_cast<size_t>(q)];
      bool outside = false;
      for (int i = 0; i < boundCount && !outside; ++i) {
        outside = bounds[i].Value(next.a) < -kSlack && bounds[i].Value(next.b) < -kSlack;
      }
      if (outside) continue;
      Window target{next.a, next.b};
      if (!Clip(target, through, 1.0)) continue;
      if (!Clip(target, first, 1.0)) continue;
      Window narrowed = source;
      Window passed = pass;
      if (!Clip(narrowed, next, -1.0)) continue;
      if (!Clip(passed, next, -1.0)) continue;
      if (depth > 0) {
        if (!ClipToSeparators(narrowed, passed, target)) continue;
        if (!ClipToSeparators(target, passed, narrowed)) continue;
      }
      // What the portal's flood reaches bounds the chain beyond it; so does what a finished
      // Sector behind it sees.
      const uint64_t* reach = &reach_[static_cast<size_t>(q) * words_];
      bool more = false;
      if (sectorDone_[static_cast<size_t>(next.to)]) {
        const uint64_t* beyond = &visible_[static_cast<size_t>(next.to) * words_];
        for (size_t w = 0; w < words_; ++w) {
          nextMight[w] = might[w] & reach[w] & beyond[w];
          more = more || (nextMight[w] & ~seen_[w]) != 0;
        }
      } else {
        for (size_t w = 0; w < words_; ++w) {
          nextMight[w] = might[w] & reach[w];
          more = more || (nextMight[w] & ~seen_[w]) != 0;
        }
      }
      Set(seen_, next.to);
      if (!more) continue;
      // Chains that meet the portal again with windows inside those already followed from
      // it add nothing; otherwise the search goes on from windows around both, a little
      // wider, so that the windows can only grow a few times.
      Explored& explored = explored_[static_cast<size_t>(q)];
      Span sourceSpan = SpanOf(first, narrowed), targetSpan = SpanOf(next, target);
      if (explored.stamp == stamp_) {
        if (Inside(sourceSpan, explored.source) && Inside(targetSpan, explored.target)) continue;
        sourceSpan = Hull(sourceSpan, explored.source);
        targetSpan = Hull(targetSpan, explored.target);
        // Other chains came here with other bounds: only the portal's own still holds.
        for (size_t w = 0; w < words_; ++w) nextMight[w] = reach[w];
      }
      explored.stamp = stamp_;
      explored.source = Widen(first, sourceSpan);
      explored.target = Widen(next, targetSpan);
      Flow(depth + 1, WindowOf(first, explored.source), WindowOf(next, explored.target), q, nextMight);
    }
  }

  // A window as the span of its portal's line it covers, from 0 at the portal's start to 1
  // at its end.
  struct Span {
    double from = 0, to = 1;
  };
  struct Explored {
    uint32_t stamp = 0;  // the search from a portal that set it
    Span source, target;
  };
  static double At(const Portal& portal, const Point& p) {
    const double dx = portal.b.x - portal.a.x, dy = portal.b.y - portal.a.y;
    return ((p.x - portal.a.x) * dx + (p.y - portal.a.y) * dy) / (dx * dx + dy * dy);
  }
  static Span SpanOf(const Portal& portal, const Window& w) {
    const double a = At(portal, w.a), b = At(portal, w.b);
    return Span{std::min(a, b), std::max(a, b)};
  }
  static Window WindowOf(const Portal& portal, const Span& span) {
    const double dx = portal.b.x - portal.a.x, dy = portal.b.y - portal.a.y;
    return Window{Point{portal.a.x + span.from * dx, portal.a.y + span.from * dy},
                  Point{portal.a.x + span.to * dx, portal.a.y + span.to * dy}};
  }
  static bool Inside(const Span& inner, const Span& outer) { return inner.from >= outer.from && inner.to <= outer.to; }
  static Span Hull(const Span& a, const Span& b) { return Span{std::min(a.from, b.from), std::max(a.to, b.to)}; }
  static Span Widen(const Portal& portal, const Span& span) {
    const double margin = std::max(kWidening, kWideningUnits / portal.length);
    return Span{std::max(0.0, span.from - margin), std::min(1.0, span.to + margin)};
  }

  const LevelData& level_;
  const BarProgress& progress_;
  const int threads_;
  size_t words_ = 0;
  std::vector<bool> mayMove_;
  std::vector<Portal> portals_;
  std::vector<std::vector<int32_t>> out_;  // the portals leaving each Sector
  std::vector<uint64_t> reach_;            // per portal, the Sectors its chains may reach
  std::vector<uint64_t> visible_;          // per Sector, the Sectors found visible from it
  std::vector<uint8_t> sectorDone_;        // per Sector, whether its row of visible_ is complete
  std::vector<uint64_t> chainStack_;       // per depth, what the chain may still reach
  std::vector<Explored> explored_;         // per portal, the widest windows followed from it
  uint64_t* seen_ = nullptr;
  uint32_t stamp_ = 0;  // the search from the current portal
  int32_t source_ = 0;
  int64_t steps_ = 0;     // of the search from the current Sector
  int64_t totalSteps_ = 0;
  bool complete_ = true;  // no search gave up
};

}  // namespace

RejectResult BuildSightReject(const LevelData& level, const BarProgress& progress, int threads, int processors) {
  if (threads <= 0) threads = std::min(processors > 0 ? processors : AvailableProcessors(), kMostChosenThreads);
  return SightSearch(level, progress, threads).Run();
}
