// The screen of the editor and the viewers: graphics modes and VORN's colours, panels,
// the progress bar and text, map drawing with arrows, the cursor marks and the mouse.
#include "ui/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "frame/fatal.h"
#include "gamedef/gamedef.h"
#include "ui/settings.h"
#include "wad/wad.h"

// Translates drawing requests in screen or map coordinates and program colours into Gfx and Mouse
// calls. The shared screen state carries the mode, size, map centre, zoom, text position and
// pointer state from one call to the next. EnterGraphicsMode has to come first, since it sets the
// mode and then the palette, background and geometry that the drawing relies on. A screenMode of 0
// means text; a negative one makes DeviceColor translate colours through the game's table, while a
// positive one passes them unchanged.
ScreenState screen;

namespace {

// A row of kModes, which settings.video indexes from 0 to 4. Value 5 has no row because its size
// comes from the window.
struct ModeGeometry {
  int width, height, colours;
};
// The modes of the setting `video`.
const ModeGeometry kModes[] = {
    {640, 480, 16}, {320, 200, 256}, {640, 480, 256}, {800, 600, 256}, {1024, 768, 256},
};

// Bytes of one palette in PLAYPAL: 256 entries of red, green, blue.
constexpr int kPaletteBytes = 256 * 3;
constexpr int kPalettesInPlaypal = 14;
// Height of the menu bar that WipeMapArea keeps, in pixels.
constexpr int kMenuBarRows = 17;
// PrintAt draws at most this many characters.
constexpr int kPrintLimit = 119;

// The mode of the setting `video` whose size is the window's, and its smallest size.
constexpr int kWindowSizedMode = 5;
constexpr int kWindowMinWidth = 640;
constexpr int kWindowMinHeight = 480;
// Largest `uiscale` taken; more would leave no room for the smallest screen.
constexpr int kMaxUiScale = 8;

// Device pixels per screen pixel of the window-sized mode: the setting `uiscale`, or when
// it is 0 (or out of range) what the display's density asks for.
int WindowScale() {
  if (uiSettings.uiscale >= 1 && uiSettings.uiscale <= kMaxUiScale) return uiSettings.uiscale;
  return GfxDisplayScale();
}

struct GraphicsState {
  // Cached for the wipe functions. It has to be computed again when screenMode changes sign,
  // because DeviceColor then maps BLACK differently.
  uint8_t background = 0;  // the device colour of BLACK
};

GraphicsState graphics;

// float -> int rounding toward zero, kept far inside int's range.
int Trunc(double value) {
  // std::clamp would let a NaN through, and converting that to int is undefined.
  if (std::isnan(value)) return 0;
  return int(std::trunc(std::clamp(value, -1.0e9, 1.0e9)));
}

// Map to screen without the 16-bit limit, so that lines to far-away points keep their
// direction and are clipped by the drawing.
int ScreenX(int mapX) { return screen.screenMidX + Trunc(screen.pixelsPerUnit * float(mapX - screen.mapCenterX)); }
// Map y grows upwards and screen y downwards, hence the reversed subtraction. With the centre at
// 100, a scale of 0.5 and screenMidY 239, map y 300 gives 239 - 100 = 139.
int ScreenY(int mapY) { return screen.screenMidY + Trunc(screen.pixelsPerUnit * float(screen.mapCenterY - mapY)); }

void Ring(int x, int y, int radius) {
  if (uiSettings.squarecircles) {
    GfxLine(x - radius, y - radius, x + radius, y - radius);
    GfxLine(x + radius, y - radius, x + radius, y + radius);
    GfxLine(x + radius, y + radius, x - radius, y + radius);
    GfxLine(x - radius, y + radius, x - radius, y - radius);
  } else {
    GfxCircle(x, y, radius);
  }
}

void Bar(int16_t colour, int x1, int y1, int x2, int y2) {
  // A panel too small to have an interior yields reversed corners here, and nothing is drawn.
  if (x1 > x2 || y1 > y2) return;
  UseColor(colour);
  GfxBar(x1, y1, x2, y2);
}

void Arrow(int sx, int sy, int ex, int ey) {
  GfxLine(sx, sy, ex, ey);
  // The vector points from the tip back to the start, so the head is built backwards from the tip.
  double dx = sx - ex, dy = sy - ey;
  double length = std::hypot(dx, dy);
  int hx = 0, hy = 0;
  // A line shorter than a pixel has no usable direction, and dividing by a zero length must be
  // avoided; the head then collapses into the tip.
  if (length >= 1) {
    hx = Trunc(4 * dx / length * screen.pixelsPerUnit);
    hy = Trunc(4 * dy / length * screen.pixelsPerUnit);
  }
  // The head reaches 8 map units back and 4 to either side. At scale 1, an arrow from (0,0) to
  // (100,0) has hx = -4 and hy = 0, so its strokes start at (92,-4) and (92,4).
  int bx = ex + 2 * hx, by = ey + 2 * hy;
  GfxLine(bx - hy, by + hx, ex, ey);
  GfxLine(bx + hy, by - hx, ex, ey);
}

void SetGeometry() {
  screen.screenRight = I16(GfxWidth() - 1);
  screen.screenBottom = I16(GfxHeight() - 1);
  screen.screenMidX = screen.screenRight / 2;
  screen.screenMidY = screen.screenBottom / 2;
}

// On a fatal error the user gets a moment to see the screen before the message.
void LeaveGraphicsOnFatal() {
  // Without a graphics mode there is nothing to restore, so an error before the switch is reported
  // with no delay.
  if (screen.screenMode == 0) return;
  DelayMs(1000);
  LeaveGraphicsMode();
}

}  // namespace

