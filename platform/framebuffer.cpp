// The 8-bit indexed framebuffer in memory and its BGI-style drawing: modes, viewports,
// solid and XOR writing, clipped lines, circles, bars, saved rectangles and the palette.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/platform.h"

namespace {

// Largest screen side a mode may ask for, in pixels.
constexpr int kMaxSide = 4096;

// The error codes GfxSetMode returns besides 0, and GfxErrorText explains.
constexpr int kBadMode = 1;
constexpr int kNoScreen = 2;

// x1, y1 is also the origin added to the coordinates of points, lines, circles and bars, whether
// or not `clip` is set. The default x2 and y2 of -1 make an empty rectangle.
struct Viewport {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // absolute, inclusive
  bool clip = false;
};

// `pixels` holds width * height palette indices, row after row from the top. Leaving graphics mode
// only clears `graphics`; the size and the last picture stay, so drawing functions test the flag
// and not the size.
struct FrameBuffer {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t palette[256 * 3] = {};
  bool graphics = false;
  uint8_t colour = 15;
  GfxWriteMode writeMode = GfxWriteMode::Copy;
  int thickness = 1;
  Viewport view;
  std::string screenError;  // why the backend could not open a screen
  std::string errorText;    // the message GfxErrorText gave for it
};

FrameBuffer fb;

// The 16 standard colours of the 16-colour mode, then near colours for VORN's own
// colours 16..22 (dark blue, dark green, dark red, dark magenta, gray, darker gray, orange).
const uint8_t kStandardColours[23][3] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},   {170, 0, 0},
    {170, 0, 170},   {170, 85, 0},    {170, 170, 170}, {85, 85, 85},    {85, 85, 255},
    {85, 255, 85},   {85, 255, 255},  {255, 85, 85},   {255, 85, 255},  {255, 255, 85},
    {255, 255, 255}, {0, 0, 96},      {0, 96, 0},      {96, 0, 0},      {96, 0, 96},
    {128, 128, 128}, {56, 56, 56},    {255, 140, 0},
};

// The rectangle drawing may touch, absolute and inclusive; empty when x1 > x2 or y1 > y2.
ClipRect DrawingClip() {
  ClipRect clip{0, 0, fb.width - 1, fb.height - 1};
  // Without `clip` the viewport only moves the origin and drawing may reach the whole screen. The
  // intersection never goes outside the screen, which is what lets the drawing loops write without
  // a check of their own. A viewport from x = 700 on a screen 640 wide gives x1 = 700 and x2 =
  // 639, which callers must treat as empty.
  if (fb.view.clip) {
    clip.x1 = std::max(clip.x1, fb.view.x1);
    clip.y1 = std::max(clip.y1, fb.view.y1);
    clip.x2 = std::min(clip.x2, fb.view.x2);
    clip.y2 = std::min(clip.y2, fb.view.y2);
  }
  return clip;
}

// The pointer must already lie inside the buffer. In XOR mode a second write of the same colour
// restores the pixel: 7 ^ 15 = 8, then 8 ^ 15 = 7.
inline void Put(uint8_t* pixel) {
  if (fb.writeMode == GfxWriteMode::Xor)
    *pixel ^= fb.colour;
  else
    *pixel = fb.colour;
}

inline bool Inside(const ClipRect& clip, int x, int y) {
  return x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2;
}

