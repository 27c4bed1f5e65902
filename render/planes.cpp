// Floors and ceilings: the walls mark, per column, the rows each plane shows; a plane is
// then drawn as horizontal spans, each row at its distance with the flat stepped across it,
// and the sky as columns at full light picked by the view angle.
#include <algorithm>
#include <cstdlib>

#include "render/render_work.h"

namespace {

constexpr uint16_t kNoRow = 0xffff;
// The sky texture's row at the horizon, and the shift from binary angles to its columns
// (1024 columns per full turn).
constexpr int kSkyHorizonRow = 100;
constexpr int kAngleToSkyShift = 22;

size_t ColumnsPerPlane(const FrameWork& f) { return 2 * (static_cast<size_t>(f.width) + 2); }

int32_t NewPlane(FrameWork& f, const VisPlane& like) {
  VisPlane plane = like;
  plane.columns = static_cast<int32_t>(f.planeColumns.size());
  f.planeColumns.resize(f.planeColumns.size() + ColumnsPerPlane(f));
  std::fill(f.planeColumns.begin() + plane.columns, f.planeColumns.begin() + plane.columns + f.width + 2, kNoRow);
  std::fill(f.planeColumns.begin() + plane.columns + f.width + 2, f.planeColumns.end(), uint16_t(0));
  f.planes.push_back(plane);
  return static_cast<int32_t>(f.planes.size()) - 1;
}

struct SpanPlane {
  const VisPlane* plane = nullptr;
  const uint8_t* flat = nullptr;
  Fixed height = 0;  // distance of the plane from the eye, up or down
  int light = 0;
  Surface surface;
  Tint tint = Tint::None;
  uint32_t scrollX = 0, scrollY = 0;  // a scrolling flat's offsets, within its 64 units
};

void MapPlane(FrameWork& f, const SpanPlane& sp, int y, int x1, int x2) {
  if (y < 0 || y >= f.height || x1 > x2) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, f.width - 1);
  if (x1 > x2) return;
  Fixed distance, xStep, yStep;
  if (f.cachedHeight[y] != sp.height) {
    f.cachedHeight[y] = sp.height;
    distance = f.cachedDistance[y] = FixedMul(sp.height, f.ySlope[y]);
    xStep = f.cachedXStep[y] = FixedMul(distance, f.baseXScale);
    yStep = f.cachedYStep[y] = FixedMul(distance, f.baseYScale);
  } else {
    distance = f.cachedDistance[y];
    xStep = f.cachedXStep[y];
    yStep = f.cachedYStep[y];
  }
  const Fixed length = FixedMul(distance, f.distScale[x1]);
  const Angle angle = f.viewAngle + f.xToViewAngle[x1];
  uint32_t xFrac = uint32_t(f.viewX) + uint32_t(FixedMul(f.trig->Cos(angle), length)) + sp.scrollX;
  uint32_t yFrac = uint32_t(-int64_t(f.viewY)) - uint32_t(FixedMul(f.trig->Sin(angle), length)) + sp.scrollY;
  const int index = std::min(distance >> kLightZShift, kMaxLightZ - 1);
  const uint8_t* colormap = TintedMap(f, ColorMap(f, f.zLight[sp.light][std::max(index, 0)]), sp.tint);
  if (y == f.options->pickY && f.options->pickX >= x1 && f.options->pickX <= x2) f.result.picked = sp.surface;
  uint8_t* dest = f.target.pixels + static_cast<size_t>(y) * f.target.pitch + x1;
  const uint8_t* flat = sp.flat;
  for (int count = x2 - x1; count >= 0; --count) {
    const uint32_t spot = ((yFrac >> (kFracBits - 6)) & (63 * 64)) + ((xFrac >> kFracBits) & 63);
    *dest++ = colormap[flat[spot]];
    xFrac += uint32_t(xStep);
    yFrac += uint32_t(yStep);
  }
}

// Turns the rows of column x - 1 (t1..b1) and of column x (t2..b2) into spans: rows that
// end at x - 1 are drawn, rows that start at x are remembered.
void MakeSpans(FrameWork& f, const SpanPlane& sp, int x, int t1, int b1, int t2, int b2) {
  while (t1 < t2 && t1 <= b1) {
    MapPlane(f, sp, t1, f.spanStart[t1], x - 1);
    ++t1;
  }
  while (b1 > b2 && b1 >= t1) {
    MapPlane(f, sp, b1, f.spanStart[b1], x - 1);
    --b1;
  }
  while (t2 < t1 && t2 <= b2) {
    f.spanStart[t2] = x;
    ++t2;
  }
  while (b2 > b1 && b2 >= t2) {
    f.spanStart[b2] = x;
    --b2;
  }
}

void DrawSkyColumn(FrameWork& f, int x, int yl, int yh, Tint tint) {
  if (yl < 0) yl = 0;
  if (yh >= f.height) yh = f.height - 1;
  if (yh < yl) return;
  const ColumnPicture& sky = f.assets->textures[f.assets->skyTexture];
  const Angle angle = f.viewAngle + f.xToViewAngle[x];
  const uint8_t* source = sky.Column(angle >> kAngleToSkyShift);
  const uint8_t* colormap = TintedMap(f, ColorMap(f, 0), tint);
  // The sky's rows follow the vertical projection; above its top row that row goes on.
  const int64_t step = FixedDiv(160 * kFracUnit, f.vProjection);
  int64_t frac = (int64_t(kSkyHorizonRow) << kFracBits) + int64_t(yl - f.centerY) * step;
  const int pitch = f.target.pitch;
  uint8_t* dest = f.target.pixels + static_cast<size_t>(yl) * pitch + x;
  for (int y = yl; y <= yh; ++y) {
    int64_t row = frac >> kFracBits;
    row = row < 0 ? 0 : sky.heightMask >= 0 ? (row & sky.heightMask) : row % sky.height;
    *dest = colormap[source[row]];
    dest += pitch;
    frac += step;
  }
}

}  // namespace

