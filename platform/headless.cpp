// The headless backend: the screen stays in memory, keys and the mouse come from the input
// script (VORN_INPUT), tones are recorded (VORN_TONES) and time passes at once.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/script.h"

namespace {

// Polls on an empty queue before the script counts as ended.
constexpr int kEmptyPollLimit = 1000;
// Polls in a row that leave a mouse item unread before the script counts as stuck.
constexpr int kStalledPollLimit = 1000;
// The longest pause a sleep item makes (milliseconds).
constexpr long kLongestSleepMs = 60000;

struct HeadlessState {
  std::deque<ScriptItem> queue;
  uint8_t held = 0;         // modifiers from hold/release
  uint8_t lastKeyBits = 0;  // modifiers of the key read last
  int beepsSinceCheck = 0;
  int beepsSinceLoad = 0;
  int emptyPolls = 0;
  int stalledPolls = 0;
  bool inStop = false;
};

HeadlessState headless;

void LoadItems(std::vector<ScriptItem> items) {
  headless.queue.assign(items.begin(), items.end());
  headless.held = 0;
  headless.lastKeyBits = 0;
  headless.beepsSinceCheck = 0;
  headless.beepsSinceLoad = 0;
  headless.emptyPolls = 0;
  headless.stalledPolls = 0;
  PointerState& pointer = Pointer();
  pointer.x = pointer.y = 0;
  pointer.buttons = 0;
  pointer.wheel = 0;
}

void LoadText(const std::string& text) {
  std::vector<ScriptItem> items;
  std::string error;
  if (!ParseInputScript(text, &items, &error)) PlatformFailure("%s", error.c_str());
  LoadItems(std::move(items));
}

bool IsMouseItem(const ScriptItem& item) {
  return item.kind == ScriptItemKind::Mouse || item.kind == ScriptItemKind::Press ||
         item.kind == ScriptItemKind::Unpress || item.kind == ScriptItemKind::Wheel;
}

void ApplyMouseItem(const ScriptItem& item) {
  PointerState& pointer = Pointer();
  if (item.kind == ScriptItemKind::Mouse) {
    const int fromX = pointer.x, fromY = pointer.y;
    pointer.x = item.x;
    pointer.y = item.y;
    ClampPointerToLimits();
    // In relative mode a move is motion by as much, and the pointer stays where it went.
    if (pointer.relative) {
      pointer.motionX += pointer.x - fromX;
      pointer.motionY += pointer.y - fromY;
    }
  } else if (item.kind == ScriptItemKind::Press) {
    pointer.buttons |= item.bits;
  } else if (item.kind == ScriptItemKind::Wheel) {
    pointer.wheel += int(item.count);
  } else {
    pointer.buttons &= ~item.bits;
  }
}

// Carries out the items that act as soon as they reach the head of the queue.
void RunImmediateItems() {
  while (!headless.queue.empty()) {
    ScriptItem item = headless.queue.front();
    switch (item.kind) {
      case ScriptItemKind::Hold:
        headless.held |= item.bits;
        break;
      case ScriptItemKind::Release:
        headless.held &= ~item.bits;
        break;
      case ScriptItemKind::Shot:
        headless.queue.pop_front();
        if (!GfxWritePng(item.file))
          PlatformFailure("input script line %d: cannot write the screen to \"%s\"", item.line,
                          item.file.c_str());
        continue;
      case ScriptItemKind::ExpectBeep:
        headless.queue.pop_front();
        if (headless.beepsSinceCheck != item.count)
          PlatformFailure("input script line %d: expected %ld beeps, heard %d", item.line,
                          item.count, headless.beepsSinceCheck);
        headless.beepsSinceCheck = 0;
        continue;
      case ScriptItemKind::Sleep: {
        // Real time, for a child process of the program (a game) to get on meanwhile.
        headless.queue.pop_front();
        long milliseconds = std::min(item.count, kLongestSleepMs);
        struct timespec pause = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
        nanosleep(&pause, nullptr);
        continue;
      }
      case ScriptItemKind::Idle:
        if (item.count > 0) return;
        break;
      default:
        return;
    }
    headless.queue.pop_front();
  }
}

// One poll or key test that found nothing new.
void NothingNew() {
  if (headless.queue.empty()) {
    if (++headless.emptyPolls > kEmptyPollLimit) PlatformFailure("input script ended");
    return;
  }
  if (IsMouseItem(headless.queue.front()) && ++headless.stalledPolls > kStalledPollLimit)
    PlatformFailure("input script line %d: the program does not read the mouse here",
                    headless.queue.front().line);
}

// Takes one poll from an idle item at the head; true if there was one.
bool TakeIdlePoll() {
  if (headless.queue.empty() || headless.queue.front().kind != ScriptItemKind::Idle) return false;
  if (--headless.queue.front().count <= 0) headless.queue.pop_front();
  headless.stalledPolls = 0;
  return true;
}

bool Start(std::string*) {
  const char* input = getenv("VORN_INPUT");
  if (input == nullptr || *input == '\0') {
    LoadItems({});
    return true;
  }
  FILE* file = fopen(input, "rb");
  if (file == nullptr) PlatformFailure("cannot open the input script \"%s\"", input);
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  fclose(file);
  LoadText(text);
  return true;
}

// Checks and shots left at the end of the script still run when the program stops.
void Stop() {
  if (headless.inStop) return;
  struct StopGuard {
    StopGuard() { headless.inStop = true; }
    ~StopGuard() { headless.inStop = false; }
  } guard;
  RunImmediateItems();
}

bool OpenScreen(int, int, std::string*) { return true; }
void CloseScreen() {}

bool KeyWaiting() {
  RunImmediateItems();
  if (TakeIdlePoll()) return false;
  if (!headless.queue.empty() && headless.queue.front().kind == ScriptItemKind::Key) return true;
  NothingNew();
  return false;
}

KeyCode ReadKey() {
  // While the program waits, idle polls pass and the mouse moves as the script says.
  for (;;) {
    RunImmediateItems();
    if (headless.queue.empty()) PlatformFailure("input script ended");
    ScriptItem item = headless.queue.front();
    headless.queue.pop_front();
    headless.stalledPolls = 0;
    if (item.kind == ScriptItemKind::Key) {
      headless.lastKeyBits = item.bits;
      headless.emptyPolls = 0;
      return item.key;
    }
    if (IsMouseItem(item)) ApplyMouseItem(item);
  }
}

uint8_t ShiftState() {
  RunImmediateItems();
  return headless.held | headless.lastKeyBits;
}

bool HasMouse() {
  const char* noMouse = getenv("VORN_NOMOUSE");
  return noMouse == nullptr || *noMouse == '\0' || std::string(noMouse) == "0";
}

void PollPointer() {
  RunImmediateItems();
  if (TakeIdlePoll()) return;
  if (!headless.queue.empty() && IsMouseItem(headless.queue.front())) {
    ApplyMouseItem(headless.queue.front());
    headless.queue.pop_front();
    headless.stalledPolls = 0;
    return;
  }
  NothingNew();
}

void Warp() {}

void Tone(int frequency, int milliseconds) {
  const char* tones = getenv("VORN_TONES");
  if (tones == nullptr || *tones == '\0') return;
  if (FILE* file = fopen(tones, "a")) {
    fprintf(file, "%d %d\n", frequency, milliseconds);
    fclose(file);
  }
}

void Delay(int) {}
void Idle() {}

void NoteErrorBeep() {
  ++headless.beepsSinceCheck;
  ++headless.beepsSinceLoad;
}

// The window-sized mode takes its size from VORN_SIZE=WxH (default 640x480): the script
// plays a window of that size.
void WindowPixels(int* width, int* height) {
  *width = 640;
  *height = 480;
  const char* size = getenv("VORN_SIZE");
  if (size == nullptr || *size == '\0') return;
  int w = 0, h = 0, used = 0;
  if (sscanf(size, "%dx%d%n", &w, &h, &used) != 2 || size[used] != '\0' || w < 1 || h < 1)
    PlatformFailure("VORN_SIZE must be WIDTHxHEIGHT in pixels, as 1280x720, not \"%s\"", size);
  *width = w;
  *height = h;
}

void FollowWindow(int, int, int) {}
bool TakeResize() { return false; }
int DisplayScale() { return 1; }
void RelativeMouse(bool) {}
bool KeyHeld(uint8_t) { return false; }

}  // namespace

const Backend kHeadlessBackend = {
    "headless",    Start,        Stop,          nullptr,       OpenScreen,  CloseScreen, ReadKey,
    KeyWaiting,    ShiftState,   HasMouse,      PollPointer, Warp,        Tone,
    Delay,         Idle,         NoteErrorBeep, WindowPixels, FollowWindow, TakeResize,
    DisplayScale,  RelativeMouse, KeyHeld,
};

void HeadlessLoadScript(const std::string& script) {
  PreferHeadlessBackend();
  LoadText(script);
}

int HeadlessBeepCount() { return headless.beepsSinceLoad; }