// a / b rounded up, for b > 0: CeilDiv(5, 4) is 2. Plain division truncates towards zero, which is
// already upwards when a is negative.
int64_t CeilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// A line along its major axis: the point at step t (0..am) is major m0 + sm*t and minor
// n0 + sn*q(t) with q(t) = floor((2*t*an + am) / (2*am)). The steps inside the clip
// rectangle are found by arithmetic, so long lines off the screen cost nothing per pixel.
void SpanLine(int m0, int n0, int sm, int sn, int am, int an, int mlo, int mhi, int nlo,
              int nhi, bool xMajor) {
  // First limit, along the major axis, where each step moves one pixel: t is the distance from m0,
  // so the clip edges swap roles when the line runs backwards.
  int64_t tlo = 0, thi = am;
  if (sm > 0) {
    tlo = std::max<int64_t>(tlo, mlo - m0);
    thi = std::min<int64_t>(thi, mhi - m0);
  } else {
    tlo = std::max<int64_t>(tlo, m0 - mhi);
    thi = std::min<int64_t>(thi, m0 - mlo);
  }
  // Second limit, across the line: q must lie in qa..qb for the minor coordinate to stay within
  // nlo..nhi. As q only runs from 0 to an, a range wholly outside that has no pixels.
  int64_t qa = sn > 0 ? nlo - n0 : n0 - nhi;
  int64_t qb = sn > 0 ? nhi - n0 : n0 - nlo;
  if (qb < 0 || qa > an || qa > qb) return;
  // With an = 0 the minor coordinate never changes, and the divisions below would be by zero.
  if (an == 0 || am == 0) {
    if (qa > 0 || qb < 0) return;
  } else {
    // The first step with q(t) >= qa, then the last one before q(t) reaches qb + 1. For am = 5, an
    // = 2 the minor offsets are 0 0 1 1 2 2; with qa = qb = 1, tlo = CeilDiv(5, 4) = 2 and thi =
    // CeilDiv(15, 4) - 1 = 3.
    if (qa > 0) tlo = std::max(tlo, CeilDiv(2 * qa * am - am, 2 * int64_t(an)));
    if (qb < an) thi = std::min(thi, CeilDiv(2 * (qb + 1) * am - am, 2 * int64_t(an)) - 1);
  }
  if (tlo > thi) return;

  int64_t twoAm = 2 * int64_t(am), twoAn = 2 * int64_t(an);
  // Starts the error term as if the line had been walked from step 0, so a clipped line covers the
  // same pixels as the whole one. In the example above, tlo = 2 gives num = 13, hence q = 1 and
  // rem = 3.
  int64_t num = 2 * tlo * an + am;
  int64_t q = am == 0 ? 0 : num / twoAm;
  int64_t rem = am == 0 ? 0 : num % twoAm;
  int m = m0 + sm * int(tlo);
  int n = n0 + sn * int(q);
  int x = xMajor ? m : n, y = xMajor ? n : m;
  uint8_t* pixel = fb.pixels.data() + size_t(y) * fb.width + x;
  ptrdiff_t majorStep = xMajor ? sm : ptrdiff_t(sm) * fb.width;
  ptrdiff_t minorStep = xMajor ? ptrdiff_t(sn) * fb.width : sn;
  for (int64_t t = tlo; t <= thi; ++t) {
    Put(pixel);
    pixel += majorStep;
    rem += twoAn;
    // One subtraction is enough because an <= am, so q grows by at most 1 per step.
    if (rem >= twoAm) {
      rem -= twoAm;
      pixel += minorStep;
    }
  }
}

// Takes screen coordinates and passes the longer side as the major axis, since SpanLine needs an
// <= am; for steep lines x and y trade places. Equal sides count as x-major.
void LineAbsolute(int x1, int y1, int x2, int y2, const ClipRect& clip) {
  if (clip.x1 > clip.x2 || clip.y1 > clip.y2) return;
  int dx = x2 - x1, dy = y2 - y1;
  int adx = std::abs(dx), ady = std::abs(dy);
  int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  if (adx >= ady)
    SpanLine(x1, y1, sx, sy, adx, ady, clip.x1, clip.x2, clip.y1, clip.y2, true);
  else
    SpanLine(y1, x1, sy, sx, ady, adx, clip.y1, clip.y2, clip.x1, clip.x2, false);
}

}  // namespace

// These give drawing code elsewhere the same clip, origin and write mode. FramebufferPut and
// FramebufferRow check nothing: the caller adds the origin and stays inside the clip. A row
// pointer must not be kept across a mode change, which may reallocate the pixels.
ClipRect FramebufferClip() { return DrawingClip(); }
int FramebufferOriginX() { return fb.view.x1; }
int FramebufferOriginY() { return fb.view.y1; }
void FramebufferPut(uint8_t* pixel) { Put(pixel); }
uint8_t* FramebufferRow(int y) { return fb.pixels.data() + size_t(y) * fb.width; }

