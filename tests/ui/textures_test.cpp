// The viewers on the screen, over a small WAD built in code: the painters with their text
// box, cuts and crosses, damaged entries of every kind drawn as nothing (or a cross) without
// ending the program, the choosers driven by scripted keys, and the sprite list's markers.
#include <cstdio>
#include <string>
#include <vector>

#include "gamedef/gamedef.h"
#include "tests/ui/menus_fixture.h"
#include "tests/ui/pictures_fixtures.h"
#include "ui/settings.h"
#include "ui/textures.h"
#include "wad/cache.h"
#include "wad/wad.h"

namespace {

constexpr uint8_t kBig = 30, kRed = 10, kBlue = 20, kGreen = 40, kTall = 50;

// Points the directory record of `name` at `size` bytes starting 100 bytes before the end
// of the file, as a WAD cut short after its directory was written would.
void CutOff(Bytes& wad, const std::string& name, int32_t size) {
  auto le32 = [&wad](size_t at) { return int32_t(wad[at] | wad[at + 1] << 8 | wad[at + 2] << 16 | wad[at + 3] << 24); };
  auto put32 = [&wad](size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) wad[at + i] = uint8_t(uint32_t(value) >> (8 * i));
  };
  int32_t count = le32(4), directory = le32(8);
  for (int32_t i = 0; i < count; ++i) {
    size_t record = size_t(directory) + 16 * size_t(i);
    if (std::string(reinterpret_cast<const char*>(&wad[record + 8]), name.size()) == name) {
      put32(record, static_cast<int32_t>(wad.size()) - 100);
      put32(record + 4, size);
    }
  }
}

// Textures, PNAMES and patches; sprites between S_START and S_END; flats with an empty
// inner marker, a short flat and one whose record runs past the end of the file.
WadBuilder MakeViewerWad() {
  WadBuilder wad;
  wad.Add("TEXTURE1", MakeTextureEntry({
                          {"TALL64", 64, 72, {{0, 0, 0}}},
                          {"THREE", 32, 16, {{0, 0, 1}, {4, 0, 2}, {16, 0, 3}}},
                          {"BADINDEX", 16, 16, {{0, 0, 1}, {0, 0, 99}}},
                          {"ZEROW", 0, 16, {{0, 0, 1}}},
                          {"BROKEN", 16, 16, {{0, 0, 4}, {8, 8, 1}}},
                          {"WIDE", 300, 140, {{0, 0, 5}}},
                          {"SELFREF", 16, 16, {{0, 0, 6}, {0, 0, 1}}},
                      }));
  wad.Add("TEXTURE2", MakeTextureEntry({{"ONLYTWO", 8, 8, {{0, 0, 1}}}, {"TALL64", 10, 10, {}}}));
  wad.Add("PNAMES", MakePnames({"BIG", "RED", "blue", "GREEN", "BADPATCH", "WIDEPAT", "PNAMES"}));
  wad.Add("BIG", MakeSolidPatch(80, 80, kBig));
  wad.Add("RED", MakeSolidPatch(8, 16, kRed));
  wad.Add("BLUE", MakeSolidPatch(8, 16, kBlue));
  wad.Add("GREEN", MakeSolidPatch(16, 16, kGreen));
  Bytes badPatch = MakeSolidPatch(4, 4, kRed);
  badPatch[12] = 0xF0;  // the second column's offset lies past the end
  wad.Add("BADPATCH", badPatch);
  wad.Add("WIDEPAT", MakeSolidPatch(300, 140, kBig));
  wad.Add("S_START");
  wad.Add("TALLSPR", MakeSolidPatch(3, 200, kTall));
  for (int i = 20; i >= 1; --i) {
    char name[9];
    snprintf(name, sizeof name, "SPR%02d", i);
    wad.Add(name, MakeSolidPatch(4, 4, uint8_t(i)));
  }
  wad.Add("S_END");
  wad.Add("F_START");
  wad.Add("F1_START");
  wad.Add("GOODFLAT", MakeFlat(5));
  wad.Add("SHORT", Bytes(100, 7));
  wad.Add("F1_END");
  wad.Add("F_END");
  wad.Add("CUTFLAT", MakeFlat(9));
  wad.Add("CUTSPR", MakeSolidPatch(4, 4, kRed));
  return wad;
}

