// The screen the menu and dialog tests run on: the headless backend in the 640x480
// 256-colour mode, with every program colour on its own palette cell, and pixel probes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "gamedef/gamedef.h"
#include "gamedef/settings.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/testsupport.h"
#include "ui/graphics.h"
#include "ui/settings.h"

class WidgetScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VORN_BACKEND", "headless", 1);
    unsetenv("VORN_NOMOUSE");
    PlatformStart();
    ResetFrameSettings();
    ResetGameDefSettings();
    ResetUiSettings();
    ResetGameDef();
    // Distinct cells, none of them 0 (the cleared screen) or kMarker.
    for (int colour = 0; colour < kProgramColours; ++colour) {
      gameDef.colorTable[colour] = static_cast<int16_t>(64 + colour);
    }
    uiSettings.video = 2;
    testing::internal::CaptureStdout();  // the "Switching to graphics mode..." line
    EnterGraphicsMode();
    testing::internal::GetCapturedStdout();
    StartMouse();
    UseColor(BLACK);
    FillBox(0, 0, screen.screenRight, screen.screenBottom);
    HeadlessLoadScript("");
  }

  void TearDown() override {
    HeadlessLoadScript("");
    LeaveGraphicsMode();
  }

  // The input the widget under test reads; also resets the beep count.
  static void Script(const std::string& script) { HeadlessLoadScript(script); }
  static int Beeps() { return HeadlessBeepCount(); }

  // True when the pixel shows the program colour.
  static bool Shows(int x, int y, int16_t colour) { return GfxGetPixel(x, y) == DeviceColor(colour); }

  // Pixels of the program colour inside the rectangle (corners included).
  static int CountColour(int x1, int y1, int x2, int y2, int16_t colour) {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) count += Shows(x, y, colour) ? 1 : 0;
    }
    return count;
  }

  // True when `text`, drawn at (x, y), shows in `colour`: every pixel of its glyphs has the
  // colour and no other pixel of its character cells has it. The glyphs are found by drawing
  // the text once more over a cleared copy of the cells, which is then put back.
  static bool ShowsText(int x, int y, const std::string& text, int16_t colour) {
    int width = 8 * static_cast<int>(text.size());
    std::vector<uint8_t> saved;
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < width; ++column) saved.push_back(GfxGetPixel(x + column, y + row));
    }
    uint8_t oldColour = GfxGetColor();
    GfxSetColor(0);
    GfxBar(x, y, x + width - 1, y + 7);
    GfxSetColor(kMarker);
    GfxText(x, y, text.c_str());
    std::vector<bool> glyph;
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < width; ++column) {
        glyph.push_back(GfxGetPixel(x + column, y + row) == kMarker);
      }
    }
    size_t i = 0;
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < width; ++column, ++i) GfxPutPixel(x + column, y + row, saved[i]);
    }
    GfxSetColor(oldColour);
    i = 0;
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < width; ++column, ++i) {
        if (glyph[i] != Shows(x + column, y + row, colour)) return false;
      }
    }
    return true;
  }

  static constexpr uint8_t kMarker = 255;

  FatalTrap trap;
};
