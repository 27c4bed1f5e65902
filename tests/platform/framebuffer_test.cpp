// Drawing on the framebuffer: clipped lines against a plain reference, XOR, viewports,
// circles, bars, saved rectangles and the font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

// Draws on a small palette framebuffer and reads the pixels back, one by one or as a copy of the
// whole picture. The fixture enters graphics mode before a test and returns to text mode after it,
// because the drawing calls share one framebuffer, colour, viewport and write mode. Clipped lines
// are compared with a slow loop that tests the bounds of each pixel; the other shapes are checked
// by pixel counts, chosen points and symmetry.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct FramebufferTest : testing::Test {
  // The ASSERT keeps the test body from running when the mode cannot be set. Colour 7 is also the
  // value that ReferenceLine writes.
  void SetUp() override {
    HeadlessLoadScript("");
    ASSERT_EQ(GfxSetMode(kWidth, kHeight, 256), 0);
    GfxSetColor(7);
  }
  void TearDown() override { GfxTextMode(); }
};

// Returns a copy, so a picture taken before further drawing can be compared later. It counts on
// rows of kWidth bytes without gaps, so a mode of that size must be set.
std::vector<uint8_t> Snapshot() {
  const uint8_t* pixels = GfxPixels();
  return std::vector<uint8_t>(pixels, pixels + kWidth * kHeight);
}

int CountColour(uint8_t colour) {
  int count = 0;
  for (uint8_t pixel : Snapshot()) count += pixel == colour;
  return count;
}

// The line as a plain loop over every step with a bounds test per pixel.
std::vector<uint8_t> ReferenceLine(int x1, int y1, int x2, int y2, int cx1, int cy1, int cx2,
                                   int cy2) {
  std::vector<uint8_t> out(kWidth * kHeight, 0);
  int dx = x2 - x1, dy = y2 - y1;
  int adx = std::abs(dx), ady = std::abs(dy);
  int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  bool xMajor = adx >= ady;
  long am = xMajor ? adx : ady, an = xMajor ? ady : adx;
  for (long t = 0; t <= am; ++t) {
    // The step along the shorter axis, rounded to the nearest pixel with halves away from the
    // start: for am = 10 and an = 3, t = 4 gives 34 / 20 = 1 and t = 5 gives 40 / 20 = 2. When
    // both ends are the same point, am is 0 and the division is left out; the loop then sets one
    // pixel.
    long q = am == 0 ? 0 : (2 * t * an + am) / (2 * am);
    long x = xMajor ? x1 + sx * t : x1 + sx * q;
    long y = xMajor ? y1 + sy * q : y1 + sy * t;
    if (x >= cx1 && x <= cx2 && y >= cy1 && y <= cy2) out[y * kWidth + x] = 7;
  }
  return out;
}

TEST_F(FramebufferTest, ClippedLinesMatchReference) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> near(-20, 84), far(-40000, 40000);
  struct Clip {
    int x1, y1, x2, y2;
    bool clip;
  };
  const Clip clips[] = {{0, 0, kWidth - 1, kHeight - 1, false}, {10, 5, 40, 30, true}};
  for (const Clip& clip : clips) {
    for (int i = 0; i < 3000; ++i) {
      // Every third line draws one end from the range up to 40000 away, and odd numbers swap the
      // ends, so the far point comes as the start (i = 0) and as the end (i = 3).
      bool distant = i % 3 == 0;
      int x1 = distant ? far(random) : near(random), y1 = distant ? far(random) : near(random);
      int x2 = near(random), y2 = near(random);
      if (i % 2) std::swap(x1, x2), std::swap(y1, y2);
      GfxSetViewport(0, 0, kWidth - 1, kHeight - 1, false);
      GfxClearScreen(0);
      GfxSetViewport(clip.x1, clip.y1, clip.x2, clip.y2, clip.clip);
      // Line coordinates count from the viewport's corner: with the corner at (10, 5), x1 = 12 is
      // passed as 2 and has to land on column 12, where the reference puts it.
      GfxLine(x1 - clip.x1, y1 - clip.y1, x2 - clip.x1, y2 - clip.y1);
      int cx2 = clip.clip ? clip.x2 : kWidth - 1, cy2 = clip.clip ? clip.y2 : kHeight - 1;
      int cx1 = clip.clip ? clip.x1 : 0, cy1 = clip.clip ? clip.y1 : 0;
      ASSERT_EQ(Snapshot(), ReferenceLine(x1, y1, x2, y2, cx1, cy1, cx2, cy2))
          << "line " << x1 << "," << y1 << " - " << x2 << "," << y2 << " clip " << clip.clip;
    }
  }
}

