// The renderer's tables: sines, tangents and the slope table made from their formulas, the
// projection of columns to view angles and back, and the game's light tables.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "render/render_work.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The game draws 90 degrees across the screen: a quarter of the fine angles.
constexpr int kGameFineBits = 13;
constexpr int kMostFineBits = 16;
// A wide screen gets finer angles until neighbouring edge columns are at most this far
// apart, in fine angles.
constexpr double kEdgeColumnsPerFineAngle = 0.5;
// A look up or down moves the horizon at most this many screen heights.
constexpr double kMostLookShift = 2.0;

struct TableStore {
  std::map<int, std::unique_ptr<TrigTables>> trig;
  std::vector<Angle> tanToAngle;
};
TableStore tables;

int FineBitsFor(int width) {
  int bits = kGameFineBits;
  while (bits < kMostFineBits && width * 2 * kPi / double(1 << bits) > kEdgeColumnsPerFineAngle) ++bits;
  return bits;
}

Fixed RoundToFixed(double value) {
  return static_cast<Fixed>(std::llround(std::clamp(value, -32767.0, 32767.0) * kFracUnit));
}

// The game's light tables: for each light level the colour map by wall scale and by floor
// distance.
void MakeLightTables(FrameWork& f) {
  for (int level = 0; level < kLightLevels; ++level) {
    const int startMap = ((kLightLevels - 1 - level) * 2) * kColorMaps / kLightLevels;
    for (int j = 0; j < kMaxLightScale; ++j) {
      f.scaleLight[level][j] = static_cast<uint8_t>(std::clamp(startMap - j / 2, 0, kColorMaps - 1));
    }
    for (int j = 0; j < kMaxLightZ; ++j) {
      Fixed scale = FixedDiv(160 * kFracUnit, (j + 1) << kLightZShift) >> kLightScaleShift;
      f.zLight[level][j] = static_cast<uint8_t>(std::clamp(startMap - scale / 2, 0, kColorMaps - 1));
    }
  }
}

void MakeProjection(FrameWork& f) {
  const TrigTables& trig = *f.trig;
  const int half = trig.fineCount / 2;
  const Fixed focalLength = FixedDiv(f.projection, trig.tangent[trig.fineCount / 4 + trig.fineCount / 8]);
  f.viewAngleToX.assign(half, 0);
  for (int i = 0; i < half; ++i) {
    int x;
    if (trig.tangent[i] > kFracUnit * 2) {
      x = -1;
    } else if (trig.tangent[i] < -kFracUnit * 2) {
      x = f.width + 1;
    } else {
      Fixed t = FixedMul(trig.tangent[i], focalLength);
      x = static_cast<int>((int64_t(f.centerXFrac) - t + kFracUnit - 1) >> kFracBits);
      x = std::clamp(x, -1, f.width + 1);
    }
    f.viewAngleToX[i] = x;
  }
  // Each column's angle: the smallest angle that maps to it.
  f.xToViewAngle.assign(f.width + 1, 0);
  // The table falls from the right edge (small angles) to the left, so the walk starts on
  // the right.
  int i = 0;
  for (int x = f.width; x >= 0; --x) {
    while (i < half - 1 && f.viewAngleToX[i] > x) ++i;
    f.xToViewAngle[x] = (Angle(i) << trig.toFineShift) - kAng90;
  }
  for (int& x : f.viewAngleToX) {
    if (x == -1) x = 0;
    else if (x == f.width + 1) x = f.width;
  }
  f.clipAngle = f.xToViewAngle[0];
  // A screen one column wide has no left half: it sees one fine angle either way.
  if (int32_t(f.clipAngle) <= 0) f.clipAngle = Angle(1) << trig.toFineShift;
  f.distScale.assign(f.width, 0);
  for (int x = 0; x < f.width; ++x) {
    f.distScale[x] = FixedDiv(kFracUnit, std::abs(trig.Cos(f.xToViewAngle[x])));
  }
}

void MakeRowSlopes(FrameWork& f) {
  f.ySlope.assign(f.height, 0);
  for (int y = 0; y < f.height; ++y) {
    int64_t dy = (int64_t(y - f.centerY) << kFracBits) + kFracUnit / 2;
    dy = std::min<int64_t>(std::abs(dy), kFixedMax);
    f.ySlope[y] = FixedDiv(f.vProjection, static_cast<Fixed>(dy));
  }
}

}  // namespace

const TrigTables& TrigTablesOf(int fineBits) {
  std::unique_ptr<TrigTables>& slot = tables.trig[fineBits];
  if (slot) return *slot;
  slot = std::make_unique<TrigTables>();
  TrigTables& t = *slot;
  t.fineBits = fineBits;
  t.fineCount = 1 << fineBits;
  t.toFineShift = 32 - fineBits;
  t.sine.resize(static_cast<size_t>(t.fineCount) * 5 / 4);
  for (size_t i = 0; i < t.sine.size(); ++i) {
    t.sine[i] = static_cast<Fixed>(kFracUnit * std::sin((double(i) + 0.5) * 2 * kPi / t.fineCount));
  }
  t.tangent.resize(static_cast<size_t>(t.fineCount) / 2);
  for (size_t i = 0; i < t.tangent.size(); ++i) {
    double a = (double(i) - t.fineCount / 4 + 0.5) * 2 * kPi / t.fineCount;
    t.tangent[i] = static_cast<Fixed>(std::clamp(kFracUnit * std::tan(a), -2.0e9, 2.0e9));
  }
  return t;
}

