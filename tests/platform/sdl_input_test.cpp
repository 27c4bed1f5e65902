// The SDL2 backend's input for real, under a virtual X server: a press and its release that
// arrive between two polls are both seen, the wheel's steps come one at a time, a held Esc
// gives one key, and clicks made while the program waited for a key are not replayed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/peers.h"
#include "tests/support/testsupport.h"

namespace {

constexpr const char* kChildVariable = "VORN_SDL_INPUT_CHILD";
constexpr int kPollLimit = 3000;

// The child's findings, one line each, checked by the test.
std::string report;

void Note(const std::string& line) { report += line + "\n"; }

// Polls until the buttons change; the change, with where it happened, or "none".
std::string NextButtonChange(int* buttons) {
  int x = 0, y = 0, now = *buttons;
  for (int poll = 0; poll < kPollLimit; ++poll) {
    MousePoll(&x, &y, &now);
    if (now != *buttons) {
      *buttons = now;
      return std::to_string(now) + " at " + std::to_string(x) + "," + std::to_string(y);
    }
    IdleWait();
  }
  return "none";
}

// Polls until the wheel gives a step, then takes the steps that follow at once.
std::string WheelSteps() {
  int x = 0, y = 0, buttons = 0;
  std::string steps;
  for (int poll = 0; poll < kPollLimit && steps.empty(); ++poll) {
    MousePoll(&x, &y, &buttons);
    for (int step = MouseWheelStep(); step != 0; step = MouseWheelStep()) steps += std::to_string(step) + " ";
    IdleWait();
  }
  return steps;
}

// The child's work in the window: the test keys (Click:100,120 Wheel:3 Wheel:-1 Repeat:Esc a
// Click:30,40 b) answered in order.
int ReadInputInWindow() {
  PlatformStart();
  if (strcmp(PlatformBackendName(), "sdl") != 0) return 1;
  if (GfxSetMode(640, 480, 256) != 0) return 1;
  MouseShowPointer();
  int buttons = 0;
  Note("press " + NextButtonChange(&buttons));
  int x = 0, y = 0;
  MousePoll(&x, &y, &buttons);
  Note("next poll " + std::to_string(buttons));
  Note("wheel " + WheelSteps());
  Note("wheel " + WheelSteps());
  Note("key " + std::to_string(BiosReadKey()));
  Note("key " + std::to_string(BiosReadKey()));
  // The click comes while the program waits for the key.
  Note("key " + std::to_string(BiosReadKey()));
  MousePoll(&x, &y, &buttons);
  Note("after the wait " + std::to_string(buttons) + " at " + std::to_string(x) + "," + std::to_string(y));
  WriteFileText("report.txt", report);
  GfxTextMode();
  PlatformStop();
  return 0;
}

// Started again by the test below with kChildVariable set, this program reads the input before
// any test runs and ends.
struct SdlInputChild : testing::Environment {
  void SetUp() override {
    if (getenv(kChildVariable) == nullptr) return;
    int code = ReadInputInWindow();
    fflush(stdout);
    fflush(stderr);
    _exit(code);
  }
};
testing::Environment* const kSdlInputChild = testing::AddGlobalTestEnvironment(new SdlInputChild);

TEST(SdlInput, EveryClickWheelStepAndKeyPressCountsOnce) {
  if (access(kXvfbRun, X_OK) != 0) GTEST_SKIP() << MissingPackage("xvfb-run is not installed (Debian package xvfb)");
  TempFolder folder;
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  RunResult run = RunProgram(
      "/usr/bin/timeout",
      {"120", kXvfbRun, "-a", "-s", "-screen 0 1280x1024x24", self, "--gtest_filter=SdlInput.*"}, "",
      folder.path,
      {"VORN_BACKEND=sdl", std::string(kChildVariable) + "=1",
       "VORN_SDL_TEST_KEYS=Click:100,120 Wheel:3 Wheel:-1 Repeat:Esc a Click:30,40 b",
       "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  if (run.output.find("unknown backend") != std::string::npos) GTEST_SKIP() << "built without SDL2";
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(ReadFileText("report.txt"),
            "press 1 at 100,120\n"
            "next poll 0\n"
            "wheel 1 1 1 \n"
            "wheel -1 \n"
            "key " + std::to_string(0x011b) + "\n"
            "key " + std::to_string(0x1e61) + "\n"
            "key " + std::to_string(0x3062) + "\n"
            "after the wait 0 at 30,40\n");
}

}  // namespace