void EnterGraphicsMode() {
  RegisterFatalCleanup(CleanupStage::Screen, LeaveGraphicsOnFatal);
  printf("Switching to graphics mode...\n");
  fflush(stdout);
  screen.fakeCursor = false;
  if (uint16_t(uiSettings.video) > kWindowSizedMode) uiSettings.video = 0;
  int error = 0;
  if (uiSettings.video == kWindowSizedMode) {
    error = GfxSetWindowMode(WindowScale(), kWindowMinWidth, kWindowMinHeight);
  } else {
    const ModeGeometry& mode = kModes[uiSettings.video];
    error = GfxSetMode(mode.width, mode.height, mode.colours);
  }
  if (error != 0) FatalError("graphics error: %s", GfxErrorText(error));
  if (uiSettings.video == 0) {
    screen.screenMode = 2;
  } else {
    screen.screenMode = int16_t(-uiSettings.video);
    LoadGamePalette(0);
  }
  GfxSetLineThickness(1);
  GfxSetWriteMode(GfxWriteMode::Copy);
  graphics.background = uint8_t(DeviceColor(BLACK));
  SetGeometry();
}

bool FollowWindowSize() {
  // Asks about a resize only in the window-sized mode. A result of true tells the caller that the
  // geometry is new and the mode was set again.
  if (screen.screenMode != -kWindowSizedMode || !GfxWindowResized()) return false;
  int error = GfxSetWindowMode(WindowScale(), kWindowMinWidth, kWindowMinHeight);
  if (error != 0) FatalError("graphics error: %s", GfxErrorText(error));
  // Palette, line thickness and write mode are applied again because the mode has just been set
  // anew.
  LoadGamePalette(0);
  GfxSetLineThickness(1);
  GfxSetWriteMode(GfxWriteMode::Copy);
  SetGeometry();
  return true;
}

void LeaveGraphicsMode() {
  // Makes a repeated call harmless, for instance from the fatal cleanup after a normal exit from
  // graphics.
  if (screen.screenMode == 0) return;
  MouseHidePointer();
  screen.pointerShown = false;
  GfxTextMode();
  screen.screenMode = 0;
}

bool EnterViewerMode() {
  // Switches only from the 16-colour editor mode. With a negative mode the current screen is kept,
  // and false says that nothing changed.
  if (screen.screenMode <= 0) return false;
  GfxTextMode();
  int error = GfxSetMode(320, 200, 256);
  if (error != 0) error = GfxSetMode(640, 480, 16);
  if (error != 0) FatalError("graphics error: %s", GfxErrorText(error));
  screen.screenMode = -1;
  LoadGamePalette(0);
  graphics.background = uint8_t(DeviceColor(BLACK));
  SetGeometry();
  return true;
}

bool LeaveViewerMode() {
  if (screen.screenMode != -1) return false;
  LeaveGraphicsMode();
  EnterGraphicsMode();
  StartMouse();
  PointerOn();
  return true;
}

void UseColor(int16_t colour) { GfxSetColor(uint8_t(DeviceColor(colour))); }

int DeviceColor(int16_t colour) {
  // Numbers outside the program's colours are taken as device colours and cut to a byte.
  if (screen.screenMode >= 0 || colour < 0 || colour >= kProgramColours) return colour & 0xff;
  return gameDef.colorTable[colour] & 0xff;
}

