// Inside the platform layer: the record of functions that each backend (headless, SDL2)
// fills, the pointer state they share, and the framebuffer facts a backend presents.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

// One backend: plain functions, picked by name from a small table.
struct Backend {
  const char* name;
  // Prepares the backend; false with a reason in `reason` when it cannot run here (the next
  // one is tried).
  bool (*start)(std::string* reason);
  void (*stop)();
  // Loads what the screen and the sound need (a backend's libraries), once; nullptr when
  // `start` did everything. Runs when the first screen opens, so that a program that never
  // shows one never pays for it. False with a reason in `reason` when it cannot.
  bool (*load)(std::string* reason);
  // Shows a screen of the given size; false with a reason in `error` on failure.
  bool (*openScreen)(int width, int height, std::string* error);
  // Back to text mode: hides the screen.
  void (*closeScreen)();
  KeyCode (*readKey)();
  bool (*keyWaiting)();
  uint8_t (*shiftState)();
  bool (*mouseDetect)();
  // Brings the shared pointer state up to date (position, buttons); never waits.
  void (*pollMouse)();
  // Moves the pointer to the (already clamped) position in the shared state.
  void (*warpPointer)();
  void (*tone)(int frequency, int milliseconds);
  void (*delay)(int milliseconds);
  void (*idle)();
  void (*noteErrorBeep)();
  // The window-sized mode: the inside of the window in device pixels (a first size when no
  // window is open yet).
  void (*windowPixels)(int* width, int* height);
  // 0: the next screens have fixed sizes; n: they follow the window at n device pixels per
  // screen pixel, never smaller than minWidth x minHeight screen pixels.
  void (*followWindow)(int scale, int minWidth, int minHeight);
  // True once after the window's size changed while following it.
  bool (*takeResize)();
  // The whole-number scale the display's density asks for.
  int (*displayScale)();
  // Relative mouse mode on or off (the seam keeps the state in the pointer record).
  void (*relativeMouse)(bool on);
  // Whether the key of a scan code is held down.
  bool (*keyHeld)(uint8_t scan);
};

// Formats a line and hands it to the installed log handler, if any.
void PlatformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats the message and hands it to the installed failure handler; never returns.
[[noreturn]] void PlatformFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

extern const Backend kHeadlessBackend;
#ifdef VORN_HAVE_SDL
extern const Backend kSdlBackend;
#endif

// The active backend; starts one on first use.
const Backend& ActiveBackend();
// The active backend with what it loads late loaded: a backend that cannot load it gives
// way to the headless one, unless VORN_BACKEND named it (it then loaded at start).
const Backend& LoadedBackend();
// Makes the headless backend the active one if no backend was chosen yet.
void PreferHeadlessBackend();

// The pointer as VORN sees it: position in screen pixels, buttons, limits, and whether
// it is shown; backends write position and buttons, the seam clamps them.
struct PointerState {
  int x = 0, y = 0;
  int buttons = 0;
  int wheel = 0;  // wheel steps not yet taken: positive away from the user
  int limitX1 = 0, limitY1 = 0, limitX2 = 0, limitY2 = 0;
  bool shown = false;
  uint8_t colour = 15;
  int screenWidth = 0, screenHeight = 0;  // of the last screen opened; 0 before the first
  bool relative = false;      // relative mode: motion is gathered, the position stays
  int motionX = 0, motionY = 0;
};
PointerState& Pointer();
// Keeps the pointer inside its limits and the screen.
void ClampPointerToLimits();
// Resets the limits to the whole screen of this size, which the pointer stays on from now,
// and clamps the pointer (after a mode change).
void ResetPointerLimits(int width, int height);

// Keys from the text console as BIOS codes (for backends in text mode): one is waiting,
// and read one (waits; the end of the input reads as Esc).
bool ConsoleKeyWaiting();
KeyCode ConsoleBiosKey();

// Counts every change of the framebuffer, its palette or the pointer, so that a backend
// presents only when there is something new.
uint32_t FramebufferChangeCount();
// Records that the picture changed.
void FramebufferChanged();