void ClearPlanes(FrameWork& f) {
  f.planes.clear();
  f.planeColumns.clear();
  f.spanStart.assign(f.height, 0);
  f.cachedHeight.assign(f.height, 0);
  f.cachedDistance.assign(f.height, 0);
  f.cachedXStep.assign(f.height, 0);
  f.cachedYStep.assign(f.height, 0);
}

int32_t FindPlane(FrameWork& f, Fixed height, int flat, int light, int16_t sector, bool ceiling) {
  if (flat < 0) {
    height = 0;  // every sky is the same
    light = 0;
  }
  // Planes are kept per Sector, so that a screen point can tell whose floor it shows.
  for (size_t i = 0; i < f.planes.size(); ++i) {
    const VisPlane& p = f.planes[i];
    if (p.height == height && p.flat == flat && p.light == light && p.sector == sector && p.ceiling == ceiling) {
      return static_cast<int32_t>(i);
    }
  }
  VisPlane plane;
  plane.height = height;
  plane.flat = flat;
  plane.light = light;
  plane.sector = sector;
  plane.ceiling = ceiling;
  plane.minX = f.width;
  plane.maxX = -1;
  return NewPlane(f, plane);
}

int32_t CheckPlane(FrameWork& f, int32_t index, int start, int stop) {
  VisPlane& plane = f.planes[index];
  int intersectLow, unionLow, intersectHigh, unionHigh;
  if (start < plane.minX) {
    intersectLow = plane.minX;
    unionLow = start;
  } else {
    unionLow = plane.minX;
    intersectLow = start;
  }
  if (stop > plane.maxX) {
    intersectHigh = plane.maxX;
    unionHigh = stop;
  } else {
    unionHigh = plane.maxX;
    intersectHigh = stop;
  }
  const uint16_t* top = PlaneTop(f, index);
  int x = intersectLow;
  while (x <= intersectHigh && top[x] == kNoRow) ++x;
  if (x > intersectHigh) {
    plane.minX = unionLow;
    plane.maxX = unionHigh;
    return index;
  }
  // The columns are taken: the rest goes into a new plane of the same kind.
  VisPlane like = plane;
  like.minX = start;
  like.maxX = stop;
  return NewPlane(f, like);
}

uint16_t* PlaneTop(FrameWork& f, int32_t plane) { return f.planeColumns.data() + f.planes[plane].columns + 1; }

uint16_t* PlaneBottom(FrameWork& f, int32_t plane) {
  return f.planeColumns.data() + f.planes[plane].columns + f.width + 2 + 1;
}

void DrawPlanes(FrameWork& f) {
  for (size_t i = 0; i < f.planes.size(); ++i) {
    const VisPlane plane = f.planes[i];
    if (plane.minX > plane.maxX) continue;
    uint16_t* top = PlaneTop(f, static_cast<int32_t>(i));
    uint16_t* bottom = PlaneBottom(f, static_cast<int32_t>(i));
    SpanPlane sp;
    sp.plane = &plane;
    sp.surface.kind = plane.flat < 0 ? SurfaceKind::Sky : plane.ceiling ? SurfaceKind::Ceiling : SurfaceKind::Floor;
    sp.surface.sector = plane.sector;
    sp.tint = TintOf(f, sp.surface);
    if (plane.flat < 0) {
      for (int x = plane.minX; x <= plane.maxX; ++x) {
        if (top[x] == kNoRow || top[x] > bottom[x]) continue;
        NotePick(f, x, top[x], bottom[x], sp.surface);
        DrawSkyColumn(f, x, top[x], bottom[x], sp.tint);
      }
      continue;
    }
    sp.flat = f.assets->flats[plane.flat].pixels;
    if (!f.flatScrollX.empty() && plane.sector >= 0) {
      const size_t n = static_cast<size_t>(plane.sector) * 2 + (plane.ceiling ? 1 : 0);
      constexpr int64_t kFlatSpan = int64_t(64) << kFracBits;
      sp.scrollX = static_cast<uint32_t>(((f.flatScrollX[n] % kFlatSpan) + kFlatSpan) % kFlatSpan);
      sp.scrollY = static_cast<uint32_t>(((f.flatScrollY[n] % kFlatSpan) + kFlatSpan) % kFlatSpan);
    }
    sp.height = static_cast<Fixed>(std::min<int64_t>(std::abs(int64_t(plane.height) - f.viewZ), kFixedMax));
    sp.light = std::clamp(plane.light >> kLightSegShift, 0, kLightLevels - 1);
    top[plane.maxX + 1] = kNoRow;
    top[plane.minX - 1] = kNoRow;
    for (int x = plane.minX; x <= plane.maxX + 1; ++x) {
      const int t1 = top[x - 1] == kNoRow ? 0x7fff : top[x - 1];
      const int t2 = top[x] == kNoRow ? 0x7fff : top[x];
      MakeSpans(f, sp, x, t1, bottom[x - 1], t2, bottom[x]);
    }
  }
}

void DrawSkyColumns(FrameWork& f, int top, int bottom) {
  for (int x = 0; x < f.width; ++x) DrawSkyColumn(f, x, top, bottom, Tint::None);
}