void LoadGamePalette(int16_t palette) {
  DirIndex index = FindEntry(0, "PLAYPAL");
  // Without a usable palette the function returns quietly and the current colours stay.
  if (index == kNoEntry || palette < 0 || palette >= kPalettesInPlaypal) return;
  const DirEntry& entry = wads.masterDir[size_t(index)];
  // A short PLAYPAL is treated like a missing one rather than read past its end.
  if (entry.size < (palette + 1) * kPaletteBytes) return;
  uint8_t cells[kPaletteBytes];
  // Palettes lie one after another, so palette 2 starts 2 * 768 = 1536 bytes into the entry.
  SeekInWad(entry.wadFile, entry.offset + palette * kPaletteBytes);
  ReadFromWad(entry.wadFile, cells, kPaletteBytes);
  for (int i = 0; i < 256; ++i) GfxSetPaletteEntry(i, cells[i * 3], cells[i * 3 + 1], cells[i * 3 + 2]);
}

void WipeScreen() {
  if (screen.screenMode == 0) return;
  GfxClearScreen(graphics.background);
}

void WipeMapArea(int16_t bottomReserve) {
  if (screen.screenMode == 0) return;
  int bottom = screen.screenBottom - bottomReserve;
  // A large reserve can leave no rows below the menu bar, and the viewport would then be upside
  // down.
  if (bottom < kMenuBarRows) return;
  GfxSetViewport(0, kMenuBarRows, screen.screenRight, bottom, false);
  GfxClearViewport(graphics.background);
  // The viewport is borrowed for the clear alone; left in place it would affect the drawing that
  // follows.
  GfxSetViewport(0, 0, screen.screenRight, screen.screenBottom, false);
}

void PlotLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { GfxLine(x1, y1, x2, y2); }

void PlotRing(int16_t x, int16_t y, int16_t radius) { Ring(x, y, radius); }

void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { GfxBar(x1, y1, x2, y2); }

