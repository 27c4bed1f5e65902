// Placeholder for the graphics layer until it lands.
#include "ui/graphics.h"

// Holds the one shared screen state and gives the drawing, colour and mouse calls bodies that
// paint nothing and leave that state alone.
ScreenState screen;

void EnterGraphicsMode() {}
void LeaveGraphicsMode() {}
bool EnterViewerMode() { return false; }
bool LeaveViewerMode() { return false; }
void UseColor(int16_t) {}
// The colour number passes through without a colorTable lookup, so ORANGE gives 22.
int DeviceColor(int16_t colour) { return colour; }
void LoadGamePalette(int16_t) {}
void WipeScreen() {}
void WipeMapArea(int16_t) {}
void PlotLine(int16_t, int16_t, int16_t, int16_t) {}
void PlotRing(int16_t, int16_t, int16_t) {}
void FillBox(int16_t, int16_t, int16_t, int16_t) {}
void RaisedPanel(int16_t, int16_t, int16_t, int16_t) {}
void SunkenPanel(int16_t, int16_t, int16_t, int16_t) {}
void ProgressBar(int16_t, int16_t, int16_t, int16_t, float) {}
void PrintAt(int16_t, int16_t, const char*, ...) {}
void PlotCursorMarks(bool) {}
// All four conversions are the identity, so mapCenterX and pixelsPerUnit have no effect.
int16_t ScreenXOf(int16_t x) { return x; }
int16_t ScreenYOf(int16_t y) { return y; }
int16_t MapXOf(int16_t x) { return x; }
int16_t MapYOf(int16_t y) { return y; }
void PlotMapLine(int16_t, int16_t, int16_t, int16_t) {}
void PlotMapCircle(int16_t, int16_t, int16_t) {}
void PlotMapArrow(int16_t, int16_t, int16_t, int16_t) {}
void PlotMapHeading(int16_t, int16_t, uint16_t) {}
void StartMouse() {}
void PointerOn() {}
void PointerOff() {}
// Writes through all three pointers, so none may be null; a caller passing screen.cursorX and
// screen.cursorY gets both zeroed.
void PollMouse(int16_t* x, int16_t* y, int16_t* buttons) { *x = *y = *buttons = 0; }
void WarpPointer(int16_t, int16_t) {}
void ClampPointer(int16_t, int16_t, int16_t, int16_t) {}
void UnclampPointer() {}