Angle TanToAngle(int i) {
  if (tables.tanToAngle.empty()) {
    tables.tanToAngle.resize(kSlopeRange + 1);
    for (int k = 0; k <= kSlopeRange; ++k) {
      tables.tanToAngle[k] = static_cast<Angle>(4294967295.0 * std::atan(double(k) / kSlopeRange) / (2 * kPi));
    }
  }
  return tables.tanToAngle[std::clamp(i, 0, kSlopeRange)];
}

int SlopeDiv(uint32_t num, uint32_t den) {
  if (den < 512) return kSlopeRange;
  uint64_t answer = (uint64_t(num) << 3) / (den >> 8);
  return answer <= kSlopeRange ? static_cast<int>(answer) : kSlopeRange;
}

void SetUpView(FrameWork& f, const RenderCamera& camera) {
  f.width = f.target.width;
  f.height = f.target.height;
  f.centerX = f.width / 2;
  f.centerXFrac = ToFixed(f.centerX);
  // The game sees 90 degrees across and 2 * atan(0.625) up and down. A square-pixel screen
  // wider than 4:3 keeps the height of that view and sees more at the sides, as the game's
  // wide-screen versions do (up to 2 * atan(2) across); a narrower one keeps the 90 degrees.
  f.projection = f.centerXFrac;
  if (f.target.squarePixels) {
    const int64_t gameHeight = int64_t(ToFixed(f.height)) * 2 / 3;
    f.projection = static_cast<Fixed>(std::max<int64_t>(std::min<int64_t>(f.centerXFrac, gameHeight), f.centerXFrac / 2));
  }
  f.vProjection = f.target.squarePixels ? static_cast<Fixed>(int64_t(f.projection) * 6 / 5) : f.projection;
  double look = std::isfinite(camera.look) ? camera.look : 0.0;
  double shift = std::clamp(look * f.vProjection / kFracUnit, -kMostLookShift * f.height, kMostLookShift * f.height);
  f.centerY = f.height / 2 + static_cast<int>(std::lround(shift));
  f.centerYFrac = ToFixed(f.centerY);
  f.lightWidthScale = FixedDiv(160 * kFracUnit, f.vProjection);

  const int fineBits = FineBitsFor(f.width);
  f.trig = &TrigTablesOf(fineBits);
  if (f.tablesWidth != f.width || f.tablesSquare != f.target.squarePixels || f.tablesFineBits != fineBits ||
      f.tablesProjection != f.projection) {
    MakeProjection(f);
    MakeLightTables(f);
    f.tablesWidth = f.width;
    f.tablesSquare = f.target.squarePixels;
    f.tablesFineBits = fineBits;
    f.tablesProjection = f.projection;
    f.tablesHeight = -1;
  }
  if (f.tablesHeight != f.height || f.tablesCenterY != f.centerY) {
    MakeRowSlopes(f);
    f.tablesHeight = f.height;
    f.tablesCenterY = f.centerY;
  }

  f.viewX = RoundToFixed(camera.x);
  f.viewY = RoundToFixed(camera.y);
  f.viewZ = RoundToFixed(camera.z);
  double turns = std::isfinite(camera.angle) ? camera.angle / 360.0 : 0.0;
  turns -= std::floor(turns);
  f.viewAngle = static_cast<Angle>(static_cast<uint64_t>(std::llround(turns * 4294967296.0)));
  f.viewSin = f.trig->Sin(f.viewAngle);
  f.viewCos = f.trig->Cos(f.viewAngle);
  const Angle side = f.viewAngle - kAng90;
  f.baseXScale = FixedDiv(f.trig->Cos(side), f.projection);
  f.baseYScale = -FixedDiv(f.trig->Sin(side), f.projection);
}

Angle PointToAngle(const FrameWork& f, Fixed px, Fixed py) {
  int64_t x64 = int64_t(px) - f.viewX, y64 = int64_t(py) - f.viewY;
  // Far points keep their direction when brought into range.
  while (std::abs(x64) > kFixedMax || std::abs(y64) > kFixedMax) {
    x64 /= 2;
    y64 /= 2;
  }
  uint32_t x = static_cast<uint32_t>(std::abs(x64)), y = static_cast<uint32_t>(std::abs(y64));
  if (x == 0 && y == 0) return 0;
  if (x64 >= 0) {
    if (y64 >= 0) return x > y ? TanToAngle(SlopeDiv(y, x)) : kAng90 - 1 - TanToAngle(SlopeDiv(x, y));
    return x > y ? Angle(0) - TanToAngle(SlopeDiv(y, x)) : kAng270 + TanToAngle(SlopeDiv(x, y));
  }
  if (y64 >= 0) return x > y ? kAng180 - 1 - TanToAngle(SlopeDiv(y, x)) : kAng90 + TanToAngle(SlopeDiv(x, y));
  return x > y ? kAng180 + TanToAngle(SlopeDiv(y, x)) : kAng270 - 1 - TanToAngle(SlopeDiv(x, y));
}

Fixed PointToDist(const FrameWork& f, Fixed px, Fixed py) {
  int64_t dx = std::abs(int64_t(px) - f.viewX), dy = std::abs(int64_t(py) - f.viewY);
  if (dy > dx) std::swap(dx, dy);
  if (dx == 0) return 0;
  dx = std::min<int64_t>(dx, kFixedMax);
  dy = std::min<int64_t>(dy, kFixedMax);
  const int slope = FixedDiv(static_cast<Fixed>(dy), static_cast<Fixed>(dx)) >> (kFracBits - kSlopeBits);
  const Angle angle = TanToAngle(slope) + kAng90;
  return FixedDiv(static_cast<Fixed>(dx), f.trig->Sin(angle));
}