namespace {

struct WindowMode {
  int scale = 0;  // 0: a fixed-size mode
  int minWidth = 0, minHeight = 0;
};

WindowMode windowMode;

// The screen size the window's inside gives at the scale of the window-sized mode.
void WindowScreenSize(int* width, int* height) {
  // The scale must not be 0 here, and the minimum sides must not exceed kMaxSide, as std::clamp
  // requires; GfxSetWindowMode ensures both. An inside of 1300 x 700 at scale 3 with minimum 320 x
  // 240 gives 433 x 240.
  int pixelsX = 0, pixelsY = 0;
  LoadedBackend().windowPixels(&pixelsX, &pixelsY);
  *width = std::clamp(pixelsX / windowMode.scale, windowMode.minWidth, kMaxSide);
  *height = std::clamp(pixelsY / windowMode.scale, windowMode.minHeight, kMaxSide);
}

int SetMode(int width, int height, int colours);

}  // namespace

// Ends any window-sized mode first, so GfxWindowResized returns false from here on, even if the
// new mode is then refused.
int GfxSetMode(int width, int height, int colours) {
  windowMode = WindowMode{};
  LoadedBackend().followWindow(0, 0, 0);
  return SetMode(width, height, colours);
}

int GfxSetWindowMode(int scale, int minWidth, int minHeight) {
  // Refused before anything is stored, so bad arguments leave the current mode as it was.
  if (scale < 1 || minWidth < 1 || minHeight < 1 || minWidth > kMaxSide || minHeight > kMaxSide)
    return kBadMode;
  // Must be set before WindowScreenSize, which divides by this scale.
  windowMode = WindowMode{scale, minWidth, minHeight};
  LoadedBackend().followWindow(scale, minWidth, minHeight);
  int width = 0, height = 0;
  WindowScreenSize(&width, &height);
  return SetMode(width, height, 256);
}

// Only reports a change; the caller sets the mode again to adopt it. Window changes too small to
// alter the scaled size give false: at scale 2, 1280 and 1281 pixels both make 640.
bool GfxWindowResized() {
  if (windowMode.scale == 0 || !fb.graphics || !ActiveBackend().takeResize()) return false;
  int width = 0, height = 0;
  WindowScreenSize(&width, &height);
  return width != fb.width || height != fb.height;
}

int GfxDisplayScale() { return std::max(1, LoadedBackend().displayScale()); }

namespace {

// Shared by both kinds of mode. The size, pixels and drawing state change only once the backend
// has opened the screen, so after kNoScreen they are still the previous ones.
int SetMode(int width, int height, int colours) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
      (colours != 16 && colours != 256))
    return kBadMode;
  fb.screenError.clear();
  if (!LoadedBackend().openScreen(width, height, &fb.screenError)) return kNoScreen;
  fb.width = width;
  fb.height = height;
  fb.pixels.assign(size_t(width) * height, 0);
  fb.graphics = true;
  fb.colour = 15;
  fb.writeMode = GfxWriteMode::Copy;
  fb.thickness = 1;
  fb.view = Viewport{0, 0, width - 1, height - 1, false};
  GfxResetPalette();
  ResetPointerLimits(width, height);
  FramebufferChanged();
  return 0;
}

}  // namespace

const char* GfxErrorText(int code) {
  switch (code) {
    case 0: return "no error";
    case kBadMode: return "invalid graphics mode";
    case kNoScreen:
      // Kept in `fb` so that the returned pointer outlives the call; the next request for this
      // code overwrites the text.
      fb.errorText = "cannot open the graphics screen" +
                     (fb.screenError.empty() ? std::string() : ": " + fb.screenError);
      return fb.errorText.c_str();
    default: return "unknown graphics error";
  }
}

void GfxTextMode() {
  if (!fb.graphics) return;
  fb.graphics = false;
  ActiveBackend().closeScreen();
  FramebufferChanged();
}

bool GfxInGraphicsMode() { return fb.graphics; }
int GfxWidth() { return fb.graphics ? fb.width : 0; }
int GfxHeight() { return fb.graphics ? fb.height : 0; }

void GfxSetColor(uint8_t colour) { fb.colour = colour; }
uint8_t GfxGetColor() { return fb.colour; }
void GfxSetWriteMode(GfxWriteMode mode) { fb.writeMode = mode; }
// Only two widths exist: 2 or more gives 2, anything else 1.
void GfxSetLineThickness(int pixels) { fb.thickness = pixels >= 2 ? 2 : 1; }

// The corners may come in either order and may lie off the screen; the functions that use the
// viewport limit it themselves.
void GfxSetViewport(int x1, int y1, int x2, int y2, bool clip) {
  fb.view = Viewport{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), clip};
}