TEST_F(FramebufferTest, LineEndsAndThickness) {
  GfxLine(2, 3, 12, 3);
  EXPECT_EQ(GfxGetPixel(2, 3), 7);
  EXPECT_EQ(GfxGetPixel(12, 3), 7);
  EXPECT_EQ(GfxGetPixel(13, 3), 0);
  EXPECT_EQ(CountColour(7), 11);
  GfxClearScreen(0);
  GfxSetLineThickness(2);
  GfxLine(2, 3, 12, 3);
  GfxLine(30, 10, 30, 20);
  // Both lines are 11 pixels long, ends included, and 2 wide; the extra row lies below (y = 4) and
  // the extra column to the right (x = 31).
  EXPECT_EQ(CountColour(7), 22 + 22);
  EXPECT_EQ(GfxGetPixel(12, 4), 7);
  EXPECT_EQ(GfxGetPixel(31, 20), 7);
}

TEST_F(FramebufferTest, XorTwiceRestoresPicture) {
  GfxSetColor(3);
  GfxBar(5, 5, 30, 20);
  std::vector<uint8_t> before = Snapshot();
  GfxSetWriteMode(GfxWriteMode::Xor);
  GfxSetColor(12);
  for (int pass = 0; pass < 2; ++pass) {
    GfxLine(0, 0, 63, 47);
    GfxCircle(20, 20, 15);
    GfxCircle(60, 40, 30);
    GfxBar(10, 10, 40, 12);
    GfxText(3, 30, "XOR text");
  }
  EXPECT_EQ(Snapshot(), before);
  // Proves that drawing happens at all, since the comparison above would also hold if the shapes
  // left no pixels. The bar's 3 becomes 15 here.
  GfxLine(0, 5, 10, 5);
  EXPECT_EQ(GfxGetPixel(7, 5), 3 ^ 12);
}

TEST_F(FramebufferTest, ViewportOriginAndClipping) {
  GfxSetViewport(10, 10, 20, 20, true);
  GfxBar(-5, -5, 50, 50);
  EXPECT_EQ(CountColour(7), 11 * 11);
  EXPECT_EQ(GfxGetPixel(10, 10), 7);
  EXPECT_EQ(GfxGetPixel(9, 10), 0);
  EXPECT_EQ(GfxGetPixel(21, 20), 0);
  GfxSetViewport(10, 10, 20, 20, false);
  GfxSetColor(2);
  GfxPutPixel(30, 0, 2);
  EXPECT_EQ(GfxGetPixel(40, 10), 2) << "without clipping drawing leaves the viewport";
  GfxClearViewport(5);
  EXPECT_EQ(GfxGetPixel(15, 15), 5);
  EXPECT_EQ(GfxGetPixel(40, 10), 2);
}

