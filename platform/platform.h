// The machine seam: an 8-bit indexed framebuffer with BGI-style drawing, the BIOS-style
// keyboard, the mouse, tones and time. Portable code uses only this header; a backend
// (headless or SDL2, chosen at start) presents the framebuffer and delivers input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- Backend --------------------------------------------------------------------------

// Picks the backend: headless when VORN_BACKEND=headless, otherwise SDL2 when it was built.
// Safe to call more than once; the first call decides.
void PlatformStart();
// Closes the window and the audio device, if any.
void PlatformStop();
// Name of the active backend ("headless" or "sdl").
const char* PlatformBackendName();

// ---- Graphics (BGI-style, on the framebuffer in memory) -------------------------------

enum class GfxWriteMode { Copy, Xor };

// Switches to a graphics mode of the given geometry; 0 on success, else an error code
// whose text GfxErrorText gives. The framebuffer is cleared to index 0.
int GfxSetMode(int width, int height, int colours);
const char* GfxErrorText(int code);
// Switches to the window-sized mode: 256 colours, as large as the window's inside at `scale`
// device pixels per screen pixel, at least minWidth x minHeight; 0 or an error code as above.
int GfxSetWindowMode(int scale, int minWidth, int minHeight);
// In the window-sized mode, true once the window's size changed so that the screen must
// take a new size (call GfxSetWindowMode again); false otherwise and in fixed-size modes.
bool GfxWindowResized();
// The whole-number scale suited to the display's density (1 below about 144 dpi).
int GfxDisplayScale();
// Back to text mode: the window (if any) is hidden; drawing calls are ignored.
void GfxTextMode();
bool GfxInGraphicsMode();
int GfxWidth();
int GfxHeight();

void GfxSetColor(uint8_t colour);
uint8_t GfxGetColor();
// Solid or XOR writing, for lines, circles, bars, pixels and text alike.
void GfxSetWriteMode(GfxWriteMode mode);
void GfxSetLineThickness(int pixels);  // 1 or 2
// Viewport: drawing coordinates are relative to its top-left; with clip on, nothing is
// drawn outside it.
void GfxSetViewport(int x1, int y1, int x2, int y2, bool clip);
void GfxClearViewport(uint8_t background);
void GfxClearScreen(uint8_t background);

void GfxPutPixel(int x, int y, uint8_t colour);
uint8_t GfxGetPixel(int x, int y);  // absolute screen coordinates; 0 outside the screen
void GfxLine(int x1, int y1, int x2, int y2);
void GfxCircle(int x, int y, int radius);
void GfxBar(int x1, int y1, int x2, int y2);  // filled, in the current colour, both corners included
// Text in the built-in 8x8 font (PC character set), transparent background, current colour.
void GfxText(int x, int y, const char* text);

// A saved screen rectangle, to put back later; absolute screen coordinates, the part off
// the screen left out.
struct GfxImage {
  int x = 0, y = 0, width = 0, height = 0;
  std::basic_string<uint8_t> pixels;
};
GfxImage GfxSaveRect(int x1, int y1, int x2, int y2);
void GfxRestoreRect(const GfxImage& image);

// Colour cells: 256 entries of red, green, blue (0..255 each).
void GfxSetPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue);
// The 16 standard colours of the 16-colour mode in cells 0..15.
void GfxResetPalette();

// The framebuffer as it is now (width * height bytes) and the palette (256 * 3 bytes).
const uint8_t* GfxPixels();
const uint8_t* GfxPalette();
// Writes the screen through the current palette as a PNG; false on failure.
bool GfxWritePng(const std::string& fileName);
// Writes width * height pixels of 4 bytes (red, green, blue, alpha; rows top down) as a
// PNG; false on failure or when the sizes do not fit.
bool WriteRgbaPng(const std::string& fileName, int width, int height,
                  const std::vector<uint8_t>& rgba);

// ---- Keyboard (BIOS style) -------------------------------------------------------------

using KeyCode = uint16_t;  // scan code in the high byte, character in the low byte

// Waits for a key and returns it (the picture is presented while waiting).
KeyCode BiosReadKey();
// Non-zero when a key is waiting; does not take it.
bool BiosKeyWaiting();
// Shift flags: bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt, 4 Scroll Lock.
uint8_t BiosShiftState();
// True while the key of this scan code (a KeyCode's high byte) is held down, as far as the
// backend knows (the headless backend holds no key: each scripted key is a press alone).
bool BiosKeyHeld(uint8_t scan);

// ---- Mouse ----------------------------------------------------------------------------

bool MouseDetect();
// The pointer is drawn by VORN in XOR on top of the picture when it is presented, so it
// never leaves traces in the framebuffer.
void MouseShowPointer();
void MouseHidePointer();
void MousePointerColour(uint8_t colour);
// Position in screen pixels and buttons (bit 0 left, 1 right, 2 middle); never waits.
void MousePoll(int* x, int* y, int* buttons);
void MouseWarp(int x, int y);
void MouseSetLimits(int x1, int y1, int x2, int y2);
// The buttons as the last MousePoll gave them (so that a loop that handed the mouse to a
// menu knows how the menu left them); never polls.
int MouseButtonsLastPolled();
// Takes one step of the mouse wheel turned since the last call: 1 away from the user (up),
// -1 towards the user (down), 0 when the wheel was not turned. Further steps wait for the
// next calls, one each; never waits.
int MouseWheelStep();
// Relative mode, for looking around with the mouse: the window keeps the mouse and hides the
// system pointer, and MouseTakeMotion gives how far the mouse moved since its last call
// (MousePoll brings that up to date; the position it reports stays put). Turned off, the
// pointer comes back where it was. The headless backend takes the script's `mouse` moves as
// motion.
void MouseRelativeMode(bool on);
void MouseTakeMotion(int* dx, int* dy);

// ---- Sound, time, memory ---------------------------------------------------------------

// A tone of the given frequency (Hz) and length (ms); blocks for its length (headless: no wait).
void SoundTone(int frequency, int milliseconds);
// Counts one error beep for the headless script's expect-beep check.
void SoundNoteErrorBeep();
void DelayMs(int milliseconds);
// Called by polling loops when a poll brought nothing new: yields the processor briefly
// (presents the picture and waits a few ms for an event; returns at once headless).
void IdleWait();
// Free memory in bytes, as shown in the editor's information bar.
long FreeMemoryBytes();

// ---- Failures -------------------------------------------------------------------------

// Called with the message when the platform layer cannot go on (a backend that cannot start,
// an input script that cannot be read); it must not return. Start-up installs one that ends
// the program as a fatal error; without one the message is printed as
// "Program Error: *** message ***" and the program ends with exit code 5.
using PlatformFailureHandler = void (*)(const std::string& message);
void SetPlatformFailureHandler(PlatformFailureHandler handler);
// Called with a line for the debug log, for what the platform layer works round (no sound
// device, say); start-up installs one that writes to the log. Without one the line is dropped.
using PlatformLogHandler = void (*)(const std::string& line);
void SetPlatformLogHandler(PlatformLogHandler handler);

// ---- Text console -----------------------------------------------------------------------

// True when standard input and standard output are both terminals.
bool ConsoleIsInteractive();
// True when standard output is a terminal: progress lines that a carriage return
// overwrites are shown only there, so that logs and pipes get the final lines alone.
bool ConsoleShowsProgress();
// Reads one key from the terminal without waiting for Enter (raw mode); the character, or -1.
int ConsoleReadKey();
