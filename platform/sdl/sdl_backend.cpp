// The SDL2 backend: a window titled VORN showing the framebuffer scaled by a whole factor
// (palette -> ARGB -> streaming texture, with VORN's XOR pointer composed on top), real
// keys as BIOS codes, the mouse with its wheel, and tones as a square wave. SDL2 is loaded
// when the first screen opens (or the first tone sounds), not before the shell's prompt.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/keys.h"
#include "platform/sdl/sdl_library.h"

namespace {

// Presenting more often than this is wasted work, in milliseconds (about 60 a second).
constexpr uint32_t kFrameMs = 16;
// How long a waiting loop sleeps in the event queue before looking again, in milliseconds.
constexpr int kWaitSliceMs = 10;
constexpr int kAudioRate = 44100;
constexpr int16_t kToneAmplitude = 6000;
// Button changes kept for the polls; past this many the oldest go (each one holds the whole
// state, so the later ones stay right).
constexpr size_t kButtonChangeLimit = 64;

// VORN's pointer, hot spot at the top left; drawn in XOR with its colour.
const char* const kPointerShape[] = {
    "X..........", "XX.........", "XXX........", "XXXX.......", "XXXXX......", "XXXXXX.....",
    "XXXXXXX....", "XXXXXXXX...", "XXXXXXXXX..", "XXXXXX.....", "XX.XXX.....", "X...XXX....",
    "....XXX....", ".....XXX...", ".....XXX...", "......X....",
};

// Keys that are not found from their character.
struct ScancodeKey {
  SDL_Scancode scancode;
  const char* name;
};
const ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_RETURN, "Enter"},    {SDL_SCANCODE_KP_ENTER, "Enter"},
    {SDL_SCANCODE_ESCAPE, "Esc"},      {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_TAB, "Tab"},         {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_UP, "Up"},           {SDL_SCANCODE_DOWN, "Down"},
    {SDL_SCANCODE_LEFT, "Left"},       {SDL_SCANCODE_RIGHT, "Right"},
    {SDL_SCANCODE_HOME, "Home"},       {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_PAGEUP, "PgUp"},     {SDL_SCANCODE_PAGEDOWN, "PgDn"},
    {SDL_SCANCODE_INSERT, "Ins"},      {SDL_SCANCODE_DELETE, "Del"},
    {SDL_SCANCODE_F1, "F1"},           {SDL_SCANCODE_F2, "F2"},
    {SDL_SCANCODE_F3, "F3"},           {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"},           {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"},           {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"},           {SDL_SCANCODE_F10, "F10"},
    {SDL_SCANCODE_F11, "F11"},         {SDL_SCANCODE_F12, "F12"},
};
// The keypad without Num Lock works as the cursor block; with it, as digits.
struct KeypadKey {
  SDL_Scancode scancode;
  const char* cursorKey;
  char digit;
};
const KeypadKey kKeypadKeys[] = {
    {SDL_SCANCODE_KP_8, "Up", '8'},    {SDL_SCANCODE_KP_2, "Down", '2'},
    {SDL_SCANCODE_KP_4, "Left", '4'},  {SDL_SCANCODE_KP_6, "Right", '6'},
    {SDL_SCANCODE_KP_7, "Home", '7'},  {SDL_SCANCODE_KP_1, "End", '1'},
    {SDL_SCANCODE_KP_9, "PgUp", '9'},  {SDL_SCANCODE_KP_3, "PgDn", '3'},
    {SDL_SCANCODE_KP_0, "Ins", '0'},   {SDL_SCANCODE_KP_PERIOD, "Del", '.'},
    {SDL_SCANCODE_KP_5, nullptr, '5'},
};

// One change of the mouse buttons, with the pointer where it happened.
struct ButtonChange {
  int x = 0, y = 0;
  int buttons = 0;
};

