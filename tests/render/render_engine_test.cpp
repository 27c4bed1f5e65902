// VORN's 3D view against the game itself: chocolate-doom, in a virtual X display of 320x200
// with the status bar off and no monsters, shows Player 1's start of Freedoom levels; its
// screen, read twice a few seconds apart, is compared pixel by pixel with the renderer's frame
// of the same place at 320x200, outside the player's weapon.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/load.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "map/lookup.h"
#include "platform/platform.h"
#include "render/render.h"
#include "tests/support/peers.h"
#include "tests/support/testsupport.h"
#include "ui/textures.h"
#include "wad/cache.h"
#include "wad/wad.h"

namespace {

constexpr const char* kGame = "/usr/games/chocolate-doom";
constexpr const char* kXwd = "/usr/bin/xwd";
constexpr int kWidth = 320, kHeight = 200;
// The player's weapon at rest (the pistol) lies inside this rectangle, corners included.
constexpr int kWeaponX1 = 120, kWeaponY1 = 120, kWeaponX2 = 200, kWeaponY2 = 199;
// A pixel agrees when no channel differs by more than 2 % of the range; the game's screen
// goes through its gamma table and the 6-bit colour steps of the VGA, a few units apart.
constexpr int kColourTolerance = 255 * 2 / 100;
constexpr double kLeastAgreement = 90.0;
constexpr double kWithinSelfAgreement = 3.0;

struct Picture24 {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

uint32_t BigEndian32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The picture of an X window dump of a 24-bit screen; empty when the file is not one.
Picture24 ReadXwd(const std::string& path) {
  Picture24 picture;
  const Bytes file = ReadFileBytes(path);
  constexpr size_t kHeaderWords = 25;
  if (file.size() < kHeaderWords * 4) return picture;
  const uint32_t headerSize = BigEndian32(file, 0), width = BigEndian32(file, 16), height = BigEndian32(file, 20);
  const uint32_t byteOrder = BigEndian32(file, 28), bitsPerPixel = BigEndian32(file, 44);
  const uint32_t bytesPerLine = BigEndian32(file, 48), colours = BigEndian32(file, 76);
  const uint32_t redMask = BigEndian32(file, 56), greenMask = BigEndian32(file, 60), blueMask = BigEndian32(file, 64);
  const size_t data = size_t(headerSize) + size_t(colours) * 12;
  if (bitsPerPixel != 32 || width == 0 || width > 4096 || height > 4096 ||
      data + size_t(bytesPerLine) * height > file.size()) {
    return picture;
  }
  auto channel = [](uint32_t pixel, uint32_t mask) {
    int shift = 0;
    while (mask != 0 && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<uint8_t>((pixel >> shift) & 0xff);
  };
  picture.width = int(width);
  picture.height = int(height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = data + size_t(y) * bytesPerLine + size_t(x) * 4;
      const uint32_t pixel = byteOrder == 0 ? uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 |
                                                  uint32_t(file[at + 2]) << 16 | uint32_t(file[at + 3]) << 24
                                            : BigEndian32(file, at);
      picture.rgb.push_back(channel(pixel, redMask));
      picture.rgb.push_back(channel(pixel, greenMask));
      picture.rgb.push_back(channel(pixel, blueMask));
    }
  }
  return picture;
}

// The percentage of the pixels outside the weapon whose colours agree.
double Agreement(const Picture24& a, const Picture24& b) {
  if (a.width != kWidth || a.height != kHeight || b.width != kWidth || b.height != kHeight) return 0;
  int agree = 0, all = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (x >= kWeaponX1 && x <= kWeaponX2 && y >= kWeaponY1 && y <= kWeaponY2) continue;
      ++all;
      const size_t i = (size_t(y) * kWidth + x) * 3;
      bool same = true;
      for (int k = 0; k < 3; ++k) same = same && std::abs(a.rgb[i + k] - b.rgb[i + k]) <= kColourTolerance;
      agree += same;
    }
  }
  return 100.0 * agree / all;
}

// The game's screen at Player 1's start, twice, `first` and `first + gap` seconds after it
// started; false when the game or its display could not be run.
bool GameScreens(const std::string& iwad, const std::string& warp, int first, int gap, Picture24& one,
                 Picture24& two) {
  TempFolder folder;
  WriteFileText("default.cfg", "screenblocks 11\ndetaillevel 0\nusegamma 0\nshow_messages 0\n");
  WriteFileText("extra.cfg",
                "fullscreen 0\naspect_ratio_correct 0\nwindow_width 320\nwindow_height 200\nstartup_delay 0\n"
                "show_endoom 0\ngrabmouse 0\n");
  WriteFileText("run.sh", std::string("cd \"$1\"\n") + kGame + " -iwad " + iwad + " -warp " + warp +
                              " -nomonsters -nosound -nomusic -window -config default.cfg"
                              " -extraconfig extra.cfg > game.log 2>&1 &\n"
                              "game=$!\nsleep " + std::to_string(first) + "\n" + kXwd +
                              " -root -silent > one.xwd\nsleep " + std::to_string(gap) + "\n" + kXwd +
                              " -root -silent > two.xwd\nkill $game\nwait $game\n");
  const std::vector<std::string> environment = {"HOME=" + folder.path, "SDL_AUDIODRIVER=dummy"};
  RunResult run = RunProgram(kXvfbRun, {"-a", "-s", "-screen 0 320x200x24", "sh", "run.sh", folder.path}, "",
                             folder.path, environment);
  one = ReadXwd("one.xwd");
  two = ReadXwd("two.xwd");
  return one.width == kWidth && two.width == kWidth;
}