void GfxClearViewport(uint8_t background) {
  if (!fb.graphics) return;
  int x1 = std::max(fb.view.x1, 0), x2 = std::min(fb.view.x2, fb.width - 1);
  int y1 = std::max(fb.view.y1, 0), y2 = std::min(fb.view.y2, fb.height - 1);
  // A negative width would turn into a huge size in memset. An empty range of rows needs no test,
  // as the loop then does not run.
  if (x1 > x2) return;
  for (int y = y1; y <= y2; ++y) memset(FramebufferRow(y) + x1, background, size_t(x2 - x1 + 1));
  FramebufferChanged();
}

void GfxClearScreen(uint8_t background) {
  if (!fb.graphics) return;
  std::fill(fb.pixels.begin(), fb.pixels.end(), background);
  FramebufferChanged();
}

void GfxPutPixel(int x, int y, uint8_t colour) {
  if (!fb.graphics) return;
  x += fb.view.x1;
  y += fb.view.y1;
  if (!Inside(DrawingClip(), x, y)) return;
  // Put reads the colour from `fb`, so it is swapped for one write; the current write mode
  // therefore applies here too.
  uint8_t saved = fb.colour;
  fb.colour = colour;
  Put(FramebufferRow(y) + x);
  fb.colour = saved;
  FramebufferChanged();
}

// Takes screen coordinates, unlike GfxPutPixel, which adds the viewport origin.
uint8_t GfxGetPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= fb.width || y >= fb.height) return 0;
  return fb.pixels[size_t(y) * fb.width + x];
}

void GfxLine(int x1, int y1, int x2, int y2) {
  if (!fb.graphics) return;
  int ox = fb.view.x1, oy = fb.view.y1;
  ClipRect clip = DrawingClip();
  LineAbsolute(x1 + ox, y1 + oy, x2 + ox, y2 + oy, clip);
  if (fb.thickness == 2) {
    // The second pixel row lies beside the line, across its major axis.
    bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    // Uses the same tie rule as LineAbsolute. The shift is then across the line, so the two passes
    // share no pixel and do not cancel each other in XOR mode.
    int ex = xMajor ? 0 : 1, ey = xMajor ? 1 : 0;
    LineAbsolute(x1 + ox + ex, y1 + oy + ey, x2 + ox + ex, y2 + oy + ey, clip);
  }
  FramebufferChanged();
}

void GfxCircle(int cx, int cy, int radius) {
  if (!fb.graphics || radius < 0) return;
  cx += fb.view.x1;
  cy += fb.view.y1;
  ClipRect clip = DrawingClip();
  if (cx + radius < clip.x1 || cx - radius > clip.x2 || cy + radius < clip.y1 ||
      cy - radius > clip.y2)
    return;
  // A circle wholly inside the clip skips the test for each pixel.
  bool whole = cx - radius >= clip.x1 && cx + radius <= clip.x2 && cy - radius >= clip.y1 &&
               cy + radius <= clip.y2;
  auto plot = [&](int x, int y) {
    if (whole || Inside(clip, x, y)) Put(FramebufferRow(y) + x);
  };
  FramebufferChanged();
  // The loop would plot the centre four times, which in XOR mode would cancel out.
  if (radius == 0) {
    plot(cx, cy);
    return;
  }
  // Midpoint circle over one octant; each pixel of the ring is written exactly once, so
  // drawing it twice in XOR mode leaves the screen as it was.
  int x = 0, y = radius, d = 1 - radius;
  while (x <= y) {
    // On the axes and on the diagonal the eight mirrored points fall together in pairs, so only
    // four are plotted. Radius 3 visits (0,3), (1,3) and (2,2): 4 + 8 + 4 = 16 pixels.
    if (x == 0) {
      plot(cx, cy + y);
      plot(cx, cy - y);
      plot(cx + y, cy);
      plot(cx - y, cy);
    } else if (x == y) {
      plot(cx + x, cy + y);
      plot(cx - x, cy + y);
      plot(cx + x, cy - y);
      plot(cx - x, cy - y);
    } else {
      plot(cx + x, cy + y);
      plot(cx - x, cy + y);
      plot(cx + x, cy - y);
      plot(cx - x, cy - y);
      plot(cx + y, cy + x);
      plot(cx - y, cy + x);
      plot(cx + y, cy - x);
      plot(cx - y, cy - x);
    }
    ++x;
    if (d < 0) {
      d += 2 * x + 1;
    } else {
      --y;
      d += 2 * (x - y) + 1;
    }
  }
}