struct SdlState {
  bool videoReady = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0, textureHeight = 0;
  bool shown = false;
  std::deque<KeyCode> keys;
  // Button changes not yet seen by a poll, so that a press and its release that arrive
  // between two polls are both seen, one poll each; the pointer and the buttons as the
  // events left them.
  std::deque<ButtonChange> buttonChanges;
  ButtonChange latest;
  // What the window shows now, so that an unchanged picture is not presented again.
  uint32_t presentedChange = 0;
  int presentedX = -1, presentedY = -1;
  bool presentedPointer = false;
  bool mustPresent = true;
  uint32_t lastPresentTicks = 0;
  int presents = 0;
  // The window-sized mode: device pixels per screen pixel (0 for the fixed sizes), the
  // smallest screen, and whether the window's size changed since the program last looked.
  int followScale = 0;
  int minWidth = 0, minHeight = 0;
  bool resized = false;
  bool audioTried = false;
  SDL_AudioDeviceID audio = 0;
  // Test hooks: keys pushed as SDL events, and the presented picture written out.
  std::vector<std::string> testKeys;
  size_t nextTestKey = 0;
  bool awaitingResize = false;  // a test resize the program has not taken yet
  uint32_t testKeyTicks = 0;    // a test key waits until SDL's ticks pass this (0: none)
  bool held[256] = {};          // keys down, by BIOS scan code
};

SdlState sdl;

uint8_t BitsOfMods(uint16_t mods) {
  uint8_t bits = 0;
  if (mods & KMOD_RSHIFT) bits |= kRightShiftBit;
  if (mods & KMOD_LSHIFT) bits |= kLeftShiftBit;
  if (mods & KMOD_CTRL) bits |= kCtrlBit;
  if (mods & KMOD_ALT) bits |= kAltBit;
  if (mods & KMOD_SCROLL) bits |= kScrollLockBit;
  return bits;
}

// The BIOS code of a key event, or 0 for keys that give none (modifiers alone).
KeyCode MapKey(const SDL_Keysym& keysym) {
  uint8_t bits = BitsOfMods(keysym.mod);
  for (const auto& key : kScancodeKeys) {
    if (key.scancode == keysym.scancode) return KeyCodeWith(*FindKeyByName(key.name), bits);
  }
  for (const auto& key : kKeypadKeys) {
    if (key.scancode != keysym.scancode) continue;
    if ((keysym.mod & KMOD_NUM) || key.cursorKey == nullptr) {
      bool shifted = false;
      return FindKeyByChar(key.digit, &shifted)->plain;
    }
    return KeyCodeWith(*FindKeyByName(key.cursorKey), bits);
  }
  SDL_Keycode sym = keysym.sym;
  if (keysym.scancode == SDL_SCANCODE_KP_PLUS) sym = '+';
  if (keysym.scancode == SDL_SCANCODE_KP_MINUS) sym = '-';
  if (keysym.scancode == SDL_SCANCODE_KP_MULTIPLY) sym = '*';
  if (keysym.scancode == SDL_SCANCODE_KP_DIVIDE) sym = '/';
  if (sym < 0x20 || sym > 0x7e) return 0;
  bool shifted = false;
  const KeyRecord* key = FindKeyByChar(char(sym), &shifted);
  if (key == nullptr) return 0;
  if (shifted) bits |= kLeftShiftBit;
  return KeyCodeWith(*key, bits);
}

void DestroyScreen() {
  if (sdl.texture != nullptr) Sdl().DestroyTexture(sdl.texture);
  if (sdl.renderer != nullptr) Sdl().DestroyRenderer(sdl.renderer);
  if (sdl.window != nullptr) Sdl().DestroyWindow(sdl.window);
  sdl.texture = nullptr;
  sdl.renderer = nullptr;
  sdl.window = nullptr;
  sdl.textureWidth = sdl.textureHeight = 0;
  sdl.shown = false;
}

