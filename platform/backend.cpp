// The choice of backend, the seam functions that forward to it, the pointer state and the
// count of picture changes they share, and what needs no backend: free memory and the text
// console.
#include "platform/backend.h"

#include <sys/sysinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Tried in this order when VORN_BACKEND does not name one.
const Backend* const kBackends[] = {
#ifdef VORN_HAVE_SDL
    &kSdlBackend,
#endif
    &kHeadlessBackend,
};

struct PlatformState {
  const Backend* active = nullptr;
  bool loaded = false;  // the active backend's late part is loaded (or it has none)
  PointerState pointer;
  uint32_t pictureChanges = 0;
};

PlatformState platform;

bool Start(const Backend* backend, std::string* reason) {
  // Set first, so that a fatal error while starting (a bad input script) can still beep.
  platform.active = backend;
  platform.loaded = backend->load == nullptr;
  if (backend->start(reason)) return true;
  platform.active = nullptr;
  return false;
}

// A backend named by VORN_BACKEND loads everything at once, so that a missing library is
// reported at start.
bool StartNamed(const Backend* backend, std::string* reason) {
  if (!Start(backend, reason)) return false;
  if (platform.loaded) return true;
  platform.loaded = backend->load(reason);
  return platform.loaded;
}

// The fatal error that reports a backend that cannot start still beeps and stops through
// a backend: the headless one, which has nothing to start.
void UseHeadlessForFailure() {
  platform.active = &kHeadlessBackend;
  platform.loaded = true;
}

}  // namespace

void PlatformStart() {
  if (platform.active != nullptr) return;
  const char* wanted = getenv("VORN_BACKEND");
  if (wanted != nullptr && *wanted != '\0') {
    for (const Backend* backend : kBackends) {
      if (strcmp(backend->name, wanted) != 0) continue;
      std::string reason;
      if (StartNamed(backend, &reason)) return;
      UseHeadlessForFailure();
      PlatformFailure("the %s backend cannot start: %s", wanted, reason.c_str());
    }
    UseHeadlessForFailure();
    PlatformFailure("unknown backend \"%s\" in VORN_BACKEND", wanted);
  }
  for (const Backend* backend : kBackends) {
    std::string reason;
    if (Start(backend, &reason)) return;
  }
}

// The backend stays active after its stop, so a later PlatformStart does not start another.
void PlatformStop() {
  if (platform.active != nullptr) platform.active->stop();
}

const char* PlatformBackendName() { return ActiveBackend().name; }

const Backend& ActiveBackend() {
  if (platform.active == nullptr) PlatformStart();
  return *platform.active;
}

const Backend& LoadedBackend() {
  const Backend& backend = ActiveBackend();
  if (platform.loaded || backend.load == nullptr) return backend;
  std::string reason;
  if (backend.load(&reason)) {
    platform.loaded = true;
    return backend;
  }
  backend.stop();
  platform.active = nullptr;
  Start(&kHeadlessBackend, &reason);
  return *platform.active;
}

void PreferHeadlessBackend() {
  std::string reason;
  if (platform.active == nullptr) Start(&kHeadlessBackend, &reason);
}

PointerState& Pointer() { return platform.pointer; }

uint32_t FramebufferChangeCount() { return platform.pictureChanges; }
void FramebufferChanged() { ++platform.pictureChanges; }

void ClampPointerToLimits() {
  PointerState& p = platform.pointer;
  p.x = std::clamp(p.x, p.limitX1, p.limitX2);
  p.y = std::clamp(p.y, p.limitY1, p.limitY2);
  if (p.screenWidth > 0) p.x = std::clamp(p.x, 0, p.screenWidth - 1);
  if (p.screenHeight > 0) p.y = std::clamp(p.y, 0, p.screenHeight - 1);
}

void ResetPointerLimits(int width, int height) {
  PointerState& p = platform.pointer;
  p.screenWidth = width;
  p.screenHeight = height;
  p.limitX1 = p.limitY1 = 0;
  p.limitX2 = width - 1;
  p.limitY2 = height - 1;
  ClampPointerToLimits();
}

KeyCode BiosReadKey() { return ActiveBackend().readKey(); }
bool BiosKeyWaiting() { return ActiveBackend().keyWaiting(); }
uint8_t BiosShiftState() { return ActiveBackend().shiftState(); }

bool MouseDetect() { return ActiveBackend().mouseDetect(); }

