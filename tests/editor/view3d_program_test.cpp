// The real program, headless, on Freedoom: Shift+F7 shows the renderer's frame of Player 1's
// start on the whole screen with the readouts and the crosshair on top, in video mode 1 and
// in the window-sized mode, and Esc brings the map back centred where the camera stood.
#include <gtest/gtest.h>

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
    const std::string script = "key Shift+F7\nidle 2\nshot view.png\nkey w\nkey w\nkey Esc\nidle 2\nshot map.png\nkey Esc\n";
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

}  // namespace