// Writes what the window shows as a PPM picture (test hook VORN_SDL_TEST_SHOT).
void WriteTestShot(const char* path) {
  int width = 0, height = 0;
  if (Sdl().GetRendererOutputSize(sdl.renderer, &width, &height) != 0) return;
  std::vector<uint32_t> pixels(size_t(width) * height);
  if (Sdl().RenderReadPixels(sdl.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                           width * 4) != 0)
    return;
  std::string temporary = std::string(path) + ".part";
  FILE* file = fopen(temporary.c_str(), "wb");
  if (file == nullptr) return;
  fprintf(file, "P6\n%d %d\n255\n", width, height);
  for (uint32_t pixel : pixels) {
    unsigned char rgb[3] = {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)};
    fwrite(rgb, 1, 3, file);
  }
  fclose(file);
  rename(temporary.c_str(), path);
}

// Shows the framebuffer with the pointer on top, unless nothing changed or the last
// frame is too recent.
void Present() {
  if (!sdl.shown || sdl.texture == nullptr || GfxPixels() == nullptr) return;
  const PointerState& pointer = Pointer();
  uint32_t now = Sdl().GetTicks();
  bool changed = sdl.mustPresent || FramebufferChangeCount() != sdl.presentedChange ||
                 pointer.shown != sdl.presentedPointer ||
                 (pointer.shown && (pointer.x != sdl.presentedX || pointer.y != sdl.presentedY));
  if (!changed || now - sdl.lastPresentTicks < kFrameMs) return;

  int width = sdl.textureWidth, height = sdl.textureHeight;
  const uint8_t* palette = GfxPalette();
  uint32_t argb[256];
  for (int i = 0; i < 256; ++i)
    argb[i] = 0xff000000u | uint32_t(palette[i * 3]) << 16 | uint32_t(palette[i * 3 + 1]) << 8 |
              palette[i * 3 + 2];
  void* target = nullptr;
  int pitch = 0;
  if (Sdl().LockTexture(sdl.texture, nullptr, &target, &pitch) != 0) return;
  const uint8_t* pixels = GfxPixels();
  for (int y = 0; y < height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + size_t(y) * pitch);
    const uint8_t* source = pixels + size_t(y) * width;
    for (int x = 0; x < width; ++x) row[x] = argb[source[x]];
  }
  if (pointer.shown) {
    // XOR with the pointer colour on the indexes, so colour 0 would be transparent.
    for (int py = 0; py < int(sizeof kPointerShape / sizeof kPointerShape[0]); ++py) {
      int y = pointer.y + py;
      if (y < 0 || y >= height) continue;
      uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + size_t(y) * pitch);
      for (int px = 0; kPointerShape[py][px] != '\0'; ++px) {
        int x = pointer.x + px;
        if (kPointerShape[py][px] != 'X' || x < 0 || x >= width) continue;
        row[x] = argb[uint8_t(pixels[size_t(y) * width + x] ^ pointer.colour)];
      }
    }
  }
  Sdl().UnlockTexture(sdl.texture);
  Sdl().SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
  Sdl().RenderClear(sdl.renderer);
  Sdl().RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
  if (const char* shot = getenv("VORN_SDL_TEST_SHOT")) WriteTestShot(shot);
  Sdl().RenderPresent(sdl.renderer);
  sdl.presentedChange = FramebufferChangeCount();
  sdl.presentedPointer = pointer.shown;
  sdl.presentedX = pointer.x;
  sdl.presentedY = pointer.y;
  sdl.mustPresent = false;
  sdl.lastPresentTicks = now;
  ++sdl.presents;
}

// Window coordinates of screen pixel (x, y), as the window system gives them.
void WindowPointOf(int x, int y, int* windowX, int* windowY) {
  Sdl().RenderLogicalToWindow(sdl.renderer, float(x), float(y), windowX, windowY);
}

