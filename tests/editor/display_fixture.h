// A headless 640x480 screen with the DOOM II definitions and a level built in code, for the
// pixel tests of the map display and the information panel.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/settings.h"
#include "editor/display.h"
#include "formats/load.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "ui/graphics.h"
#include "ui/settings.h"
#include "wad/wad.h"

// Records are added to the program-wide level store; each adder returns the new number.
struct LevelBuilder {
  static int16_t AddVertex(int16_t x, int16_t y) {
    levelData.vertexArray.push_back(Vertex{x, y});
    return int16_t(levelData.vertexCount() - 1);
  }
  static int16_t AddSector(int16_t floor, int16_t ceiling, int16_t type = 0, int16_t tag = 0) {
    Sector s;
    s.floorHeight = floor;
    s.ceilingHeight = ceiling;
    SetEntryName(s.floorTexture, "FLOOR4_8");
    SetEntryName(s.ceilingTexture, "CEIL3_5");
    s.lightLevel = 160;
    s.type = type;
    s.tag = tag;
    levelData.sectorArray.push_back(s);
    return int16_t(levelData.sectorCount() - 1);
  }
  static int16_t AddSide(int16_t sector, const char* upper = "-", const char* lower = "-",
                         const char* normal = "STARTAN3") {
    SideDef side;
    side.sector = sector;
    SetEntryName(side.upperTexture, upper);
    SetEntryName(side.lowerTexture, lower);
    SetEntryName(side.normalTexture, normal);
    levelData.sideDefArray.push_back(side);
    return int16_t(levelData.sideDefCount() - 1);
  }
  static int16_t AddLine(int16_t start, int16_t end, int16_t flags = 0, int16_t type = 0,
                         int16_t tag = 0, int16_t first = -1, int16_t second = -1) {
    levelData.lineDefArray.push_back(LineDef{start, end, flags, type, tag, first, second});
    return int16_t(levelData.lineDefCount() - 1);
  }
  // A LineDef between two new vertices.
  static int16_t AddLineAt(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t flags = 0,
                           int16_t type = 0, int16_t tag = 0, int16_t first = -1, int16_t second = -1) {
    int16_t a = AddVertex(x1, y1), b = AddVertex(x2, y2);
    return AddLine(a, b, flags, type, tag, first, second);
  }
  static int16_t AddThing(int16_t x, int16_t y, int16_t angle, int16_t type, int16_t flags = 7) {
    levelData.thingArray.push_back(Thing{x, y, angle, type, flags});
    return int16_t(levelData.thingCount() - 1);
  }
  // A square sector with corners (x1, y1) and (x2, y2), its LineDefs running clockwise so
  // that their first (right) sides face inwards.
  static int16_t AddSquareSector(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t tag = 0) {
    int16_t sector = AddSector(0, 128, 0, tag);
    int16_t a = AddVertex(x1, y1), b = AddVertex(x1, y2), c = AddVertex(x2, y2), d = AddVertex(x2, y1);
    AddLine(a, b, 1, 0, 0, AddSide(sector));
    AddLine(b, c, 1, 0, 0, AddSide(sector));
    AddLine(c, d, 1, 0, 0, AddSide(sector));
    AddLine(d, a, 1, 0, 0, AddSide(sector));
    return sector;
  }
};

// Palette cell of each program colour: distinct and none of them 0, so that a pixel tells
// which program colour drew it.
inline constexpr int kFirstCell = 100;

