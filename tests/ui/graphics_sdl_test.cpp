// The SDL2 backend for real, under a virtual X server: a window opens, a menu is drawn,
// a key event goes through SDL's own event queue and chooses an entry, the window closes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "gamedef/gamedef.h"
#include "gamedef/settings.h"
#include "platform/platform.h"
#include "tests/support/testsupport.h"
#include "ui/graphics.h"
#include "ui/menus.h"
#include "tests/support/peers.h"
#include "ui/settings.h"

namespace {

constexpr int kFirstCell = 64;

constexpr const char* kChildVariable = "VORN_SDL_CHILD";

// A failed check of the child: said on the error output, and the child ends with 1.
bool ChildCheck(bool holds, const char* what) {
  if (!holds) fprintf(stderr, "child check failed: %s\n", what);
  return holds;
}

// The child's work inside the X server: a menu drawn in a real window, its choice and the
// key that closing the window gives written to files. Returns the exit code.
int DrawMenuInWindow() {
  PlatformStart();
  if (!ChildCheck(strcmp(PlatformBackendName(), "sdl") == 0, "the sdl backend runs")) return 1;
  ResetFrameSettings();
  ResetGameDefSettings();
  ResetUiSettings();
  ResetGameDef();
  for (int colour = 0; colour < kProgramColours; ++colour)
    gameDef.colorTable[colour] = int16_t(kFirstCell + colour);
  uiSettings.video = 2;
  EnterGraphicsMode();
  // Without PLAYPAL the palette is the standard one; make every cell tell its own index.
  for (int cell = 0; cell < 256; ++cell) GfxSetPaletteEntry(cell, uint8_t(cell), 0, 255);
  WipeScreen();
  StartMouse();
  if (!ChildCheck(screen.mousePresent, "a mouse is present")) return 1;
  WarpPointer(20, 400);
  PointerOn();
  int16_t choice = NumberedMenu(-1, -1, "Pick one", {"First", "Second", "Third"});
  WriteFileText("choice.txt", std::to_string(choice));
  KeyCode closed = BiosReadKey();
  WriteFileText("closed.txt", std::to_string(closed));
  LeaveGraphicsMode();
  PlatformStop();
  return 0;
}

// Started again by the tests below with kChildVariable set, this test program draws the
// menu before any test runs and ends; so the child is no test of its own.
struct SdlChild : testing::Environment {
  void SetUp() override {
    if (getenv(kChildVariable) == nullptr) return;
    int code = DrawMenuInWindow();
    fflush(stdout);
    fflush(stderr);
    _exit(code);
  }
};
testing::Environment* const kSdlChild = testing::AddGlobalTestEnvironment(new SdlChild);

// Runs this program as the child; the filter only makes sure that a test is due, so that
// the child's environment is set up.
std::vector<std::string> ChildArguments(const char* self) {
  return {self, "--gtest_filter=SdlWindow.*"};
}

struct Picture {
  int width = 0, height = 0;
  Bytes rgb;
  int Red(int x, int y) const { return rgb.at((size_t(y) * width + x) * 3); }
};

Picture ReadPpm(const std::string& path) {
  Picture picture;
  Bytes file = ReadFileBytes(path);
  std::string text(file.begin(), file.end());
  int maximum = 0, used = 0;
  if (sscanf(text.c_str(), "P6 %d %d %d%n", &picture.width, &picture.height, &maximum, &used) != 3)
    return picture;
  picture.rgb.assign(file.begin() + used + 1, file.end());
  return picture;
}

TEST(SdlWindow, WindowShowsMenuAndTakesKeys) {
  if (access(kXvfbRun, X_OK) != 0) GTEST_SKIP() << MissingPackage("xvfb-run is not installed (Debian package xvfb)");
  TempFolder folder;
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  std::vector<std::string> arguments = {"120", kXvfbRun, "-a", "-s", "-screen 0 1280x1024x24"};
  for (const std::string& argument : ChildArguments(self)) arguments.push_back(argument);
  RunResult run = RunProgram(
      "/usr/bin/timeout", arguments, "", folder.path,
      {"VORN_BACKEND=sdl", "VORN_SDL_CHILD=1", "VORN_SDL_TEST_KEYS=Down Enter Close",
       "VORN_SDL_TEST_SHOT=" + folder.path + "/shown.ppm", "SDL_AUDIODRIVER=dummy",
       // The X, D-Bus and GL libraries keep allocations until exit; the child is still
       // checked for memory errors.
       "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(run.output.find("[ RUN      ]"), std::string::npos) << "no test ran in the child";
  EXPECT_EQ(ReadFileText("choice.txt"), "2") << "Down then Enter picks the second entry";
  EXPECT_EQ(ReadFileText("closed.txt"), std::to_string(0x011b)) << "closing the window is Esc";

  // The last picture shown: scaled by a whole factor, the menu panel in the middle, the
  // pointer drawn in XOR over the background.
  Picture shown = ReadPpm("shown.ppm");
  ASSERT_GT(shown.width, 0);
  ASSERT_EQ(shown.width % 640, 0);
  int scale = shown.width / 640;
  EXPECT_EQ(shown.height, 480 * scale);
  EXPECT_EQ(shown.Red(5 * scale, 5 * scale), kFirstCell + BLACK);
  EXPECT_EQ(shown.Red(320 * scale, 240 * scale), kFirstCell + DARKGRAY) << "inside the menu";
  EXPECT_EQ(shown.Red(21 * scale, 410 * scale), (kFirstCell + BLACK) ^ (kFirstCell + WHITE))
      << "the pointer, in XOR";
  EXPECT_EQ(shown.Red(30 * scale, 401 * scale), kFirstCell + BLACK) << "beside the pointer";
}

TEST(SdlWindow, NoDisplayIsGraphicsError) {
  TempFolder folder;
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  std::vector<std::string> arguments = {"60"};
  for (const std::string& argument : ChildArguments(self)) arguments.push_back(argument);
  RunResult run = RunProgram("/usr/bin/timeout", arguments, "", folder.path,
                             {"VORN_BACKEND=sdl", "VORN_SDL_CHILD=1", "DISPLAY=", "WAYLAND_DISPLAY=",
                              "SDL_VIDEODRIVER=", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  EXPECT_EQ(run.exitCode, 5) << run.output << run.errors;
  EXPECT_NE(run.output.find("Program Error: *** graphics error: cannot open the graphics screen: "),
            std::string::npos)
      << run.output;
}

}  // namespace