// The left button pressed and released at screen pixel (x, y), both in the queue at once.
void PushClick(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.windowID = Sdl().GetWindowID(sdl.window);
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = SDL_PRESSED;
  event.button.clicks = 1;
  WindowPointOf(x, y, &event.button.x, &event.button.y);
  Sdl().PushEvent(&event);  // the renderer turns the point into screen pixels in place
  event.type = SDL_MOUSEBUTTONUP;
  event.button.state = SDL_RELEASED;
  WindowPointOf(x, y, &event.button.x, &event.button.y);
  Sdl().PushEvent(&event);
}

// Test hook VORN_SDL_TEST_KEYS: once the window shows everything the program drew and the
// program took the last key, button change and wheel step, the next listed key goes into
// SDL's own event queue. Besides key names:
// "Close" closes the window, "Mouse:X,Y" moves the pointer, "Click:X,Y" presses and releases
// the left button there at once, "Wheel:N" turns the wheel N steps (negative: towards the
// user), "Size:W,H" resizes the window, "Repeat:K" holds key K down long enough for one
// repeat of it, and "Wait:MS" lets MS milliseconds pass before the next (for a program VORN
// started meanwhile).
void InjectTestKey() {
  bool pictureShown = sdl.presents > 0 && !sdl.mustPresent &&
                      FramebufferChangeCount() == sdl.presentedChange;
  bool inputTaken = sdl.keys.empty() && sdl.buttonChanges.empty() && Pointer().wheel == 0;
  if (sdl.nextTestKey >= sdl.testKeys.size() || !sdl.shown || !inputTaken || !pictureShown ||
      sdl.awaitingResize)
    return;
  if (sdl.testKeyTicks != 0) {
    if (int32_t(Sdl().GetTicks() - sdl.testKeyTicks) < 0) return;
    sdl.testKeyTicks = 0;
  }
  const std::string& name = sdl.testKeys[sdl.nextTestKey++];
  SDL_Event event{};
  int mouseX = 0, mouseY = 0;
  int waitMs = 0;
  if (sscanf(name.c_str(), "Wait:%d", &waitMs) == 1) {
    sdl.testKeyTicks = Sdl().GetTicks() + uint32_t(std::max(waitMs, 1));
    return;
  }
  if (sscanf(name.c_str(), "Size:%d,%d", &mouseX, &mouseY) == 2) {
    // The window resized to X x Y device pixels, as a user dragging its edge would; the next
    // key waits until the program took the new size.
    Sdl().SetWindowSize(sdl.window, mouseX, mouseY);
    sdl.awaitingResize = sdl.followScale > 0;
    return;
  }
  if (sscanf(name.c_str(), "Mouse:%d,%d", &mouseX, &mouseY) == 2) {
    // A pointer motion to screen pixel (X, Y), given in window coordinates as the window
    // system would; the renderer maps it back.
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = Sdl().GetWindowID(sdl.window);
    WindowPointOf(mouseX, mouseY, &event.motion.x, &event.motion.y);
    Sdl().PushEvent(&event);
    return;
  }
  if (sscanf(name.c_str(), "Click:%d,%d", &mouseX, &mouseY) == 2) {
    PushClick(mouseX, mouseY);
    return;
  }
  int steps = 0;
  if (sscanf(name.c_str(), "Wheel:%d", &steps) == 1) {
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = Sdl().GetWindowID(sdl.window);
    event.wheel.y = steps;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Sdl().PushEvent(&event);
    return;
  }
  if (name == "Close") {
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = Sdl().GetWindowID(sdl.window);
    Sdl().PushEvent(&event);
    return;
  }
  bool repeated = name.rfind("Repeat:", 0) == 0;
  std::string keyName = repeated ? name.substr(7) : name;
  KeyCode code = 0;
  uint8_t bits = 0;
  if (!ParseKeyName(keyName, &code, &bits)) {
    fprintf(stderr, "VORN_SDL_TEST_KEYS: unknown key \"%s\"\n", name.c_str());
    return;
  }
  size_t plus = keyName.rfind('+');
  std::string base =
      plus == std::string::npos || plus + 1 == keyName.size() ? keyName : keyName.substr(plus + 1);
  SDL_Keysym keysym{};
  keysym.scancode = SDL_SCANCODE_UNKNOWN;
  for (const auto& key : kScancodeKeys) {
    if (FindKeyByName(base) == FindKeyByName(key.name) && base.size() > 1) keysym.scancode = key.scancode;
  }
  if (keysym.scancode == SDL_SCANCODE_UNKNOWN) {
    bool shifted = false;
    const KeyRecord* key = FindKeyByChar(base[0], &shifted);
    keysym.sym = key != nullptr ? SDL_Keycode(key->plain & 0xff) : SDL_Keycode(base[0]);
    keysym.scancode = Sdl().GetScancodeFromKey(keysym.sym);
  } else {
    keysym.sym = Sdl().GetKeyFromScancode(keysym.scancode);
  }
  if (bits & kLeftShiftBit) keysym.mod |= KMOD_LSHIFT;
  if (bits & kRightShiftBit) keysym.mod |= KMOD_RSHIFT;
  if (bits & kCtrlBit) keysym.mod |= KMOD_LCTRL;
  if (bits & kAltBit) keysym.mod |= KMOD_LALT;
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.windowID = Sdl().GetWindowID(sdl.window);
  event.key.keysym = keysym;
  Sdl().PushEvent(&event);
  if (repeated) {
    event.key.repeat = 1;
    Sdl().PushEvent(&event);
    event.key.repeat = 0;
  }
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  Sdl().PushEvent(&event);
}

