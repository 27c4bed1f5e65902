// The graphics layer: modes and colours, panels, the progress bar, text, map drawing,
// arrows, cursor marks, the palette from PLAYPAL and the mouse.
#include <gtest/gtest.h>

#include <cstdio>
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
#include "wad/wad.h"
#include "tests/support/peers.h"

namespace {

// Palette cell of each program colour in the 256-colour modes: distinct, none of them 0.
constexpr int kFirstCell = 100;

// Starts each test on the headless backend with default settings, no script and a fresh screen
// state. A test must call Enter() itself before it draws, since the graphics mode is not part of
// the set-up.
struct GraphicsTest : testing::Test {
  void SetUp() override {
    // The backend is chosen through the environment, so this has to come before PlatformStart().
    setenv("VORN_BACKEND", "headless", 1);
    unsetenv("VORN_NOMOUSE");
    PlatformStart();
    HeadlessLoadScript("");
    ResetFrameSettings();
    ResetGameDefSettings();
    ResetUiSettings();
    ResetGameDef();
    // Gives each program colour a cell of its own, YELLOW for one 100 + 14 = 114. As BLACK is 100
    // and not 0, a pixel never drawn can be told from one painted black.
    for (int colour = 0; colour < kProgramColours; ++colour)
      gameDef.colorTable[colour] = int16_t(kFirstCell + colour);
    screen = ScreenState{};
  }
  // Also runs after tests that have already left the graphics mode, so leaving it twice must do no
  // harm.
  void TearDown() override {
    LeaveGraphicsMode();
    CloseAllWads();
  }
  // Enters the mode of `video` without the console line.
  static void Enter(int16_t video) {
    uiSettings.video = video;
    testing::internal::CaptureStdout();
    EnterGraphicsMode();
    testing::internal::GetCapturedStdout();
  }
  // Compares device colours, so the same check works in the 16-colour mode and through the colour
  // table.
  static bool Shows(int x, int y, int16_t colour) { return GfxGetPixel(x, y) == DeviceColor(colour); }
  // Returns a copy, because the pixels behind GfxPixels() change with the next drawing and a test
  // compares before with after.
  static std::vector<uint8_t> Picture() {
    return std::vector<uint8_t>(GfxPixels(), GfxPixels() + GfxWidth() * GfxHeight());
  }
};

struct ModeCase {
  int16_t video;
  // The setting is written back: a value outside 0 to 4 becomes 0.
  int16_t settingAfter;
  // Positive for the 16-colour mode, negative for the 256-colour ones and 0 outside graphics.
  int16_t screenMode;
  int16_t right, bottom;
};

TEST_F(GraphicsTest, ModesFromVideoSetting) {
  const ModeCase cases[] = {
      {0, 0, 2, 639, 479},   {1, 1, -1, 319, 199}, {2, 2, -2, 639, 479}, {3, 3, -3, 799, 599},
      {4, 4, -4, 1023, 767}, {7, 0, 2, 639, 479},  {-1, 0, 2, 639, 479},
  };
  for (const ModeCase& mode : cases) {
    // Set on purpose, to see that entering a mode clears it.
    screen.fakeCursor = true;
    Enter(mode.video);
    EXPECT_EQ(uiSettings.video, mode.settingAfter) << mode.video;
    EXPECT_EQ(screen.screenMode, mode.screenMode) << mode.video;
    EXPECT_EQ(screen.screenRight, mode.right);
    EXPECT_EQ(screen.screenBottom, mode.bottom);
    // Whole-number halves: 639 / 2 gives 319, the centre that the map tests below count from.
    EXPECT_EQ(screen.screenMidX, mode.right / 2);
    EXPECT_EQ(screen.screenMidY, mode.bottom / 2);
    EXPECT_FALSE(screen.fakeCursor);
    LeaveGraphicsMode();
    EXPECT_EQ(screen.screenMode, 0);
    EXPECT_FALSE(GfxInGraphicsMode());
  }
  // The last case has left the setting at 0, which is the mode entered here.
  testing::internal::CaptureStdout();
  EnterGraphicsMode();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Switching to graphics mode...\n");
}

TEST_F(GraphicsTest, UseColorThroughColorTableOnlyIn256Colours) {
  Enter(0);
  UseColor(YELLOW);
  EXPECT_EQ(GfxGetColor(), 14);
  // The palette has three bytes for each cell, red, green and blue, so this is the blue of cell
  // 14.
  EXPECT_EQ(GfxPalette()[14 * 3 + 2], 85) << "the standard yellow of the 16-colour mode";
  LeaveGraphicsMode();
  Enter(2);
  UseColor(YELLOW);
  EXPECT_EQ(GfxGetColor(), kFirstCell + 14);
  WipeScreen();
  EXPECT_EQ(GfxGetPixel(5, 5), kFirstCell) << "background is the device colour of BLACK";
}

TEST_F(GraphicsTest, RaisedPanelEdgesAndCorners) {
  Enter(2);
  RaisedPanel(10, 10, 50, 40);
  EXPECT_TRUE(Shows(10, 10, LIGHTGRAY));
  EXPECT_TRUE(Shows(50, 10, LIGHTGRAY)) << "top edge drawn over the right edge";
  EXPECT_TRUE(Shows(10, 40, LIGHTGRAY)) << "left edge drawn over the bottom edge";
  EXPECT_TRUE(Shows(50, 40, DARKERGRAY));
  EXPECT_TRUE(Shows(30, 40, DARKERGRAY));
  EXPECT_TRUE(Shows(50, 25, DARKERGRAY));
  EXPECT_TRUE(Shows(30, 25, DARKGRAY));
  EXPECT_TRUE(Shows(11, 39, DARKGRAY));
  // Still 0, the value of an untouched pixel, and not the 100 of BLACK: nothing is drawn outside
  // the panel.
  EXPECT_EQ(GfxGetPixel(9, 10), 0);
  EXPECT_EQ(GfxGetPixel(51, 40), 0);
  // Part of what callers get: after a raised panel the current colour is BLACK, after a sunken one
  // LIGHTGRAY.
  EXPECT_EQ(GfxGetColor(), DeviceColor(BLACK));
}

TEST_F(GraphicsTest, SunkenPanelInnerBevelOnlyAboveTwenty) {
  Enter(2);
  struct Size {
    int16_t width, height;
    bool inner;
  };
  // The sizes are differences of corners. Both must be above 20 for the inner bevel: 20 by 30 and
  // 30 by 20 go without it, 21 by 21 has it.
  for (Size size : {Size{20, 30, false}, Size{30, 20, false}, Size{21, 21, true}}) {
    WipeScreen();
    int16_t x1 = 100, y1 = 100, x2 = int16_t(x1 + size.width), y2 = int16_t(y1 + size.height);
    SunkenPanel(x1, y1, x2, y2);
    EXPECT_TRUE(Shows(x1, y1, DARKERGRAY));
    EXPECT_TRUE(Shows(x2, y1, DARKERGRAY));
    EXPECT_TRUE(Shows(x1, y2, DARKERGRAY));
    EXPECT_TRUE(Shows(x2, y2, LIGHTGRAY));
    EXPECT_TRUE(Shows(x1 + 1, y1 + 5, size.inner ? DARKERGRAY : BLACK)) << size.width;
    EXPECT_TRUE(Shows(x2 - 1, y1 + 5, size.inner ? LIGHTGRAY : BLACK)) << size.width;
    EXPECT_TRUE(Shows(x1 + 5, y2 - 1, size.inner ? LIGHTGRAY : BLACK)) << size.width;
    EXPECT_TRUE(Shows(x1 + 5, y1 + 5, BLACK));
    EXPECT_EQ(GfxGetColor(), DeviceColor(LIGHTGRAY));
  }
}

TEST_F(GraphicsTest, ProgressBarFractionLimited) {
  Enter(2);
  struct BarCase {
    float fraction;
    int lastGreen;  // the split column
  };
  // Frame 10..50: inside 11..49, split = 11 + trunc(f * 38).
  for (BarCase bar : {BarCase{-0.5f, 11}, BarCase{0.0f, 11}, BarCase{0.5f, 30},
                      BarCase{1.0f, 49}, BarCase{1.7f, 49}}) {
    // A red ground shows which pixels the bar leaves alone.
    UseColor(RED);
    FillBox(0, 0, 60, 30);
    ProgressBar(10, 10, 50, 20, bar.fraction);
    for (int x = 11; x <= 49; ++x) {
      // The split column itself is green, so even a fraction of 0 lights column 11. For 0.5 the
      // split is 11 + 19 = 30, and fractions outside 0 to 1 are held at the ends.
      EXPECT_TRUE(Shows(x, 15, x <= bar.lastGreen ? LIGHTGREEN : BLACK)) << bar.fraction << " " << x;
    }
    EXPECT_TRUE(Shows(10, 15, RED)) << "the frame is the caller's";
    EXPECT_TRUE(Shows(50, 15, RED));
    EXPECT_TRUE(Shows(30, 10, RED));
    // Row 19 is the last one inside the frame, and the bar reaches down to it.
    EXPECT_TRUE(Shows(30, 19, bar.lastGreen >= 30 ? LIGHTGREEN : BLACK));
  }
}

TEST_F(GraphicsTest, PrintAtKeepsTextCursor) {
  // The widest mode, 1024 pixels, since the check after the 119th character looks at x = 955,
  // which a screen of 640 does not have.
  Enter(4);
  UseColor(WHITE);
  PrintAt(10, 20, "A");
  // A coordinate of -1 takes the stored cursor. Every print moves it 10 pixels down: after y = 20
  // this one lands on 30 and leaves 40.
  PrintAt(-1, -1, "B");
  EXPECT_EQ(screen.textX, 10);
  EXPECT_EQ(screen.textY, 40);
  PrintAt(-1, -1, "%c", 'B');
  EXPECT_TRUE(Shows(12, 20, WHITE)) << "top bar of A";
  EXPECT_TRUE(Shows(11, 30, WHITE)) << "top of B at (10, 30)";
  EXPECT_TRUE(Shows(11, 40, WHITE)) << "then (10, 40)";
  EXPECT_EQ(screen.textY, 50);
  PrintAt(200, -1, "A");
  EXPECT_TRUE(Shows(202, 50, WHITE)) << "only y follows the cursor";
  // At most 119 characters: the stem of the 119th 'I' shows, nothing after it.
  PrintAt(0, 100, "%s", std::string(200, 'I').c_str());
  EXPECT_TRUE(Shows(118 * 8 + 3, 103, WHITE));
  EXPECT_FALSE(Shows(119 * 8 + 3, 103, WHITE));
}

TEST_F(GraphicsTest, MapAndScreenConversion) {
  Enter(2);
  screen.mapCenterX = 100;
  screen.mapCenterY = 200;
  screen.pixelsPerUnit = 0.5f;
  // (300 - 100) x 0.5 = 100 pixels right of the middle. In the next line the map's y grows
  // upwards, so a point 100 units below the centre is 50 pixels further down.
  EXPECT_EQ(ScreenXOf(300), 319 + 100);
  EXPECT_EQ(ScreenYOf(100), 239 + 50);
  EXPECT_EQ(ScreenXOf(97), 319 - 1) << "trunc toward zero of -1.5";
  // The way back divides by the scale: 100 pixels / 0.5 + 100 = 300.
  EXPECT_EQ(MapXOf(419), 300);
  EXPECT_EQ(MapYOf(240), 198);
  EXPECT_EQ(MapXOf(318), 98);
  screen.pixelsPerUnit = 16;
  // (30000 - 100) x 16 is 478400, far more than an int16_t can hold.
  EXPECT_EQ(ScreenXOf(30000), 32767) << "limited to 16 bits, not wrapped";
  // A line to a point far off the screen keeps its direction.
  screen.mapCenterX = 0;
  screen.mapCenterY = 0;
  WipeScreen();
  UseColor(WHITE);
  // The line starts at the middle of the screen, 319, and must run right only, so column 100 stays
  // dark.
  PlotMapLine(0, 0, 30000, 0);
  EXPECT_TRUE(Shows(600, 239, WHITE));
  EXPECT_FALSE(Shows(100, 239, WHITE));
}

TEST_F(GraphicsTest, ArrowHeadsAndDot) {
  Enter(2);
  screen.pixelsPerUnit = 1;
  UseColor(WHITE);
  PlotMapArrow(5, 5, 5, 5);
  int lit = 0;
  // Counts over the whole screen, so a stray head would be found wherever it was drawn.
  for (uint8_t pixel : Picture()) lit += pixel == DeviceColor(WHITE);
  EXPECT_EQ(lit, 1) << "a dot and no head";
  EXPECT_TRUE(Shows(324, 234, WHITE));
  WipeScreen();
  PlotMapArrow(0, 0, 40, 0);  // (319,239) to (359,239): head back to x 351, 4 to each side
  EXPECT_TRUE(Shows(351, 235, WHITE));
  EXPECT_TRUE(Shows(351, 243, WHITE));
  // Halfway along the upper side of the head, between (351, 235) and the tip at (359, 239).
  EXPECT_TRUE(Shows(355, 237, WHITE));
  EXPECT_FALSE(Shows(351, 234, WHITE));
}

TEST_F(GraphicsTest, HeadingDirections) {
  Enter(2);
  screen.pixelsPerUnit = 1;
  struct Heading {
    // A full turn is 65536, so 0 points right, 16380 just short of straight up and 32760 just
    // short of left.
    uint16_t angle;
    int endX, endY;
    int notX, notY;
  };
  // The line is 50 units long. It ends 50 pixels away to the right but 49 away upwards and to the
  // left. The second point of each case lies where another heading would end, and must stay dark.
  for (Heading heading : {Heading{0, 369, 239, 319, 190}, Heading{16380, 319, 190, 369, 239},
                          Heading{32760, 270, 239, 369, 239}}) {
    WipeScreen();
    UseColor(WHITE);
    PlotMapHeading(0, 0, heading.angle);
    EXPECT_TRUE(Shows(heading.endX, heading.endY, WHITE)) << heading.angle;
    EXPECT_FALSE(Shows(heading.notX, heading.notY, WHITE)) << heading.angle;
  }
}

TEST_F(GraphicsTest, CursorMarksTwiceLeaveScreenUnchanged) {
  Enter(2);
  // Gives the marks several colours to cross, so that restoring the picture is tested on more than
  // a plain ground.
  RaisedPanel(100, 100, 400, 300);
  screen.cursorX = 250;
  screen.cursorY = 200;
  screen.pixelsPerUnit = 0.25f;
  std::vector<uint8_t> before = Picture();
  for (bool ruler : {false, true}) {
    // The marks are drawn in XOR, so the same call with the same cursor and scale takes them away
    // again. Moving the cursor or changing the scale between the two calls would leave traces.
    PlotCursorMarks(ruler);
    EXPECT_NE(Picture(), before);
    PlotCursorMarks(ruler);
    EXPECT_EQ(Picture(), before) << "ruler " << ruler;
  }
  WipeScreen();
  PlotCursorMarks(false);
  const int yellow = DeviceColor(BLACK) ^ DeviceColor(YELLOW);
  // Corners of the plain mark, 15 pixels beside the cursor and 13 above or below it.
  EXPECT_EQ(GfxGetPixel(265, 213), yellow);
  EXPECT_EQ(GfxGetPixel(235, 213), yellow);
  EXPECT_EQ(GfxGetPixel(235, 187), yellow);
  WipeScreen();
  PlotCursorMarks(true);
  const int magenta = DeviceColor(BLACK) ^ DeviceColor(MAGENTA);
  // At 0.25 pixels for a unit, 512 units are 128 pixels. The ring points are taken one pixel off
  // the axes through the cursor, where the cross has its own lines.
  EXPECT_EQ(GfxGetPixel(250 + 128, 201), magenta) << "ring of 512 units";
  EXPECT_EQ(GfxGetPixel(250 + 1, 200 - 16), magenta) << "ring of 64 units";
  EXPECT_EQ(GfxGetPixel(250 + 1, 200 - 8), DeviceColor(BLACK)) << "no ring of 32 units";
  EXPECT_EQ(GfxGetPixel(250 + 256, 200), magenta) << "cross of 1024 units";
  UseColor(RED);
  // In XOR this line would give 100 ^ 104 = 12 on the black ground instead of the cell of RED.
  PlotLine(0, 20, 10, 20);
  EXPECT_TRUE(Shows(5, 20, RED)) << "write mode back to normal";
}

TEST_F(GraphicsTest, SquareCirclesSetting) {
  Enter(2);
  uiSettings.squarecircles = 1;
  UseColor(WHITE);
  PlotRing(100, 100, 10);
  // On the left side of a square, 10 pixels out. At this height a circle of radius 10 is only
  // about 9 pixels from the middle, so the point tells the two shapes apart.
  EXPECT_TRUE(Shows(90, 95, WHITE));
  EXPECT_TRUE(Shows(110, 105, WHITE));
  EXPECT_TRUE(Shows(95, 90, WHITE));
  uiSettings.squarecircles = 0;
  WipeScreen();
  PlotRing(100, 100, 10);
  EXPECT_FALSE(Shows(90, 95, WHITE));
  EXPECT_TRUE(Shows(90, 100, WHITE));
  WipeScreen();
  uiSettings.squarecircles = 1;
  screen.pixelsPerUnit = 1;
  PlotMapCircle(0, 0, 10);
  EXPECT_TRUE(Shows(329, 239, WHITE)) << "map circles are never squares";
  EXPECT_FALSE(Shows(329, 234, WHITE));
}

TEST_F(GraphicsTest, WipeMapAreaKeepsMenuBarAndBottom) {
  Enter(2);
  UseColor(RED);
  FillBox(0, 0, screen.screenRight, screen.screenBottom);
  // Rows 0 to 16 are kept for the menu bar and the last 13 rows, 467 to 479, for the caller. With
  // 0 the wipe goes down to the last row.
  WipeMapArea(13);
  EXPECT_TRUE(Shows(0, 16, RED));
  EXPECT_TRUE(Shows(0, 17, BLACK));
  EXPECT_TRUE(Shows(639, 479 - 13, BLACK));
  EXPECT_TRUE(Shows(639, 479 - 12, RED));
  WipeMapArea(0);
  EXPECT_TRUE(Shows(639, 479, BLACK));
  EXPECT_TRUE(Shows(639, 16, RED));
}

void WriteMainWad(const std::string& path, const Bytes& playpal) {
  WadBuilder wad;
  wad.magic = "IWAD";
  wad.Add("PLAYPAL", playpal).WriteTo(path);
}

Bytes FourteenPalettes() {
  Bytes palettes(14 * 768);
  // i * 7 alone repeats after 768 bytes, as 768 x 7 is a multiple of 256. Adding the palette's
  // number makes all fourteen differ, so loading the wrong one is noticed.
  for (size_t i = 0; i < palettes.size(); ++i) palettes[i] = uint8_t(i * 7 + i / 768);
  return palettes;
}

TEST_F(GraphicsTest, PaletteFromPlaypal) {
  TempFolder folder;
  Bytes playpal = FourteenPalettes();
  WriteMainWad("GAME.WAD", playpal);
  testing::internal::CaptureStdout();
  LoadMainWad("GAME.WAD");
  testing::internal::GetCapturedStdout();
  Enter(2);
  EXPECT_EQ(Bytes(GfxPalette(), GfxPalette() + 768), Bytes(playpal.begin(), playpal.begin() + 768));
  // Palettes are counted from 0, so number 3 starts at byte 3 x 768 = 2304 of the entry.
  LoadGamePalette(3);
  EXPECT_EQ(Bytes(GfxPalette(), GfxPalette() + 768),
            Bytes(playpal.begin() + 3 * 768, playpal.begin() + 4 * 768));
  CloseAllWads();
  LeaveGraphicsMode();

  // A PLAYPAL too short for one palette is treated like a missing one.
  WriteMainWad("SHORT.WAD", Bytes(100, 9));
  testing::internal::CaptureStdout();
  LoadMainWad("SHORT.WAD");
  testing::internal::GetCapturedStdout();
  Enter(2);
  // Red of cell 14 in the standard yellow. It would be 9 if the short entry had been used.
  EXPECT_EQ(GfxPalette()[14 * 3], 255) << "the standard colours stay";
  EXPECT_EQ(GfxPalette()[50 * 3], 0);
}

TEST_F(GraphicsTest, FreedoomPalette) {
  const std::string iwad = FREEDOOM_DIR "/freedoom2.wad";
  if (!FileExists(iwad)) GTEST_SKIP() << MissingPackage("no " + iwad + " (Debian package freedoom)");
  testing::internal::CaptureStdout();
  LoadMainWad(iwad);
  testing::internal::GetCapturedStdout();
  Enter(2);
  DirIndex index = FindEntry(0, "PLAYPAL");
  // Must stop the test, because the index is used on the directory next.
  ASSERT_NE(index, kNoEntry);
  const DirEntry& entry = wads.masterDir[size_t(index)];
  // Reads the first palette straight from the file at the entry's offset, to have something to
  // compare with that did not come through the loading code.
  Bytes stored(768);
  FILE* file = fopen(iwad.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(fseek(file, entry.offset, SEEK_SET), 0);
  ASSERT_EQ(fread(stored.data(), 1, stored.size(), file), stored.size());
  fclose(file);
  EXPECT_EQ(Bytes(GfxPalette(), GfxPalette() + 768), stored);
}

TEST_F(GraphicsTest, ViewerModeOnlyFromSixteenColours) {
  Enter(2);
  // From a 256-colour mode there is nothing to switch: both calls return false.
  EXPECT_FALSE(EnterViewerMode());
  EXPECT_FALSE(LeaveViewerMode());
  LeaveGraphicsMode();
  Enter(0);
  EXPECT_TRUE(EnterViewerMode());
  EXPECT_EQ(screen.screenMode, -1);
  EXPECT_EQ(screen.screenRight, 319);
  EXPECT_EQ(screen.screenBottom, 199);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(LeaveViewerMode());
  testing::internal::GetCapturedStdout();
  // Leaving brings back the 16-colour screen and also the mouse and its pointer, though this test
  // never started them.
  EXPECT_EQ(screen.screenMode, 2);
  EXPECT_EQ(screen.screenRight, 639);
  EXPECT_TRUE(screen.mousePresent);
  EXPECT_TRUE(screen.pointerShown);
}

TEST_F(GraphicsTest, FatalErrorLeavesGraphicsMode) {
  Enter(2);
  // With the trap in place FatalError() throws, so the test goes on and can see that the graphics
  // mode was left first.
  FatalTrap trap;
  testing::internal::CaptureStdout();
  EXPECT_THROW(FatalError("test"), FatalErrorThrown);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(screen.screenMode, 0);
  EXPECT_FALSE(GfxInGraphicsMode());
}

TEST_F(GraphicsTest, MouseLimitsAndAbsence) {
  Enter(2);
  StartMouse();
  ASSERT_TRUE(screen.mousePresent);
  PointerOn();
  EXPECT_TRUE(screen.pointerShown);
  // Each poll takes one position: the first is held to (300, 200) by the clamp, the second to the
  // edges of the screen once the clamp is gone.
  HeadlessLoadScript("mouse 600 400\nmouse 700 900\n");
  ClampPointer(10, 10, 300, 200);
  int16_t x, y, buttons;
  PollMouse(&x, &y, &buttons);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  UnclampPointer();
  PollMouse(&x, &y, &buttons);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 479);
  WarpPointer(20, 30);
  PollMouse(&x, &y, &buttons);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 30);
  PointerOff();
  EXPECT_FALSE(screen.pointerShown);
  // The variable is looked at each time the mouse is started, so a mouse found before can be gone
  // after a new start.
  setenv("VORN_NOMOUSE", "1", 1);
  StartMouse();
  unsetenv("VORN_NOMOUSE");
  EXPECT_FALSE(screen.mousePresent);
  PointerOn();
  EXPECT_FALSE(screen.pointerShown) << "no pointer without a mouse";
}

}  // namespace