void MouseShowPointer() {
  platform.pointer.shown = true;
  // Showing or hiding the pointer counts as a framebuffer change, so that the backend presents it.
  FramebufferChanged();
}

void MouseHidePointer() {
  platform.pointer.shown = false;
  FramebufferChanged();
}

void MousePointerColour(uint8_t colour) { platform.pointer.colour = colour; }

// The backend writes its position into the shared state first; clamping before the copy keeps the
// caller from seeing one outside the limits.
void MousePoll(int* x, int* y, int* buttons) {
  ActiveBackend().pollMouse();
  ClampPointerToLimits();
  *x = platform.pointer.x;
  *y = platform.pointer.y;
  *buttons = platform.pointer.buttons;
}

void MouseWarp(int x, int y) {
  platform.pointer.x = x;
  platform.pointer.y = y;
  // Must come before warpPointer, which takes the clamped position from the shared state.
  ClampPointerToLimits();
  ActiveBackend().warpPointer();
  FramebufferChanged();
}

int MouseButtonsLastPolled() { return platform.pointer.buttons; }

int MouseWheelStep() {
  int& wheel = platform.pointer.wheel;
  int step = wheel > 0 ? 1 : wheel < 0 ? -1 : 0;
  wheel -= step;
  return step;
}

void MouseRelativeMode(bool on) {
  PointerState& p = platform.pointer;
  if (p.relative == on) return;
  p.relative = on;
  p.motionX = p.motionY = 0;
  ActiveBackend().relativeMouse(on);
}

void MouseTakeMotion(int* dx, int* dy) {
  PointerState& p = platform.pointer;
  *dx = p.motionX;
  *dy = p.motionY;
  p.motionX = p.motionY = 0;
}

bool BiosKeyHeld(uint8_t scan) { return ActiveBackend().keyHeld(scan); }

// The corners may come in any order; sorting them gives std::clamp the ordered bounds it requires.
void MouseSetLimits(int x1, int y1, int x2, int y2) {
  PointerState& p = platform.pointer;
  p.limitX1 = std::min(x1, x2);
  p.limitX2 = std::max(x1, x2);
  p.limitY1 = std::min(y1, y2);
  p.limitY2 = std::max(y1, y2);
  ClampPointerToLimits();
}

void SoundTone(int frequency, int milliseconds) {
  if (milliseconds > 0) LoadedBackend().tone(frequency, milliseconds);
}
void SoundNoteErrorBeep() { ActiveBackend().noteErrorBeep(); }
void DelayMs(int milliseconds) {
  if (milliseconds > 0) ActiveBackend().delay(milliseconds);
}
void IdleWait() { ActiveBackend().idle(); }

long FreeMemoryBytes() {
  // MemAvailable counts what can be had without swapping; older kernels lack it.
  if (FILE* info = fopen("/proc/meminfo", "r")) {
    char line[256];
    // Stays -1 unless the line is found, which leads to the sysinfo fallback below.
    long kilobytes = -1;
    while (fgets(line, sizeof line, info) != nullptr) {
      if (sscanf(line, "MemAvailable: %ld kB", &kilobytes) == 1) break;
    }
    fclose(info);
    if (kilobytes >= 0) return kilobytes * 1024;
  }
  struct sysinfo system;
  // freeram is counted in units of mem_unit bytes, hence the product.
  if (sysinfo(&system) == 0) return long(system.freeram) * long(system.mem_unit);
  return 0;
}

bool ConsoleIsInteractive() { return isatty(0) && isatty(1); }

bool ConsoleShowsProgress() { return isatty(1); }

int ConsoleReadKey() {
  // Brings out a prompt that has no newline yet before the wait begins.
  fflush(stdout);
  struct termios saved;
  // Input that is not a terminal has no modes to change and is read through stdio.
  if (!isatty(0) || tcgetattr(0, &saved) != 0) {
    int c = getchar();
    return c == EOF ? -1 : c;
  }
  struct termios raw = saved;
  // Without ICANON a key arrives without Enter, and without ECHO it is not printed; VMIN 1 and
  // VTIME 0 make the read wait for one byte.
  raw.c_lflag &= ~(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(0, TCSANOW, &raw);
  unsigned char c = 0;
  ssize_t got = read(0, &c, 1);
  // Restored before the result is looked at, so a failed read also leaves the terminal as it was.
  tcsetattr(0, TCSANOW, &saved);
  return got == 1 ? c : -1;
}