void GfxBar(int x1, int y1, int x2, int y2) {
  if (!fb.graphics) return;
  ClipRect clip = DrawingClip();
  // Corners are sorted, moved by the viewport origin, then cut to the clip. Both corners are part
  // of the bar.
  int ax1 = std::max(std::min(x1, x2) + fb.view.x1, clip.x1);
  int ax2 = std::min(std::max(x1, x2) + fb.view.x1, clip.x2);
  int ay1 = std::max(std::min(y1, y2) + fb.view.y1, clip.y1);
  int ay2 = std::min(std::max(y1, y2) + fb.view.y1, clip.y2);
  if (ax1 > ax2 || ay1 > ay2) return;
  for (int y = ay1; y <= ay2; ++y) {
    uint8_t* row = FramebufferRow(y);
    if (fb.writeMode == GfxWriteMode::Xor) {
      for (int x = ax1; x <= ax2; ++x) row[x] ^= fb.colour;
    } else {
      memset(row + ax1, fb.colour, size_t(ax2 - ax1 + 1));
    }
  }
  FramebufferChanged();
}

GfxImage GfxSaveRect(int x1, int y1, int x2, int y2) {
  GfxImage image;
  if (!fb.graphics) return image;
  // Screen coordinates, not viewport ones. The image records the corner after cutting, so
  // GfxRestoreRect puts the pixels back where they came from.
  int ax1 = std::max(std::min(x1, x2), 0), ax2 = std::min(std::max(x1, x2), fb.width - 1);
  int ay1 = std::max(std::min(y1, y2), 0), ay2 = std::min(std::max(y1, y2), fb.height - 1);
  if (ax1 > ax2 || ay1 > ay2) return image;
  image.x = ax1;
  image.y = ay1;
  image.width = ax2 - ax1 + 1;
  image.height = ay2 - ay1 + 1;
  image.pixels.reserve(size_t(image.width) * image.height);
  for (int y = ay1; y <= ay2; ++y) image.pixels.append(FramebufferRow(y) + ax1, size_t(image.width));
  return image;
}

void GfxRestoreRect(const GfxImage& image) {
  // The size check keeps the row copies below from reading past the end of the image data.
  if (!fb.graphics || image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != size_t(image.width) * image.height)
    return;
  for (int row = 0; row < image.height; ++row) {
    int y = image.y + row;
    if (y < 0 || y >= fb.height) continue;
    // The image may hang over the screen edge, for example after a change to a smaller mode. With
    // image.x = -3 and width 10, x1 = 0 and x2 = 6: three source pixels are skipped and seven
    // copied. Viewport and write mode play no part.
    int x1 = std::max(image.x, 0), x2 = std::min(image.x + image.width - 1, fb.width - 1);
    if (x1 > x2) continue;
    memcpy(FramebufferRow(y) + x1, image.pixels.data() + size_t(row) * image.width + (x1 - image.x),
           size_t(x2 - x1 + 1));
  }
  FramebufferChanged();
}

void GfxSetPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue) {
  if (index < 0 || index > 255) return;
  fb.palette[index * 3] = red;
  fb.palette[index * 3 + 1] = green;
  fb.palette[index * 3 + 2] = blue;
  FramebufferChanged();
}

void GfxResetPalette() {
  // Entries 23 to 255 stay black until GfxSetPaletteEntry sets them.
  memset(fb.palette, 0, sizeof fb.palette);
  for (int i = 0; i < 23; ++i) memcpy(fb.palette + i * 3, kStandardColours[i], 3);
  FramebufferChanged();
}

// Null until a first mode is set; in text mode it still gives the last picture.
const uint8_t* GfxPixels() { return fb.pixels.empty() ? nullptr : fb.pixels.data(); }
const uint8_t* GfxPalette() { return fb.palette; }

// Unlike GfxWidth and GfxHeight, these keep the last mode's size in text mode, matching what
// GfxPixels returns.
int FramebufferWidth() { return fb.width; }
int FramebufferHeight() { return fb.height; }