class ViewerTest : public WidgetScreen {
 protected:
  void SetUp() override {
    WidgetScreen::SetUp();
    Load(MakeViewerWad());
  }
  void TearDown() override {
    WidgetScreen::TearDown();
    ResetViewerState();
    ForgetAllCachedEntries();
    CloseAllWads();
  }

  // Makes `wad` the main WAD, with the records of CUTFLAT and CUTSPR past its end.
  void Load(WadBuilder wad) {
    ForgetAllCachedEntries();
    CloseAllWads();
    wad.magic = "IWAD";
    Bytes bytes = wad.Build();
    CutOff(bytes, "CUTFLAT", 4096);
    CutOff(bytes, "CUTSPR", 200);
    WriteFileBytes("VIEW.WAD", bytes);
    testing::internal::CaptureStdout();
    LoadMainWad("VIEW.WAD");
    testing::internal::GetCapturedStdout();
    gameDef.textureLumps = {"TEXTURE1", "TEXTURE2"};
  }

  static void Clear(int x1, int y1, int x2, int y2, uint8_t index) {
    GfxSetColor(index);
    GfxBar(x1, y1, x2, y2);
  }

  // Pixels of exactly this palette index inside the rectangle (corners included).
  static int CountIndex(int x1, int y1, int x2, int y2, uint8_t index) {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) count += GfxGetPixel(x, y) == index ? 1 : 0;
    }
    return count;
  }

  TempFolder folder;
};

TEST_F(ViewerTest, FindTextureDefTakesTheFirstEntryThatHasIt) {
  EXPECT_EQ(FindTextureDef("TALL64")->height, 72);
  EXPECT_EQ(FindTextureDef("ONLYTWO")->width, 8);
  EXPECT_FALSE(FindTextureDef("ZEROW").has_value());
  EXPECT_FALSE(FindTextureDef("-").has_value());
  EXPECT_FALSE(FindTextureDef("tall64").has_value());
  gameDef.textureLumps = {"TEXTURE9", "TEXTURE2"};
  EXPECT_EQ(FindTextureDef("TALL64")->height, 10) << "a missing entry is passed over";
}

// The painter's area is (300, 100)..(555, 227); its text box (129, 140)..(218, 170).
TEST_F(ViewerTest, WallTexturePainter) {
  struct Case {
    const char* name;
    const char* size;        // first line of the text box, or nullptr when it stays empty
    const char* patches;     // second line
    int drawnWidth, drawnHeight;  // the rectangle drawn from the area's top-left
    std::vector<std::pair<int, uint8_t>> probes;  // (x, index) on the area's top row
  };
  const Case cases[] = {
      {"TALL64", "64x72", "Transparent", 64, 72, {{0, kBig}, {63, kBig}}},
      {"THREE", "32x16", "3 Patches", 32, 16, {{0, kRed}, {3, kRed}, {4, kBlue}, {11, kBlue}, {12, 0}, {16, kGreen}}},
      {"BADINDEX", "16x16", "2 Patches", 0, 0, {}},
      {"BROKEN", "16x16", "2 Patches", 16, 16, {{0, 0}, {8, 0}}},
      {"WIDE", "300x140", "Transparent", 256, 128, {{0, kBig}, {255, kBig}}},
      {"ZEROW", nullptr, nullptr, 0, 0, {}},
      {"-", nullptr, nullptr, 0, 0, {}},
      {"NOSUCH", nullptr, nullptr, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear(0, 0, 639, 479, 0);
    Script("idle 100");
    PlotWallTexture(300, 100, 555, 227, c.name);
    if (c.size != nullptr) {
      EXPECT_TRUE(ShowsText(129, 140, c.size, BLACK));
      EXPECT_TRUE(ShowsText(129, 160, c.patches, BLACK));
    } else {
      EXPECT_EQ(CountColour(129, 140, 218, 170, DARKGRAY), 90 * 31) << "the text box is empty";
    }
    for (auto [x, index] : c.probes) EXPECT_EQ(GfxGetPixel(300 + x, 100), index) << x;
    // Nothing is drawn outside the texture's own rectangle.
    int drawnInArea = 256 * 128 - CountIndex(300, 100, 555, 227, 0);
    int drawnInTexture = c.drawnWidth == 0 ? 0
                                           : c.drawnWidth * c.drawnHeight -
                                                 CountIndex(300, 100, 300 + c.drawnWidth - 1,
                                                            100 + c.drawnHeight - 1, 0);
    EXPECT_EQ(drawnInArea, drawnInTexture);
    EXPECT_EQ(CountIndex(0, 0, 639, 99, 0), 640 * 100) << "nothing above the area";
    EXPECT_EQ(CountIndex(556, 100, 639, 479, 0), 84 * 380) << "nothing right of the area";
    EXPECT_EQ(CountIndex(300, 228, 555, 479, 0), 256 * 252) << "nothing below the area";
  }
  // BROKEN's second patch, RED at (8, 8), is drawn although the first one is damaged.
  Clear(0, 0, 639, 479, 0);
  PlotWallTexture(300, 100, 555, 227, "BROKEN");
  EXPECT_EQ(GfxGetPixel(300 + 8, 100 + 8), kRed);
  EXPECT_EQ(GfxGetPixel(300 + 7, 100 + 8), 0);
}

// A patch named like PNAMES itself is dropped from the cache after drawing, PNAMES with it;
// the painter must not read the names from the data it has just let go.
TEST_F(ViewerTest, PatchNamedLikePnamesDoesNotPullTheNamesAway) {
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    Clear(0, 0, 639, 479, 0);
    Script("idle 100");
    PlotWallTexture(300, 100, 555, 227, "SELFREF");
    EXPECT_TRUE(ShowsText(129, 160, "2 Patches", BLACK));
    EXPECT_EQ(CountIndex(300, 100, 307, 115, kRed), 8 * 16);
    EXPECT_EQ(CountIndex(308, 100, 315, 115, 0), 8 * 16);
  }
}