// The renderer's frame of the same place, in the game's colours.
Picture24 ViewOfStart(const std::string& iwad, const std::string& level) {
  ResetGameDef();
  ReadGameDef(iwad.find("freedoom2") != std::string::npos ? "doom2" : "doom");
  testing::internal::CaptureStdout();
  LoadMainWad(iwad);
  currentLevelName = level;
  LoadLevel();
  testing::internal::GetCapturedStdout();
  RenderCamera camera;
  CameraAtPlayerStart(levelData, camera);
  const int16_t x = static_cast<int16_t>(camera.x), y = static_cast<int16_t>(camera.y);
  camera.sector = FindObjectAt(OBJ_SECTORS, x, y, x, y);
  if (camera.sector >= 0) camera.z = levelData.sectorArray[camera.sector].floorHeight + kPlayerEyeHeight;
  std::vector<uint8_t> pixels(kWidth * kHeight);
  RenderTarget target{pixels.data(), kWidth, kHeight, kWidth, false};
  RenderOptions options;
  options.things = ThingsShown::GameWithoutMonsters;
  options.gameLights = true;
  options.sky = SkyTextureOf(level);
  RenderFrame(levelData, camera, options, target);
  Picture24 picture;
  picture.width = kWidth;
  picture.height = kHeight;
  const std::vector<uint8_t>* palette = PictureEntryData("PLAYPAL");
  for (uint8_t p : pixels) {
    for (int k = 0; k < 3; ++k) picture.rgb.push_back(palette != nullptr ? (*palette)[p * 3 + k] : p);
  }
  FreeLevel();
  ResetRenderer();
  ForgetAllCachedEntries();
  CloseAllWads();
  ResetGameDef();
  return picture;
}

TEST(RenderEngine, PlayerOneStartsAgreeWithTheGame) {
  for (const char* program : {kGame, kXvfbRun, kXwd}) {
    if (FILE* f = fopen(program, "rb")) {
      fclose(f);
    } else {
      GTEST_SKIP() << MissingPackage(std::string(program) + " is missing (packages chocolate-doom, xvfb, x11-apps)");
    }
  }
  const std::string doom1 = FreedoomIwad("freedoom1.wad"), doom2 = FreedoomIwad("freedoom2.wad");
  if (doom1.empty() || doom2.empty()) GTEST_SKIP() << MissingPackage("Freedoom's IWADs are missing (package freedoom)");
  setenv("VORN_BACKEND", "headless", 1);
  PlatformStart();
  struct Start {
    const std::string* iwad;
    const char* level;
    const char* warp;
  };
  const Start starts[] = {
      {&doom1, "E1M1", "1 1"}, {&doom1, "E1M2", "1 2"}, {&doom1, "E1M3", "1 3"}, {&doom1, "E2M1", "2 1"},
      {&doom2, "MAP01", "1"},  {&doom2, "MAP02", "2"},  {&doom2, "MAP05", "5"},  {&doom2, "MAP12", "12"},
  };
  for (const Start& s : starts) {
    SCOPED_TRACE(s.level);
    Picture24 one, two;
    // A busy machine may take longer to show the level: a second try waits longer.
    bool shown = GameScreens(*s.iwad, s.warp, 5, 3, one, two);
    if (!shown || Agreement(one, two) < 50) shown = GameScreens(*s.iwad, s.warp, 12, 3, one, two);
    ASSERT_TRUE(shown) << "the game's screen could not be read";
    const Picture24 view = ViewOfStart(*s.iwad, s.level);
    const double figure = Agreement(view, one), self = Agreement(two, one);
    printf("%s %s: %.2f %% of the pixels agree with the game (the game with itself: %.2f %%)\n",
           s.iwad->substr(s.iwad->rfind('/') + 1).c_str(), s.level, figure, self);
    RecordProperty(std::string(s.level) + "_agreement", std::to_string(figure));
    EXPECT_TRUE(figure >= kLeastAgreement || figure >= self - kWithinSelfAgreement) << figure << " against " << self;
  }
}

}  // namespace
