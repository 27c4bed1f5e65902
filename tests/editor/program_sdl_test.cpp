// The editor in a real SDL2 window under a virtual X server: E 1 1 on freedoom2's MAP01,
// the pointer moved onto the player start and a key sent through SDL's own event queue,
// the window's last picture checked for the map and the highlight, Esc back to the shell.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "ui/graphics.h"
#include "wad/endian.h"

namespace {

constexpr int kMidX = 319, kMidY = 239;

struct Picture {
  int width = 0, height = 0;
  Bytes rgb;
  uint32_t At(int x, int y) const {
    size_t at = (size_t(y) * width + x) * 3;
    return uint32_t(rgb.at(at)) << 16 | uint32_t(rgb.at(at + 1)) << 8 | rgb.at(at + 2);
  }
};

Picture ReadPpm(const std::string& path) {
  Picture picture;
  Bytes file = ReadFileBytes(path);
  std::string text(file.begin(), file.end());
  int maximum = 0, used = 0;
  if (sscanf(text.c_str(), "P6 %d %d %d%n", &picture.width, &picture.height, &maximum, &used) != 3) return picture;
  picture.rgb.assign(file.begin() + used + 1, file.end());
  return picture;
}

// Colour `index` of the first palette in the WAD's PLAYPAL, as 0xRRGGBB.
uint32_t PlaypalColour(const std::string& wad, uint8_t index) {
  std::ifstream in(wad, std::ios::binary);
  uint8_t header[12];
  in.read(reinterpret_cast<char*>(header), 12);
  int32_t count = ReadLE32(header + 4), directory = ReadLE32(header + 8);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t record[16];
    in.seekg(directory + 16 * i);
    in.read(reinterpret_cast<char*>(record), 16);
    if (std::string(reinterpret_cast<char*>(record + 8), 7) != "PLAYPAL") continue;
    uint8_t rgb[3];
    in.seekg(ReadLE32(record) + 3 * index);
    in.read(reinterpret_cast<char*>(rgb), 3);
    return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
  }
  return 0;
}