// The light edges are drawn last and so own the shared corners. The current colour is BLACK on
// return, so callers that want another must set it afterwards.
void RaisedPanel(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  Bar(DARKGRAY, x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  UseColor(DARKERGRAY);
  GfxLine(x1, y2, x2, y2);
  GfxLine(x2, y1, x2, y2);
  UseColor(LIGHTGRAY);
  GfxLine(x1, y1, x2, y1);
  GfxLine(x1, y1, x1, y2);
  UseColor(BLACK);
}

void SunkenPanel(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  Bar(BLACK, x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  UseColor(LIGHTGRAY);
  GfxLine(x1, y2, x2, y2);
  GfxLine(x2, y1, x2, y2);
  // The second inner edge needs more than 20 pixels both ways; the input fields of the dialogs, 13
  // pixels high, get the single edge. On return the colour is LIGHTGRAY.
  if (x2 - x1 > 20 && y2 - y1 > 20) {
    GfxLine(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
    GfxLine(x2 - 1, y1 + 1, x2 - 1, y2 - 1);
    UseColor(DARKERGRAY);
    GfxLine(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
    GfxLine(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
  }
  UseColor(DARKERGRAY);
  GfxLine(x1, y1, x2, y1);
  GfxLine(x1, y1, x1, y2);
  UseColor(LIGHTGRAY);
}

void ProgressBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, float fraction) {
  if (!(fraction >= 0)) fraction = 0;  // also a NaN
  if (fraction > 1) fraction = 1;
  // With x1 = 10, x2 = 112 and a fraction of 0.5, split is 11 + 50 = 61. Both bars include that
  // column and green is drawn last, so even a fraction of 0 shows one green column.
  int split = x1 + 1 + Trunc(fraction * float(x2 - x1 - 2));
  Bar(BLACK, split, y1 + 1, x2 - 1, y2 - 1);
  Bar(LIGHTGREEN, x1 + 1, y1 + 1, split, y2 - 1);
}

void PrintAt(int16_t x, int16_t y, const char* format, ...) {
  char text[kPrintLimit + 1];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (x < 0) x = screen.textX;
  if (y < 0) y = screen.textY;
  screen.textX = x;
  screen.textY = I16(y + 10);
  GfxText(x, y, text);
}

// Drawn in XOR mode, so a second call with the same cursor position, scale and ruler flag removes
// the marks again.
void PlotCursorMarks(bool ruler) {
  GfxSetWriteMode(GfxWriteMode::Xor);
  int x = screen.cursorX, y = screen.cursorY;
  if (ruler) {
    UseColor(MAGENTA);
    int radius = Trunc(screen.pixelsPerUnit * 512);
    // The halving gives rings of 512, 256, 128 and 64 map units, and the cross below reaches 1024
    // units each way.
    for (int ring = 0; ring < 4; ++ring, radius >>= 1) Ring(x, y, radius);
    int d = Trunc(screen.pixelsPerUnit * 1024);
    GfxLine(x - d, y, x + d, y);
    GfxLine(x, y - d, x, y + d);
  } else {
    UseColor(YELLOW);
    GfxLine(x - 15, y - 13, x + 15, y + 13);
    GfxLine(x - 15, y + 13, x + 15, y - 13);
  }
  // Later drawing expects Copy and would otherwise invert what is already on the screen.
  GfxSetWriteMode(GfxWriteMode::Copy);
}

int16_t ScreenXOf(int16_t mapX) { return I16(ScreenX(mapX)); }
int16_t ScreenYOf(int16_t mapY) { return I16(ScreenY(mapY)); }
int16_t MapXOf(int16_t screenX) {
  return I16(screen.mapCenterX + Trunc(float(screenX - screen.screenMidX) / screen.pixelsPerUnit));
}
int16_t MapYOf(int16_t screenY) {
  return I16(screen.mapCenterY + Trunc(float(screen.screenMidY - screenY) / screen.pixelsPerUnit));
}

void PlotMapLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  GfxLine(ScreenX(x1), ScreenY(y1), ScreenX(x2), ScreenY(y2));
}

// Calls GfxCircle directly, so settings.squarecircles has no effect on it, unlike PlotRing.
void PlotMapCircle(int16_t x, int16_t y, int16_t radius) {
  GfxCircle(ScreenX(x), ScreenY(y), Trunc(screen.pixelsPerUnit * float(radius)));
}

void PlotMapArrow(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  Arrow(ScreenX(x1), ScreenY(y1), ScreenX(x2), ScreenY(y2));
}

void PlotMapHeading(int16_t x, int16_t y, uint16_t angle) {
  double t = angle / 10430.37835;
  int16_t ex = I16(x + Trunc(50 * std::cos(t)));
  int16_t ey = I16(y + Trunc(50 * std::sin(t)));
  PlotMapArrow(x, y, ex, ey);
}

// Leaves the pointer hidden or shown as it was; PointerOn depends on the mousePresent flag set
// here.
void StartMouse() {
  screen.mousePresent = MouseDetect();
  if (screen.mousePresent) MousePointerColour(uint8_t(DeviceColor(WHITE)));
}

void PointerOn() {
  if (!screen.mousePresent) return;
  MouseShowPointer();
  screen.pointerShown = true;
}

void PointerOff() {
  if (!screen.mousePresent) return;
  MouseHidePointer();
  screen.pointerShown = false;
}

HiddenPointer::HiddenPointer(Span span)
    : span(span), wasShown(screen.pointerShown), mousePresent(screen.mousePresent) {
  if (span == kDrawing) {
    PointerOff();
    return;
  }
  // Dialogs show the pointer again whenever a mouse is present, so that flag is cleared
  // until the task ends, also by a fatal error in a test.
  if (wasShown) PointerOff();
  screen.mousePresent = false;
}

HiddenPointer::~HiddenPointer() {
  if (span == kDrawing) {
    PointerOn();
    return;
  }
  screen.mousePresent = mousePresent;
  if (wasShown) PointerOn();
}

void PollMouse(int16_t* x, int16_t* y, int16_t* buttons) {
  int px = 0, py = 0, pressed = 0;
  MousePoll(&px, &py, &pressed);
  *x = I16(px);
  *y = I16(py);
  *buttons = int16_t(pressed);
}

KeyCode ReadKeyOrWheel() {
  if (!screen.mousePresent) return BiosReadKey();
  for (;;) {
    if (BiosKeyWaiting()) return BiosReadKey();
    int x = 0, y = 0, buttons = 0;
    MousePoll(&x, &y, &buttons);
    if (int step = MouseWheelStep()) return step > 0 ? KEY_UP : KEY_DOWN;
    IdleWait();
  }
}

void WarpPointer(int16_t x, int16_t y) { MouseWarp(x, y); }

void ClampPointer(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { MouseSetLimits(x1, y1, x2, y2); }

// Uses the geometry of the moment, so SetGeometry must have run for the current mode.
void UnclampPointer() { MouseSetLimits(0, 0, screen.screenRight, screen.screenBottom); }