TEST_F(FramebufferTest, CircleIsSymmetricRing) {
  GfxCircle(30, 24, 10);
  EXPECT_EQ(GfxGetPixel(40, 24), 7);
  EXPECT_EQ(GfxGetPixel(20, 24), 7);
  EXPECT_EQ(GfxGetPixel(30, 14), 7);
  EXPECT_EQ(GfxGetPixel(30, 34), 7);
  EXPECT_EQ(GfxGetPixel(30, 24), 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (GfxGetPixel(x, y) != 7) continue;
      int dx = x - 30, dy = y - 24;
      EXPECT_EQ(GfxGetPixel(30 - dx, y), 7);
      EXPECT_EQ(GfxGetPixel(x, 24 - dy), 7);
      EXPECT_EQ(GfxGetPixel(30 + dy, 24 + dx), 7);
      // A pixel up to half a step off radius 10 has a squared distance between 9.5 * 9.5 = 90.25
      // and 10.5 * 10.5 = 110.25, which 100 with a tolerance of 11 covers.
      EXPECT_NEAR(dx * dx + dy * dy, 100, 11);
    }
  }
  GfxClearScreen(0);
  GfxCircle(5, 5, 0);
  EXPECT_EQ(CountColour(7), 1);
}

TEST_F(FramebufferTest, SaveAndRestoreRectangle) {
  GfxBar(0, 0, 63, 47);
  GfxSetColor(9);
  GfxBar(10, 10, 12, 11);
  GfxImage saved = GfxSaveRect(60, 10, 70, 12);  // partly off the screen
  EXPECT_EQ(saved.width, 4);
  EXPECT_EQ(saved.height, 3);
  GfxImage inside = GfxSaveRect(9, 9, 13, 12);
  std::vector<uint8_t> before = Snapshot();
  GfxClearScreen(0);
  GfxRestoreRect(inside);
  EXPECT_EQ(GfxGetPixel(10, 10), 9);
  EXPECT_EQ(GfxGetPixel(9, 9), 7);
  EXPECT_EQ(GfxGetPixel(14, 9), 0);
  GfxRestoreRect(saved);
  EXPECT_EQ(GfxGetPixel(63, 12), 7);
}

TEST_F(FramebufferTest, TextUsesOwnFontWithTransparentBackground) {
  GfxSetColor(1);
  GfxBar(0, 0, 63, 9);
  GfxSetColor(15);
  GfxText(0, 0, "I!");
  // 'I': bar on top from column 2 to 4, stem in column 3; '!' stem in column 8 + 3.
  EXPECT_EQ(GfxGetPixel(2, 0), 15);
  EXPECT_EQ(GfxGetPixel(4, 0), 15);
  EXPECT_EQ(GfxGetPixel(3, 3), 15);
  EXPECT_EQ(GfxGetPixel(2, 3), 1) << "background shows through";
  EXPECT_EQ(GfxGetPixel(11, 0), 15);
  EXPECT_EQ(GfxGetPixel(11, 5), 1);
  EXPECT_EQ(GfxGetPixel(11, 6), 15);
  for (unsigned char special : {0x04, 0xf8, 0xfb}) {
    GfxClearScreen(0);
    char text[2] = {char(special), 0};
    GfxText(8, 8, text);
    EXPECT_GT(CountColour(15), 4) << "glyph " << int(special);
  }
  GfxClearScreen(0);
  GfxText(60, 40, "ABC");  // mostly off the screen: clipped, no crash
  EXPECT_GT(CountColour(15), 0);
}

TEST_F(FramebufferTest, TextModeIgnoresDrawing) {
  GfxTextMode();
  EXPECT_FALSE(GfxInGraphicsMode());
  EXPECT_EQ(GfxWidth(), 0);
  GfxLine(0, 0, 10, 10);
  GfxBar(0, 0, 10, 10);
  // The new mode has to come up in colour 0 throughout, with no trace of the line and bar called
  // in text mode.
  ASSERT_EQ(GfxSetMode(kWidth, kHeight, 16), 0);
  EXPECT_EQ(CountColour(0), kWidth * kHeight);
  EXPECT_NE(GfxSetMode(0, 10, 256), 0);
  EXPECT_NE(GfxSetMode(640, 480, 2), 0);
  EXPECT_STREQ(GfxErrorText(GfxSetMode(640, 480, 2)), "invalid graphics mode");
}

}  // namespace