// Keys that close or confirm a box: held down, their repeats would reach whatever the box
// returns to (an Esc that closed a dialog would ask the editor to quit), so one press is one key.
bool RepeatIgnored(const SDL_Keysym& keysym) {
  return keysym.scancode == SDL_SCANCODE_ESCAPE || keysym.scancode == SDL_SCANCODE_RETURN ||
         keysym.scancode == SDL_SCANCODE_KP_ENTER;
}

// The pointer follows the latest motion while no button change waits for a poll.
void FollowLatestPointer() {
  if (!sdl.buttonChanges.empty()) return;
  PointerState& pointer = Pointer();
  pointer.x = sdl.latest.x;
  pointer.y = sdl.latest.y;
  ClampPointerToLimits();
}

void PumpEvents() {
  if (!sdl.videoReady) return;
  InjectTestKey();
  SDL_Event event;
  PointerState& pointer = Pointer();
  while (Sdl().PollEvent(&event)) {
    switch (event.type) {
      case SDL_KEYDOWN:
        if (KeyCode code = MapKey(event.key.keysym)) sdl.held[code >> 8] = true;
        if (event.key.repeat != 0 && RepeatIgnored(event.key.keysym)) break;
        if (KeyCode code = MapKey(event.key.keysym)) sdl.keys.push_back(code);
        break;
      case SDL_KEYUP:
        if (KeyCode code = MapKey(event.key.keysym)) sdl.held[code >> 8] = false;
        break;
      case SDL_MOUSEMOTION:
        if (pointer.relative) {
          pointer.motionX += event.motion.xrel;
          pointer.motionY += event.motion.yrel;
          break;
        }
        sdl.latest.x = event.motion.x;
        sdl.latest.y = event.motion.y;
        FollowLatestPointer();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int bit = event.button.button == SDL_BUTTON_LEFT    ? 1
                  : event.button.button == SDL_BUTTON_RIGHT ? 2
                  : event.button.button == SDL_BUTTON_MIDDLE ? 4
                                                             : 0;
        if (bit == 0) break;
        if (event.type == SDL_MOUSEBUTTONDOWN)
          sdl.latest.buttons |= bit;
        else
          sdl.latest.buttons &= ~bit;
        sdl.latest.x = event.button.x;
        sdl.latest.y = event.button.y;
        sdl.buttonChanges.push_back(sdl.latest);
        if (sdl.buttonChanges.size() > kButtonChangeLimit) sdl.buttonChanges.pop_front();
        break;
      }
      case SDL_MOUSEWHEEL: {
        int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        pointer.wheel = std::clamp(pointer.wheel + steps, -1000, 1000);
        break;
      }
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) sdl.keys.push_back(KEY_ESC);
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          sdl.mustPresent = true;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && sdl.followScale > 0)
          sdl.resized = true;
        // Keys let go while another window has the focus never report their release.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          std::fill(std::begin(sdl.held), std::end(sdl.held), false);
        break;
      case SDL_QUIT:
        sdl.keys.push_back(KEY_ESC);  // closing the window acts as Esc
        break;
      default:
        break;
    }
  }
}

