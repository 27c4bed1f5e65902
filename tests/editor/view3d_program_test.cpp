// The real program on Freedoom. Headless, Shift+F7 shows the renderer's frame of Player 1's
// start on the whole screen with the readouts and the crosshair on top, in video mode 1 and
// in the window-sized mode, and Esc brings the map back centred where the camera stood; in a
// real window the mouse turns the view and the pointer comes back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/load.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "platform/platform.h"
#include "render/render.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "wad/cache.h"
#include "wad/wad.h"

namespace {

// The frame the 3D view draws at Player 1's start of freedoom2's MAP01, with the surface
// under the crosshair highlighted, as the program draws it.
std::vector<uint8_t> ExpectedFrame(const std::string& wad, int width, int height) {
  setenv("VORN_BACKEND", "headless", 1);
  PlatformStart();
  ResetGameDef();
  ReadGameDef("doom2");
  testing::internal::CaptureStdout();
  LoadMainWad(wad);
  currentLevelName = "MAP01";
  LoadLevel();
  testing::internal::GetCapturedStdout();
  RenderCamera camera;
  CameraAtPlayerStart(levelData, camera);
  camera.sector = 0;  // the start's Sector in MAP01
  camera.z = levelData.sectorArray[0].floorHeight + kPlayerEyeHeight;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  RenderTarget target{pixels.data(), width, height, width, !(width == 320 && height == 200)};
  RenderOptions options;
  options.sky = "SKY1";
  options.pickX = width / 2;
  options.pickY = height / 2;
  options.highlight = RenderFrame(levelData, camera, options, target).picked;
  RenderFrame(levelData, camera, options, target);
  FreeLevel();
  ResetRenderer();
  ForgetAllCachedEntries();
  CloseAllWads();
  ResetGameDef();
  return pixels;
}

// Pixels that differ outside the readouts (the top two lines, the bottom line) and the
// crosshair.
int DifferencesOutsideReadouts(const Shot& shot, const std::vector<uint8_t>& expected) {
  int differ = 0;
  const int cx = shot.width / 2, cy = shot.height / 2;
  for (int y = 22; y < shot.height - 12; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (std::abs(x - cx) <= 5 && std::abs(y - cy) <= 5) continue;
      differ += shot.At(x, y) != expected[static_cast<size_t>(y) * shot.width + x];
    }
  }
  return differ;
}

TEST(View3DProgram, PlayerOneStartAsTheRendererDrawsIt) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  struct Case {
    const char* config;
    std::vector<std::string> environment;
    int width, height;
  };
  const Case cases[] = {
      {"video = 1\n", {}, 320, 200},
      {"video = 5\n", {"VORN_SIZE=800x500"}, 800, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    TempFolder folder;
    // P stills the level's motion (Home only clears the notice P gives), so that the frame is
    // the still one drawn below.
    const std::string script =
        "key Shift+F7\nkey p\nkey Home\nidle 2\nshot view.png\nkey w\nkey w\nkey Esc\nidle 2\nshot map.png\nkey Esc\n";
    const std::vector<std::string> arguments = {"-w", wad, "-gd", "doom2"};
    RunResult run = RunEditorScript(arguments, "E 1\nQ\n", script, c.config, c.environment);
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    Shot view = ReadShot("view.png"), map = ReadShot("map.png");
    ASSERT_EQ(view.width, c.width);
    ASSERT_EQ(view.height, c.height);
    const std::vector<uint8_t> expected = ExpectedFrame(wad, c.width, c.height);
    EXPECT_EQ(DifferencesOutsideReadouts(view, expected), 0);
    // The crosshair's arms in white, the readout of the start's Sector at the top left.
    const uint8_t white = PaletteIndexOf("doom2", 15);
    EXPECT_EQ(view.At(c.width / 2 - 4, c.height / 2), white);
    EXPECT_TRUE(ShotShowsText(view, 2, 2, "Sector #0 (walk)", white));
    // Back on the map, which is a different picture of the same size.
    ASSERT_EQ(map.width, c.width);
    EXPECT_GT(DifferencesOutsideReadouts(map, expected), c.width * c.height / 4);
  }
}

