// Placeholder platform until the backends land: no screen, no input, silent tones.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "frame/fatal.h"
#include "platform/platform.h"

// Answers the platform calls with fixed results and keeps no state of its own, so their order does
// not matter. Drawing and sound calls do nothing, while queries such as GfxWidth and GfxPixels
// give zero or null. Only the console functions look at real input and output.
void PlatformStart() {}
void PlatformStop() {}
const char* PlatformBackendName() { return "none"; }
int GfxSetMode(int, int, int) { return 1; }
const char* GfxErrorText(int) { return "no graphics backend"; }
void GfxTextMode() {}
bool GfxInGraphicsMode() { return false; }
int GfxWidth() { return 0; }
int GfxHeight() { return 0; }
void GfxSetColor(uint8_t) {}
uint8_t GfxGetColor() { return 0; }
void GfxSetWriteMode(GfxWriteMode) {}
void GfxSetLineThickness(int) {}
void GfxSetViewport(int, int, int, int, bool) {}
void GfxClearViewport(uint8_t) {}
void GfxClearScreen(uint8_t) {}
void GfxPutPixel(int, int, uint8_t) {}
uint8_t GfxGetPixel(int, int) { return 0; }
void GfxLine(int, int, int, int) {}
void GfxCircle(int, int, int) {}
void GfxBar(int, int, int, int) {}
void GfxText(int, int, const char*) {}
GfxImage GfxSaveRect(int, int, int, int) { return {}; }
void GfxRestoreRect(const GfxImage&) {}
void GfxSetPaletteEntry(int, uint8_t, uint8_t, uint8_t) {}
void GfxResetPalette() {}
const uint8_t* GfxPixels() { return nullptr; }
const uint8_t* GfxPalette() { return nullptr; }
bool GfxWritePng(const std::string&) { return false; }
// No key can ever arrive, so a blocking read ends in FatalError; no return follows, so that call
// must not come back.
KeyCode BiosReadKey() { FatalError("input script ended"); }
bool BiosKeyWaiting() { return false; }
uint8_t BiosShiftState() { return 0; }
bool MouseDetect() { return false; }
void MouseShowPointer() {}
void MouseHidePointer() {}
void MousePointerColour(uint8_t) {}
// Writes through all three pointers unchecked, so none may be null.
void MousePoll(int* x, int* y, int* buttons) { *x = *y = *buttons = 0; }
void MouseWarp(int, int) {}
void MouseSetLimits(int, int, int, int) {}
void SoundTone(int, int) {}
void SoundNoteErrorBeep() {}
// Returns at once, so a loop paced by this or IdleWait spins without sleeping.
void DelayMs(int) {}
long FreeMemoryBytes() { return 0; }
// Redirecting either standard input or standard output makes this false.
bool ConsoleIsInteractive() { return isatty(0) && isatty(1); }
// Gives EOF, a negative value, once input ends.
int ConsoleReadKey() { return getchar(); }
void IdleWait() {}
void HeadlessLoadScript(const std::string&) {}
int HeadlessBeepCount() { return 0; }