bool Start(std::string*) {
  if (const char* keys = getenv("VORN_SDL_TEST_KEYS")) {
    std::istringstream words(keys);
    std::string word;
    while (words >> word) sdl.testKeys.push_back(word);
  }
  return true;
}

bool Load(std::string* reason) { return LoadSdlLibrary(reason); }

void Stop() {
  if (!SdlLibraryLoaded()) return;
  DestroyScreen();
  if (sdl.audio != 0) Sdl().CloseAudioDevice(sdl.audio);
  sdl.audio = 0;
  sdl.audioTried = false;
  if (sdl.videoReady || Sdl().WasInit(0) != 0) Sdl().Quit();
  sdl.videoReady = false;
}

// SDL falls back to drivers that show nothing when there is no display; a window there
// would wait for keys nobody can type. They count only when asked for by name.
bool RealDisplay() {
  const char* driver = Sdl().GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  std::string name = driver;
  if (name != "offscreen" && name != "dummy") return true;
  const char* wanted = getenv("SDL_VIDEODRIVER");
  return wanted != nullptr && name == wanted;
}

bool StartVideo(std::string* error) {
  if (sdl.videoReady) return true;
  Sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
  Sdl().SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C and kill work as usual
  if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = Sdl().GetError();
    return false;
  }
  if (!RealDisplay()) {
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    *error = "no display found (use VORN_BACKEND=headless to run without one)";
    return false;
  }
  sdl.videoReady = true;
  return true;
}

bool OpenScreen(int width, int height, std::string* error) {
  if (!StartVideo(error)) return false;
  // A new size while following the window: the window stays as it is, and so do the keys.
  bool following = sdl.followScale > 0;
  bool reopening = following && sdl.shown && sdl.window != nullptr;
  int scale = 1;
  SDL_Rect usable;
  if (following)
    scale = sdl.followScale;
  else if (Sdl().GetDisplayUsableBounds(0, &usable) == 0)
    scale = std::max(1, std::min(usable.w / width, usable.h / height));
  if (sdl.window == nullptr) {
    sdl.window = Sdl().CreateWindow("VORN", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width * scale, height * scale, SDL_WINDOW_RESIZABLE);
    if (sdl.window != nullptr) {
      sdl.renderer = Sdl().CreateRenderer(sdl.window, -1, 0);
      if (sdl.renderer == nullptr) sdl.renderer = Sdl().CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (sdl.window == nullptr || sdl.renderer == nullptr) {
      *error = Sdl().GetError();
      DestroyScreen();
      return false;
    }
  } else if (!following) {
    Sdl().SetWindowSize(sdl.window, width * scale, height * scale);
    Sdl().ShowWindow(sdl.window);
  } else if (!reopening) {
    Sdl().ShowWindow(sdl.window);
  }
  if (following)
    Sdl().SetWindowMinimumSize(sdl.window, sdl.minWidth * scale, sdl.minHeight * scale);
  else
    Sdl().SetWindowMinimumSize(sdl.window, 1, 1);
  Sdl().RenderSetLogicalSize(sdl.renderer, width, height);  // letterboxed when resized
  if (sdl.textureWidth != width || sdl.textureHeight != height) {
    if (sdl.texture != nullptr) Sdl().DestroyTexture(sdl.texture);
    sdl.texture = Sdl().CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, width, height);
    if (sdl.texture == nullptr) {
      *error = Sdl().GetError();
      DestroyScreen();
      return false;
    }
    sdl.textureWidth = width;
    sdl.textureHeight = height;
  }
  Sdl().ShowCursor(SDL_DISABLE);
  if (!reopening) Sdl().RaiseWindow(sdl.window);
  sdl.shown = true;
  sdl.mustPresent = true;
  if (!reopening) {
    sdl.keys.clear();
    sdl.buttonChanges.clear();
  }
  return true;
}