struct ScreenFixture : testing::Test, LevelBuilder {
  void SetUp() override {
    setenv("VORN_BACKEND", "headless", 1);
    unsetenv("VORN_NOMOUSE");
    PlatformStart();
    HeadlessLoadScript("");
    ResetAllSettings();
    ResetGameDef();
    ReadGameDef("doom2");
    BuildThingTypeIndex();
    BuildLineDefTypeIndex();
    for (int colour = 0; colour < kProgramColours; ++colour)
      gameDef.colorTable[colour] = int16_t(kFirstCell + colour);
    screen = ScreenState{};
    FreeLevel();
    CloseAllWads();
    currentLevelName.clear();
    ResetDisplayState();
    displayState.freeMemory = [] { return 1000000L; };
    uiSettings.video = 2;  // 640 x 480, 256 colours
    testing::internal::CaptureStdout();
    EnterGraphicsMode();
    testing::internal::GetCapturedStdout();
    WipeScreen();
    screen.mapCenterX = 0;
    screen.mapCenterY = 0;
    screen.pixelsPerUnit = 1.0f;
  }
  void TearDown() override {
    LeaveGraphicsMode();
    FreeLevel();
    CloseAllWads();
    currentLevelName.clear();
    ResetDisplayState();
    ResetThingTypeIndex();
    ResetLineDefTypeIndex();
    ResetGameDef();
    ResetAllSettings();
  }

  // With the centre at map (0, 0) and one pixel per unit, map (x, y) is at these pixels.
  static int Col(int mapX) { return 319 + mapX; }
  static int Row(int mapY) { return 239 - mapY; }

  static uint8_t Cell(int16_t colour) { return uint8_t(DeviceColor(colour)); }
  static bool Shows(int x, int y, int16_t colour) { return GfxGetPixel(x, y) == Cell(colour); }
  // The pixel an XOR highlight in `colour` leaves over a pixel of `under`.
  static uint8_t Xor(int16_t under, int16_t colour) { return uint8_t(Cell(under) ^ Cell(colour)); }
  static std::vector<uint8_t> Picture() {
    return std::vector<uint8_t>(GfxPixels(), GfxPixels() + GfxWidth() * GfxHeight());
  }
  static int Count(int x1, int y1, int x2, int y2, int16_t colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += Shows(x, y, colour);
    return n;
  }
  static int CountOnScreen(int16_t colour) { return Count(0, 0, GfxWidth() - 1, GfxHeight() - 1, colour); }

  struct TextPart {
    int x, y;
    std::string text;
  };
  // Whether the screen shows the texts with their top-left corners at (x, y) in `colour`:
  // every pixel of their glyphs is in that colour, no other pixel of their character cells
  // is, and neither is any pixel of the cell after each (so a longer text fails too). The
  // glyphs come from the font drawn alone on a scratch screen.
  static testing::AssertionResult ShowsTexts(const std::vector<TextPart>& parts, int16_t colour) {
    GfxImage saved = GfxSaveRect(0, 0, GfxWidth() - 1, GfxHeight() - 1);
    GfxSetWriteMode(GfxWriteMode::Copy);
    GfxSetViewport(0, 0, GfxWidth() - 1, GfxHeight() - 1, false);
    GfxClearScreen(0);
    GfxSetColor(1);
    for (const TextPart& part : parts) GfxText(part.x, part.y, part.text.c_str());
    std::vector<uint8_t> glyphs = Picture();
    GfxRestoreRect(saved);
    std::vector<bool> checked(glyphs.size());
    int wrong = 0, inks = 0;
    for (const TextPart& part : parts) {
      int width = int(part.text.size() + 1) * 8;
      for (int row = part.y; row < part.y + 8; ++row) {
        for (int col = part.x; col < part.x + width; ++col) {
          if (col < 0 || row < 0 || col >= GfxWidth() || row >= GfxHeight()) continue;
          size_t at = size_t(row) * GfxWidth() + col;
          if (checked[at]) continue;
          checked[at] = true;
          bool ink = glyphs[at] == 1;
          inks += ink;
          if (ink != Shows(col, row, colour)) ++wrong;
        }
      }
    }
    if (inks > 0 && wrong == 0) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    for (const TextPart& part : parts) failure << "\"" << part.text << "\" at (" << part.x << ", " << part.y << ") ";
    return failure << "in colour " << colour << ": " << wrong << " pixels differ (" << inks << " glyph pixels)";
  }
  static testing::AssertionResult ShowsText(int x, int y, const std::string& text, int16_t colour) {
    return ShowsTexts({{x, y, text}}, colour);
  }
};
