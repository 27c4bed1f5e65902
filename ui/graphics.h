// The screen of the editor and the viewers: graphics modes, VORN's 23 colours, panels,
// text, map drawing, the ruler and keyboard cursor, and the mouse pointer.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/keys.h"
#include "platform/platform.h"

// The value clamped into 16 bits, the range of screen and map coordinates: a position past
// -32768..32767 stops at the edge instead of wrapping round.
inline int16_t I16(long value) { return static_cast<int16_t>(std::clamp<long>(value, INT16_MIN, INT16_MAX)); }

// VORN's 23 program colours, by the numbers the game definition's [colors] section gives
// them; `colorTable` turns each into a palette index.
inline constexpr int16_t BLACK = 0;
inline constexpr int16_t BLUE = 1;
inline constexpr int16_t GREEN = 2;
inline constexpr int16_t CYAN = 3;
inline constexpr int16_t RED = 4;
inline constexpr int16_t MAGENTA = 5;
inline constexpr int16_t BROWN = 6;
inline constexpr int16_t LIGHTGRAY = 7;
inline constexpr int16_t DARKGRAY = 8;
inline constexpr int16_t LIGHTBLUE = 9;
inline constexpr int16_t LIGHTGREEN = 10;
inline constexpr int16_t LIGHTCYAN = 11;
inline constexpr int16_t LIGHTRED = 12;
inline constexpr int16_t LIGHTMAGENTA = 13;
inline constexpr int16_t YELLOW = 14;
inline constexpr int16_t WHITE = 15;
inline constexpr int16_t DARKBLUE = 16;
inline constexpr int16_t DARKGREEN = 17;
inline constexpr int16_t DARKRED = 18;
inline constexpr int16_t DARKMAGENTA = 19;
inline constexpr int16_t GRAY = 20;
inline constexpr int16_t DARKERGRAY = 21;
inline constexpr int16_t ORANGE = 22;

struct ScreenState {
  int16_t screenMode = 0;  // 0 text; 2 the 16-colour mode; -n the 256-colour mode n
  int16_t screenRight = 0;
  int16_t screenBottom = 0;
  int16_t screenMidX = 0;
  int16_t screenMidY = 0;
  int16_t cursorX = 0;
  int16_t cursorY = 0;
  int16_t mapCenterX = 0;
  int16_t mapCenterY = 0;
  float pixelsPerUnit = 1.0f;
  bool mousePresent = false;
  bool pointerShown = false;  // cleared by the saver so that nothing shows the pointer
  bool fakeCursor = false;    // the editor draws a cursor of its own: there is no mouse
  int16_t textX = 0;          // x of the last PrintAt
  int16_t textY = 0;          // y of the next PrintAt line
};

// The program-wide screen state.
extern ScreenState screen;

// Modes and colours.
void EnterGraphicsMode();
void LeaveGraphicsMode();
// In the window-sized mode (`video` 5), after the window changed its size: the screen takes
// the new size, cleared, with the geometry recomputed; true when it did, and then the
// caller redraws everything. False and nothing done otherwise.
bool FollowWindowSize();
bool EnterViewerMode();
bool LeaveViewerMode();
void UseColor(int16_t colour);
int DeviceColor(int16_t colour);
void LoadGamePalette(int16_t palette);
void WipeScreen();
void WipeMapArea(int16_t bottomReserve);

// Screen drawing.
void PlotLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void PlotRing(int16_t x, int16_t y, int16_t radius);
void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void RaisedPanel(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void SunkenPanel(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void ProgressBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, float fraction);
void PrintAt(int16_t x, int16_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void PlotCursorMarks(bool ruler);

// Map drawing and the conversion between map and screen coordinates.
int16_t ScreenXOf(int16_t mapX);
int16_t ScreenYOf(int16_t mapY);
int16_t MapXOf(int16_t screenX);
int16_t MapYOf(int16_t screenY);
void PlotMapLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void PlotMapCircle(int16_t x, int16_t y, int16_t radius);
void PlotMapArrow(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void PlotMapHeading(int16_t x, int16_t y, uint16_t angle);

// Mouse.
void StartMouse();
void PointerOn();
void PointerOff();
// While it lives the pointer is hidden, so that what is drawn neither covers it nor is left
// under it; at its end the pointer is shown again (both only where a mouse is present).
// Made with kWholeTask it hides the pointer for a whole task (a save): the HiddenPointers
// inside show nothing meanwhile, and at its end the pointer is shown if it was before.
struct HiddenPointer {
  enum Span { kDrawing, kWholeTask };
  explicit HiddenPointer(Span span = kDrawing);
  ~HiddenPointer();
  HiddenPointer(const HiddenPointer&) = delete;
  HiddenPointer& operator=(const HiddenPointer&) = delete;

  Span span;
  bool wasShown;      // the pointer was shown when this was made
  bool mousePresent;  // a mouse was present then
};
void PollMouse(int16_t* x, int16_t* y, int16_t* buttons);
// Waits for a key. A turn of the mouse wheel meanwhile comes back as Up (away from the user)
// or Down, one key a step, so that a list scrolls with the wheel.
KeyCode ReadKeyOrWheel();
void WarpPointer(int16_t x, int16_t y);
void ClampPointer(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void UnclampPointer();