// H and I hide the crosshair and the texts, leaving the renderer's frame alone on the screen;
// F11 brightens the screen's colours in steps as the game's gamma levels, and the map gets its
// own colours back.
TEST(View3DProgram, CrosshairTextsAndBrightness) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  const std::string script = "shot before.png\nkey Shift+F7\nkey p\nkey h\nkey i\nidle 2\nshot bare.png\n"
                             "key F11\nkey F11\nkey Home\nidle 2\nshot bright.png\nkey Esc\nidle 2\nshot map.png\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 1\nQ\n", script, "video = 5\n", {"VORN_SIZE=800x500"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  const Shot before = ReadShot("before.png"), bare = ReadShot("bare.png"), bright = ReadShot("bright.png"),
             map = ReadShot("map.png");
  ASSERT_EQ(bare.width, 800);
  ASSERT_EQ(bare.height, 500);
  const std::vector<uint8_t> expected = ExpectedFrame(wad, 800, 500);
  EXPECT_EQ(bare.pixels, Bytes(expected.begin(), expected.end())) << "nothing on top of the frame";
  EXPECT_EQ(bright.pixels, bare.pixels);
  // Each colour lifted by the gamma of level 2 (1.4), black and white kept.
  int brighter = 0;
  for (int i = 1; i < 255; ++i) {
    const int was = bare.palette[i * 3 + 1], now = bright.palette[i * 3 + 1];
    brighter += now > was;
    EXPECT_GE(now, was);
  }
  EXPECT_GT(brighter, 200);
  EXPECT_EQ(map.palette, before.palette);
}

}  // namespace

// In a real window under a virtual X display, with the mouse moved by the X server's test
// extension: the 3D view turns with the mouse (relative mode), and back on the map the
// pointer stands at the middle of the window, where the view left it.
TEST(View3DProgram, TheMouseTurnsTheViewInARealWindowAndComesBack) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty() || access(kXvfbRun, X_OK) != 0 || access("/usr/bin/xdotool", X_OK) != 0) {
    GTEST_SKIP() << MissingPackage("xvfb-run, xdotool or freedoom2.wad is missing");
  }
  TempFolder folder;
  WriteFileText("VORN.INI", "reminder1 = no\n");
  WriteFileText("shell.txt", "E 1\nQ\n");
  const std::string script =
      "#!/bin/sh\n"
      "VORN_SDL_TEST_SHOT=$PWD/shown.ppm \"$1\" -w \"$2\" -gd doom2 < shell.txt > out.txt 2> err.txt &\n"
      "vorn=$!\n"
      "for i in $(seq 200); do w=$(xdotool search --name '^VORN$' 2>/dev/null | head -1); "
      "[ -n \"$w\" ] && break; sleep 0.1; done\n"
      "[ -n \"$w\" ] || exit 3\n"
      "sleep 1\n"
      "xdotool windowfocus --sync $w; sleep 0.2\n"
      "xdotool key --window $w shift+F7; sleep 1; cp shown.ppm ahead.ppm\n"
      "xdotool mousemove_relative -- 150 0; sleep 1; cp shown.ppm turned.ppm\n"
      "xdotool key --window $w Escape; sleep 1\n"
      "eval $(xdotool getmouselocation --shell); echo $X $Y > pointer.txt\n"
      "eval $(xdotool getwindowgeometry --shell $w); echo $X $Y $WIDTH $HEIGHT >> pointer.txt\n"
      "xdotool key --window $w Escape\n"
      "wait $vorn\n";
  WriteFileText("turn.sh", script);
  RunResult run = RunProgram("/usr/bin/timeout",
                             {"120", kXvfbRun, "-a", "-s", "-screen 0 1280x1024x24", "/bin/sh", "turn.sh",
                              VORN_BINARY, wad},
                             "", folder.path,
                             {"VORN_BACKEND=sdl", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors << ReadFileText("err.txt");
  const Bytes ahead = ReadFileBytes("ahead.ppm"), turned = ReadFileBytes("turned.ppm");
  ASSERT_GT(ahead.size(), 1000u);
  ASSERT_EQ(ahead.size(), turned.size());
  size_t differ = 0;
  for (size_t i = 0; i < ahead.size(); ++i) differ += ahead[i] != turned[i];
  EXPECT_GT(differ, ahead.size() / 3) << "the view turned with the mouse";
  int px = 0, py = 0, wx = 0, wy = 0, ww = 0, wh = 0;
  ASSERT_EQ(sscanf(ReadFileText("pointer.txt").c_str(), "%d %d %d %d %d %d", &px, &py, &wx, &wy, &ww, &wh), 6);
  EXPECT_NEAR(px, wx + ww / 2, ww / 64) << "the pointer back at the middle of the window";
  EXPECT_NEAR(py, wy + wh / 2, wh / 48);
}