void WindowPixels(int* width, int* height) {
  *width = *height = 0;
  std::string error;
  if (sdl.window != nullptr && sdl.renderer != nullptr &&
      Sdl().GetRendererOutputSize(sdl.renderer, width, height) == 0)
    return;
  // No window yet: three quarters of the usable part of the display.
  SDL_Rect usable;
  if (StartVideo(&error) && Sdl().GetDisplayUsableBounds(0, &usable) == 0) {
    *width = usable.w * 3 / 4;
    *height = usable.h * 3 / 4;
  }
}

void FollowWindow(int scale, int minWidth, int minHeight) {
  sdl.followScale = scale;
  sdl.minWidth = minWidth;
  sdl.minHeight = minHeight;
  sdl.resized = false;
}

bool TakeResize() {
  PumpEvents();
  bool resized = sdl.resized;
  sdl.resized = false;
  if (resized) sdl.awaitingResize = false;
  return resized;
}

// 96 dpi is the usual density; from 144 dpi on the font needs two device pixels a pixel.
int DisplayScale() {
  std::string error;
  float diagonal = 0, horizontal = 0, vertical = 0;
  if (!StartVideo(&error) || Sdl().GetDisplayDPI(0, &diagonal, &horizontal, &vertical) != 0) return 1;
  if (horizontal < 144) return 1;
  return std::max(2, int(horizontal / 96 + 0.5f));
}

void CloseScreen() {
  if (sdl.window != nullptr) Sdl().HideWindow(sdl.window);
  sdl.shown = false;
  sdl.keys.clear();
}

// Clicks made while the program waited for a key were meant for no one: the next poll sees
// only the buttons as they are now.
void ForgetButtonChanges() {
  sdl.buttonChanges.clear();
  Pointer().buttons = sdl.latest.buttons;
  FollowLatestPointer();
}

KeyCode ReadKey() {
  if (!sdl.shown) return ConsoleBiosKey();
  for (bool waited = false;; waited = true) {
    PumpEvents();
    if (waited) ForgetButtonChanges();
    if (!sdl.keys.empty()) {
      KeyCode code = sdl.keys.front();
      sdl.keys.pop_front();
      return code;
    }
    Present();
    Sdl().WaitEventTimeout(nullptr, kWaitSliceMs);
  }
}

bool KeyWaiting() {
  if (!sdl.shown) return ConsoleKeyWaiting();
  PumpEvents();
  Present();
  return !sdl.keys.empty();
}

uint8_t ShiftState() {
  PumpEvents();
  return sdl.videoReady ? BitsOfMods(uint16_t(Sdl().GetModState())) : 0;
}

bool HasMouse() { return true; }

// Each poll takes the next button change, with the pointer where it happened; with none
// waiting the pointer is where the mouse is now.
void PollPointer() {
  PumpEvents();
  PointerState& pointer = Pointer();
  if (!sdl.buttonChanges.empty()) {
    const ButtonChange change = sdl.buttonChanges.front();
    sdl.buttonChanges.pop_front();
    pointer.x = change.x;
    pointer.y = change.y;
    pointer.buttons = change.buttons;
    ClampPointerToLimits();
  } else {
    FollowLatestPointer();
  }
  Present();
}