TEST_F(ViewerTest, PaintersDrawNothingWhileAKeyIsWaiting) {
  Clear(0, 0, 639, 479, 0);
  Script("key a");
  PlotWallTexture(300, 100, 555, 227, "TALL64");
  PlotPicture(300, 100, 555, 227, "SPR01");
  EXPECT_EQ(CountIndex(0, 0, 639, 479, 0), 640 * 480);
}

TEST_F(ViewerTest, WallTexturePainterStopsAfterItsTextWhenAKeyCame) {
  Clear(0, 0, 639, 479, 0);
  Script("idle 1\nkey a");
  PlotWallTexture(300, 100, 555, 227, "TALL64");
  EXPECT_TRUE(ShowsText(129, 140, "64x72", BLACK));
  EXPECT_EQ(CountIndex(300, 100, 555, 227, 0), 256 * 128) << "no patch drawn";
}

TEST_F(ViewerTest, PicturePainterCutsAndRefusesDamage) {
  struct Case {
    const char* name;
    int drawnWidth, drawnHeight;
    uint8_t index;
  };
  const Case cases[] = {
      {"TALLSPR", 3, 128, kTall},  // 200 rows, cut at row 128 of the area
      {"SPR07", 4, 4, 7},
      {"BADPATCH", 0, 0, 0},       // a column offset past its end
      {"CUTSPR", 0, 0, 0},         // its record runs past the end of the file
      {"PNAMES", 0, 0, 0},         // not a picture at all
      {"F1_START", 0, 0, 0},       // empty
      {"NOSUCH", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear(0, 0, 639, 479, 0);
    Script("idle 10");
    PlotPicture(300, 100, 555, 227, c.name);
    if (c.drawnWidth > 0) {
      EXPECT_EQ(CountIndex(300, 100, 300 + c.drawnWidth - 1, 100 + c.drawnHeight - 1, c.index),
                c.drawnWidth * c.drawnHeight);
    }
    EXPECT_EQ(CountIndex(0, 0, 639, 479, 0), 640 * 480 - c.drawnWidth * c.drawnHeight);
  }
}

TEST_F(ViewerTest, FlatPainterDrawsTheBlockOrACross) {
  struct Case {
    const char* name;
    bool drawn;
  };
  const Case cases[] = {
      {"GOODFLAT", true}, {"SHORT", false},  {"F1_START", false},
      {"CUTFLAT", false}, {"NOSUCH", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear(0, 0, 639, 479, 0);
    PlotFlat(100, 100, 163, 163, c.name);
    if (c.drawn) {
      EXPECT_EQ(GfxGetPixel(100, 100), FlatPixel(0, 0, 5));
      EXPECT_EQ(GfxGetPixel(100 + 17, 100 + 40), FlatPixel(17, 40, 5));
      EXPECT_EQ(GfxGetPixel(163, 163), FlatPixel(63, 63, 5));
      EXPECT_EQ(CountIndex(0, 0, 639, 479, 0) + 64 * 64 - CountIndex(100, 100, 163, 163, 0), 640 * 480);
    } else {
      for (int i = 0; i < 64; ++i) {
        EXPECT_TRUE(Shows(100 + i, 100 + i, DARKGRAY));
        EXPECT_TRUE(Shows(100 + i, 163 - i, DARKGRAY));
      }
      EXPECT_EQ(CountColour(0, 0, 639, 479, DARKGRAY), 128);
    }
  }
}

const std::vector<std::string> kWallNames = {"-", "BADINDEX", "TALL64", "THREE"};

TEST_F(ViewerTest, WallTextureChooserShowsEachPictureAndReturnsTheName) {
  struct Case {
    const char* start;
    const char* script;
    const char* result;
    int beeps;
  };
  const Case cases[] = {
      {"-", "key Down\nkey Enter", "BADINDEX", 0},
      {"TALL64", "key Down\nidle 10\nkey Enter", "THREE", 0},
      {"TALL64", "key Esc", "", 0},
      {"THREE", "key Down\nkey Enter", "THREE", 1},
      {"", "text \"TH\"\nkey Enter\nkey Tab\nidle 10\nkey Enter", "THREE", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    std::string name = c.start;
    PickWallTexture(20, 20, "Choose", kWallNames, name);
    EXPECT_EQ(name, c.result);
    EXPECT_EQ(Beeps(), c.beeps);
  }
  // The picture area of a box at (20, 20) with 8 columns of names starts at (197, 31); THREE
  // was the last picture drawn, with its patches where they belong.
  EXPECT_EQ(GfxGetPixel(197, 31), kRed);
  EXPECT_EQ(GfxGetPixel(197 + 5, 31), kBlue);
  EXPECT_EQ(GfxGetPixel(197 + 20, 31 + 15), kGreen);
  EXPECT_TRUE(ShowsText(197 - 171, 31 + 60, "3 Patches", BLACK));
}

TEST_F(ViewerTest, FlatChooserOnASixteenColourScreenUsesTheViewerMode) {
  const std::vector<std::string> flats = {"F1_END", "F1_START", "GOODFLAT", "SHORT"};
  // The picture area of a box at (20, 20) with 8 columns of names starts at (197, 31).
  Script("key Down\nkey Enter");
  std::string name = "GOODFLAT";
  PickFlat(20, 20, "Floor", flats, name);
  EXPECT_EQ(name, "SHORT");
  EXPECT_TRUE(Shows(197, 31, DARKGRAY)) << "SHORT's cross";
  EXPECT_TRUE(Shows(197 + 63, 31, DARKGRAY));
  Script("key Up\nkey Enter");
  PickFlat(20, 20, "Floor", flats, name);
  EXPECT_EQ(name, "GOODFLAT");
  EXPECT_EQ(GfxGetPixel(197 + 17, 31 + 40), FlatPixel(17, 40, 5)) << "at the given place";

  LeaveGraphicsMode();
  uiSettings.video = 0;
  testing::internal::CaptureStdout();
  EnterGraphicsMode();
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(screen.screenMode, 2);
  Script("key Up\nkey Enter");
  name = "SHORT";
  testing::internal::CaptureStdout();
  PickFlat(20, 20, "Floor", flats, name);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(name, "GOODFLAT");
  EXPECT_EQ(screen.screenMode, 2) << "back in the 16-colour mode";
  EXPECT_EQ(GfxWidth(), 640);
  EXPECT_EQ(GfxHeight(), 480);
}

// The sprite viewer's box at (10, 10): the input field's text at (23, 41), the list at
// (120, 40) with 10 pixels per line.
TEST_F(ViewerTest, SpriteViewerListAndStart) {
  Script("key Esc");
  BrowseSprites(10, 10, "Sprite viewer", "");
  EXPECT_TRUE(ShowsText(23, 41, "SPR01", WHITE)) << "the first sorted name";
  EXPECT_TRUE(ShowsText(120, 50, "SPR02", BLACK));

  Script("key Esc");
  BrowseSprites(10, 10, "Sprite viewer", "SPR03ABCDE");
  EXPECT_TRUE(ShowsText(23, 41, "SPR03ABC", DARKGRAY)) << "the first 8 characters";

  // No S_END: the list runs to the end of the directory.
  WadBuilder noEnd;
  noEnd.Add("S_START").Add("ZED", MakeSolidPatch(2, 2, 1)).Add("ABC", MakeSolidPatch(2, 2, 2));
  Load(noEnd);
  Script("key Down\nkey Esc");
  BrowseSprites(10, 10, "Sprite viewer", "");
  EXPECT_TRUE(ShowsText(23, 41, "ZED", WHITE));
  EXPECT_TRUE(ShowsText(120, 40, "ZED", BLACK));
}

TEST_F(ViewerTest, SpriteViewerWithoutSpritesLeavesOnlyByEsc) {
  WadBuilder none;
  none.Add("S_END").Add("ABC", MakeSolidPatch(2, 2, 2));
  Load(none);
  Script("key Enter\nkey Down\nkey Home\nkey Tab\nkey Esc");
  BrowseSprites(10, 10, "Sprite viewer", "");
  EXPECT_EQ(Beeps(), 4);
  EXPECT_EQ(CountColour(21, 39, 110, 50, WHITE) + CountColour(21, 39, 110, 50, DARKGRAY), 0)
      << "the input field is empty";
}

// A sprite still cached would be handed out as it was read; one forgotten is read again,
// so after its bytes change in the file, GetCachedEntry shows which it was.
TEST_F(ViewerTest, SpritesLeaveTheCacheAfterDrawing) {
  std::string script;
  for (int i = 0; i < 21; ++i) script += "idle 2\nkey Down\n";
  Script(script + "idle 2\nkey Esc");
  BrowseSprites(10, 10, "Sprite viewer", "");
  EXPECT_TRUE(viewerState.discardAfterDraw);

  FILE* file = fopen("VIEW.WAD", "r+b");
  ASSERT_NE(file, nullptr);
  std::vector<std::string> sprites;
  for (const DirEntry& entry : wads.masterDir) {
    std::string name = EntryNameText(entry.name);
    if (name.rfind("SPR", 0) != 0) continue;
    sprites.push_back(name);
    fseek(file, entry.offset + 8 + 4 * 4, SEEK_SET);  // SPRnn's first post's top row
    fputc(1, file);
  }
  fclose(file);
  // The program's own stream must not answer from what it buffered before.
  fflush(wads.wadFiles[0]->handle.get());
  ASSERT_EQ(sprites.size(), 20u);
  for (const std::string& name : sprites) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t>* data = GetCachedEntry(name);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ((*data)[8 + 4 * 4], 1) << "read again, so it had been dropped";
  }
}

}  // namespace

// A texture declared larger than 4096 pixels a side (up to 32767x32767, 2 GB composed) is not
// composed for the preview: its size shows, and "Too large" / "to show" in the picture's place.
TEST_F(ViewerTest, ATextureTooLargeToComposeShowsANotice) {
  WadBuilder wad;
  wad.Add("TEXTURE1", MakeTextureEntry({{"HUGE", 32767, 32767, {{0, 0, 0}}}, {"WIDEST", 4097, 8, {{0, 0, 0}}},
                                        {"LARGEST", 4096, 8, {{0, 0, 0}}}}));
  wad.Add("PNAMES", MakePnames({"RED"}));
  wad.Add("RED", MakeSolidPatch(8, 16, kRed));
  Load(wad);
  for (const char* name : {"HUGE", "WIDEST", "LARGEST"}) {
    SCOPED_TRACE(name);
    const bool tooLarge = std::string(name) != "LARGEST";
    Clear(0, 0, 639, 479, 0);
    Script("idle 100");
    PlotWallTexture(300, 100, 555, 227, name);
    EXPECT_TRUE(ShowsText(129, 160, "Transparent", BLACK));
    EXPECT_EQ(ShowsText(427 - 36, 163 - 9, "Too large", WHITE), tooLarge);
    EXPECT_EQ(ShowsText(427 - 28, 163 + 1, "to show", WHITE), tooLarge);
    EXPECT_EQ(GfxGetPixel(300, 100) == kRed, !tooLarge) << "composed only when it fits";
  }
}