TEST(EditorSdlWindow, PointerAndKeyThroughSdlShowTheHighlightedPlayerStart) {
  if (access(kXvfbRun, X_OK) != 0) GTEST_SKIP() << MissingPackage("xvfb-run is not installed");
  std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  // Where the player start is drawn at the starting scale 1/8, and the map point the
  // pointer there stands for (the zoom keeps that point under the pointer).
  std::vector<WadThing> things = ReadWadThings(wad, "MAP01");
  const WadThing* player = nullptr;
  for (const WadThing& thing : things) {
    if (thing.type == 1) player = &thing;
  }
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(ReadWadLevel(wad, "MAP01"));
  const int centreX = (levelData.boundMinX + levelData.boundMaxX) / 2;
  const int centreY = (levelData.boundMinY + levelData.boundMaxY) / 2;
  ClearLevel();
  const int pointerX = kMidX + int(std::trunc((player->x - centreX) / 8.0));
  const int pointerY = kMidY + int(std::trunc((centreY - player->y) / 8.0));
  const int underX = centreX + int(std::trunc((pointerX - kMidX) * 8.0));
  const int underY = centreY + int(std::trunc((kMidY - pointerY) * 8.0));
  // At full size the Thing is drawn this far from the pointer.
  const int thingX = pointerX + (player->x - underX);
  const int thingY = pointerY - (player->y - underY);

  TempFolder folder;
  WriteFileText("VORN.INI", "reminder1 = no\n");
  std::string keys = "Mouse:" + std::to_string(pointerX) + "," + std::to_string(pointerY) + " 1 Esc";
  RunResult run = RunProgram(
      "/usr/bin/timeout",
      {"120", kXvfbRun, "-a", "-s", "-screen 0 1280x1024x24", VORN_BINARY, "-w", wad, "-gd", "doom2"},
      "E 1 1\nW\nQ\n", folder.path,
      {"VORN_BACKEND=sdl", "VORN_SDL_TEST_KEYS=" + keys, "VORN_SDL_TEST_SHOT=" + folder.path + "/shown.ppm",
       "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_NE(run.output.find("IWAD  (Main wad file)"), std::string::npos) << "Esc went back to the shell";
  EXPECT_NE(run.output.find("Goodbye..."), std::string::npos);

  Picture shown = ReadPpm("shown.ppm");
  ASSERT_GT(shown.width, 0);
  ASSERT_EQ(shown.width % 640, 0);
  const int scale = shown.width / 640;
  ASSERT_EQ(shown.height, 480 * scale);
  auto at = [&](int x, int y) { return shown.At(x * scale, y * scale); };
  const uint32_t black = PlaypalColour(wad, PaletteIndexOf("doom2", BLACK));
  const uint32_t yellow = PlaypalColour(wad, PaletteIndexOf("doom2", YELLOW));
  const uint32_t lightGray = PlaypalColour(wad, PaletteIndexOf("doom2", LIGHTGRAY));
  EXPECT_EQ(at(0, 0), lightGray) << "the menu bar";

  // The map: many pixels of the map area are drawn.
  int drawn = 0;
  for (int y = 17; y < 466; ++y) {
    for (int x = 0; x < 640; ++x) drawn += at(x, y) != black ? 1 : 0;
  }
  EXPECT_GT(drawn, 2000);
  // The highlight: the YELLOW square 24 units (pixels at full size) out from the Thing.
  int yellowEdge = 0;
  for (int d = -23; d <= 23; ++d) {
    yellowEdge += at(thingX + d, thingY - 24) == yellow;
    yellowEdge += at(thingX + d, thingY + 24) == yellow;
    yellowEdge += at(thingX - 24, thingY + d) == yellow;
    yellowEdge += at(thingX + 24, thingY + d) == yellow;
  }
  EXPECT_GT(yellowEdge, 4 * 40) << "around (" << thingX << ", " << thingY << ")";
}

}  // namespace

namespace {

// The window-sized mode in a real window: resized through SDL, the screen takes the new
// size; the menu bar along the top, the information bar along the bottom and the map
// centred in the new middle show in the window's last picture.
TEST(EditorSdlWindow, AResizedWindowGivesTheScreenItsSize) {
  if (access(kXvfbRun, X_OK) != 0) GTEST_SKIP() << MissingPackage("xvfb-run is not installed");
  std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  ASSERT_TRUE(ReadWadLevel(wad, "MAP01"));
  const int centreX = (levelData.boundMinX + levelData.boundMaxX) / 2;
  const int minX = levelData.boundMinX, maxX = levelData.boundMaxX;
  ClearLevel();
  // The window's new size in device pixels, and the device pixels per screen pixel.
  struct Case {
    int windowWidth, windowHeight, scale;
  };
  for (Case c : {Case{1100, 750, 1}, Case{1400, 1000, 2}}) {
    SCOPED_TRACE("uiscale " + std::to_string(c.scale));
    const int kWidth = c.windowWidth / c.scale, kHeight = c.windowHeight / c.scale;
    TempFolder folder;
    WriteFileText("VORN.INI", "reminder1 = no\nvideo = 5\nuiscale = " + std::to_string(c.scale) + "\n");
    std::string keys = "Size:" + std::to_string(c.windowWidth) + "," + std::to_string(c.windowHeight) + " Esc";
    RunResult run = RunProgram(
        "/usr/bin/timeout",
        {"120", kXvfbRun, "-a", "-s", "-screen 0 1280x1024x24", VORN_BINARY, "-w", wad, "-gd", "doom2"},
        "E 1 1\nQ\n", folder.path,
        {"VORN_BACKEND=sdl", "VORN_SDL_TEST_KEYS=" + keys, "VORN_SDL_TEST_SHOT=" + folder.path + "/shown.ppm",
         "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;

    Picture window = ReadPpm("shown.ppm");
    ASSERT_EQ(window.width, c.windowWidth);
    ASSERT_EQ(window.height, c.windowHeight);
    // One screen pixel is a square of scale x scale device pixels.
    struct {
      const Picture& picture;
      int scale;
      uint32_t At(int x, int y) const { return picture.At(x * scale, y * scale); }
    } shown{window, c.scale};
    const int right = kWidth - 1, bottom = kHeight - 1;
    const uint32_t black = PlaypalColour(wad, PaletteIndexOf("doom2", BLACK));
    const uint32_t lightGray = PlaypalColour(wad, PaletteIndexOf("doom2", LIGHTGRAY));
    const uint32_t darkerGray = PlaypalColour(wad, PaletteIndexOf("doom2", DARKERGRAY));
    EXPECT_EQ(shown.At(0, 0), lightGray) << "the menu bar";
    EXPECT_EQ(shown.At(right - 1, 0), lightGray) << "the menu bar runs across the new width";
    EXPECT_EQ(shown.At(right - 1, bottom - 12), lightGray) << "the information bar's top edge";
    EXPECT_EQ(shown.At(right / 2, bottom), darkerGray) << "the information bar's bottom edge";
    EXPECT_EQ(shown.At(right, bottom - 6), darkerGray) << "the information bar's right edge";
    // The map: drawn between the bars, centred on the new middle column.
    int left = kWidth, farRight = -1;
    for (int y = 17; y < bottom - 100; ++y) {
      for (int x = 0; x <= right; ++x) {
        if (shown.At(x, y) == black) continue;
        left = std::min(left, x);
        farRight = std::max(farRight, x);
      }
    }
    const int midX = right / 2;
    EXPECT_NEAR(left, midX + int(std::trunc((minX - centreX) / 8.0)), 6);
    EXPECT_NEAR(farRight, midX + int(std::trunc((maxX - centreX) / 8.0)), 6);
  }
}

}  // namespace