void Warp() {
  sdl.latest.x = Pointer().x;
  sdl.latest.y = Pointer().y;
  if (!sdl.shown) return;
  int x = 0, y = 0;
  WindowPointOf(Pointer().x, Pointer().y, &x, &y);
  Sdl().WarpMouseInWindow(sdl.window, x, y);
}

void Delay(int milliseconds) {
  if (!SdlLibraryLoaded()) {
    usleep(useconds_t(milliseconds) * 1000);
    return;
  }
  uint32_t end = Sdl().GetTicks() + uint32_t(milliseconds);
  for (;;) {
    PumpEvents();
    Present();
    int32_t left = int32_t(end - Sdl().GetTicks());
    if (left <= 0) return;
    Sdl().Delay(uint32_t(std::min(left, kWaitSliceMs)));
  }
}

// While it lives, the error output goes nowhere: the sound libraries list on it every
// device they looked for and did not find.
class QuietErrorOutput {
 public:
  QuietErrorOutput() {
    fflush(stderr);
    int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) return;
    saved_ = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0 && dup2(nowhere, 2) < 0) {
      close(saved_);
      saved_ = -1;
    }
    close(nowhere);
  }
  ~QuietErrorOutput() {
    if (saved_ < 0) return;
    fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
  }
  QuietErrorOutput(const QuietErrorOutput&) = delete;
  QuietErrorOutput& operator=(const QuietErrorOutput&) = delete;

 private:
  int saved_ = -1;
};

// Opens the sound device once; without one the tones are silent, and the debug log says so.
void OpenAudio() {
  sdl.audioTried = true;
  std::string problem;
  {
    QuietErrorOutput quiet;
    if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
      problem = Sdl().GetError();
    } else {
      SDL_AudioSpec wanted{};
      wanted.freq = kAudioRate;
      wanted.format = AUDIO_S16SYS;
      wanted.channels = 1;
      wanted.samples = 512;
      sdl.audio = Sdl().OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
      if (sdl.audio == 0) problem = Sdl().GetError();
    }
  }
  if (sdl.audio != 0) {
    Sdl().PauseAudioDevice(sdl.audio, 0);
    return;
  }
  PlatformLog("No sound device (%s): the tones are silent", problem.c_str());
}

void Tone(int frequency, int milliseconds) {
  if (!sdl.audioTried) OpenAudio();
  if (sdl.audio != 0 && frequency > 0) {
    std::vector<int16_t> samples(size_t(kAudioRate) * milliseconds / 1000);
    int half = std::max(1, kAudioRate / (2 * frequency));
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = (i / half) % 2 ? -kToneAmplitude : kToneAmplitude;
    Sdl().QueueAudio(sdl.audio, samples.data(), uint32_t(samples.size() * sizeof(int16_t)));
  }
  if (sdl.videoReady) {
    Delay(milliseconds);
  } else {
    Sdl().Delay(uint32_t(milliseconds));
  }
  if (sdl.audio != 0) Sdl().ClearQueuedAudio(sdl.audio);
}

void Idle() {
  if (!sdl.shown) {
    Delay(kWaitSliceMs);
    return;
  }
  Present();
  Sdl().WaitEventTimeout(nullptr, kWaitSliceMs);
}

void NoteErrorBeep() {}

void RelativeMouse(bool on) {
  if (!sdl.videoReady) return;
  Sdl().SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
  // Back from relative mode the pointer shows where VORN's pointer was left.
  if (!on) Warp();
}

bool KeyHeld(uint8_t scan) {
  PumpEvents();
  return sdl.held[scan];
}

}  // namespace

const Backend kSdlBackend = {
    "sdl",         Start,       Stop,          Load,          OpenScreen,  CloseScreen, ReadKey,
    KeyWaiting,    ShiftState,  HasMouse,      PollPointer, Warp,        Tone,
    Delay,         Idle,        NoteErrorBeep, WindowPixels, FollowWindow, TakeResize,
    DisplayScale,  RelativeMouse, KeyHeld,
};
