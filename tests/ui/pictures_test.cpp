// The picture decoders on entries built in code: posts land on their rows, holes stay
// holes, and every damaged entry (offsets, posts, counts, PNAMES indexes past its end) is
// refused whole without reading outside it (the sanitizers would see such a read).
#include <gtest/gtest.h>

#include "tests/ui/pictures_fixtures.h"
#include "ui/pictures.h"

namespace {

// Pixels are stored row by row. There is no bounds check, so x and y must lie inside the picture.
int16_t At(const Picture& picture, int x, int y) {
  return picture.pixels[static_cast<size_t>(y) * picture.width + x];
}

// The rows of one column that were drawn.
std::vector<int> DrawnRows(const Picture& picture, int x) {
  std::vector<int> rows;
  for (int y = 0; y < picture.height; ++y) {
    if (At(picture, x, y) != Picture::kNoPixel) rows.push_back(y);
  }
  return rows;
}

// Column 1's second post has top 5 and must land on row 5: tops count from the top of the patch,
// not from the end of the post before.
TEST(PatchDecoding, PostFillsItsRowsAndLeavesHoles) {
  // Column 0: rows 10..14; column 1: rows 0..1 and 5, a hole between; column 2: empty.
  Bytes patch = MakePatch(3, 20, {Column{Post{10, {1, 2, 3, 4, 5}}},
                                  Column{Post{0, {7, 8}}, Post{5, {9}}},
                                  Column{}});
  ASSERT_TRUE(PatchIsSound(patch));
  Picture picture = BlankPicture(3, 20);
  ASSERT_TRUE(DrawPatch(patch, 0, 0, picture));
  EXPECT_EQ(DrawnRows(picture, 0), (std::vector<int>{10, 11, 12, 13, 14}));
  EXPECT_EQ(At(picture, 0, 10), 1);
  EXPECT_EQ(At(picture, 0, 14), 5);
  EXPECT_EQ(DrawnRows(picture, 1), (std::vector<int>{0, 1, 5}));
  EXPECT_EQ(At(picture, 1, 5), 9);
  EXPECT_TRUE(DrawnRows(picture, 2).empty());
}

// The 10x10 patch is larger than the 6x6 picture, so each placement loses some of it. At (-8, -7)
// it spans columns -8..1 and rows -7..2, which leaves columns 0..1 and rows 0..2.
TEST(PatchDecoding, CutAtTheEdgesOfWhatItIsDrawnInto) {
  Bytes patch = MakeSolidPatch(10, 10, 42);
  struct Case {
    int x, y;
    int drawnLeft, drawnTop, drawnRight, drawnBottom;  // the drawn rectangle in a 6x6 picture
  };
  const Case cases[] = {
      {0, 0, 0, 0, 5, 5},
      {-8, -7, 0, 0, 1, 2},
      {4, 3, 4, 3, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Picture picture = BlankPicture(6, 6);
    ASSERT_TRUE(DrawPatch(patch, c.x, c.y, picture));
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 6; ++x) {
        bool inside = x >= c.drawnLeft && x <= c.drawnRight && y >= c.drawnTop && y <= c.drawnBottom;
        // Pixels outside the rectangle are checked as well, so a row that spilled into the next
        // one would show.
        EXPECT_EQ(At(picture, x, y), inside ? 42 : Picture::kNoPixel) << x << "," << y;
      }
    }
  }
}

// Damages one byte field of a sound two-column patch: width 2, height 8, column 0 at
// offset 16 with one post of 4 pixels, column 1 after it.
Bytes Damaged(void (*damage)(Bytes&)) {
  // The offsets fill bytes 8..15. Column 0 takes 9 bytes from 16 and column 1 takes 7 from 25, so
  // the entry is 32 bytes long. The damage functions rely on this: byte 12 is the low byte of
  // column 1's offset, and size - 6 is the length byte of its post.
  Bytes patch = MakePatch(2, 8, {Column{Post{0, {1, 2, 3, 4}}}, Column{Post{2, {5, 6}}}});
  damage(patch);
  return patch;
}

TEST(PatchDecoding, DamagedPatchesDrawNothing) {
  struct Case {
    const char* what;
    Bytes data;
  };
  const Case cases[] = {
      {"empty entry", {}},
      {"header cut short", Bytes{2, 0, 8, 0}},
      {"zero width", Damaged([](Bytes& b) { b[0] = 0; })},
      {"negative width", Damaged([](Bytes& b) { b[1] = 0x80; })},
      {"more columns than the offsets fit", Damaged([](Bytes& b) { b[0] = 200; })},
      {"column offset past the end", Damaged([](Bytes& b) { b[12] = 0xF0; })},
      {"negative column offset", Damaged([](Bytes& b) { b[15] = 0x80; })},
      {"post longer than the entry", Damaged([](Bytes& b) { b[b.size() - 6] = 250; })},
      {"column without its end byte", Damaged([](Bytes& b) { b.pop_back(); })},
      {"post cut in its header", Damaged([](Bytes& b) { b.resize(b.size() - 5); })},
      {"offset at the very end", Damaged([](Bytes& b) { b[12] = static_cast<uint8_t>(b.size()); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(PatchIsSound(c.data));
    Picture picture = BlankPicture(4, 8);
    EXPECT_FALSE(DrawPatch(c.data, 0, 0, picture));
    // Several cases damage only column 1. A decoder that drew while it was still checking would
    // leave column 0's pixels behind, so the picture must equal a blank one.
    EXPECT_EQ(picture.pixels, BlankPicture(4, 8).pixels) << "a damaged patch draws nothing at all";
  }
}

TEST(FlatDecoding, FirstBlockOfFourThousandNinetySixBytes) {
  Bytes flat = MakeFlat(3);
  std::optional<Picture> decoded = DecodeFlat(flat);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->width, 64);
  // FlatPixel weighs y double, so swapped coordinates show: (5, 9) gives 5 + 18 + 3 = 26, while
  // (9, 5) would give 22.
  EXPECT_EQ(At(*decoded, 5, 9), FlatPixel(5, 9, 3));
  EXPECT_EQ(At(*decoded, 63, 63), FlatPixel(63, 63, 3));
  flat.resize(5000, 1);
  EXPECT_TRUE(DecodeFlat(flat).has_value()) << "longer entries draw their first 4096 bytes";
  // One byte short of 64 * 64.
  flat.resize(4095);
  EXPECT_FALSE(DecodeFlat(flat).has_value());
  EXPECT_FALSE(DecodeFlat({}).has_value()) << "an inner marker";
}

// LONGNAME fills all eight name bytes, leaving no room for a terminator. WALL and wall differ only
// in case, and have different sizes so that a test can tell which one was found.
const std::vector<TextureSpec> kTextures = {
    {"WALL", 64, 72, {{0, 0, 0}}},
    {"LONGNAME", 128, 16, {{0, 0, 0}, {64, 0, 1}, {-8, 4, 0}}},
    {"FLAT0W", 0, 128, {{0, 0, 0}}},
    {"NEGH", 64, -5, {{0, 0, 0}}},
    {"wall", 8, 8, {}},
};

TEST(TextureDefinitions, FoundByTheirFirstEightBytes) {
  Bytes entry = MakeTextureEntry(kTextures);
  std::optional<TextureDef> wall = FindTextureDefIn(entry, "WALL");
  ASSERT_TRUE(wall.has_value());
  EXPECT_EQ(wall->width, 64);
  EXPECT_EQ(wall->height, 72);
  ASSERT_EQ(wall->patches.size(), 1u);

  std::optional<TextureDef> longName = FindTextureDefIn(entry, "LONGNAME");
  ASSERT_TRUE(longName.has_value());
  EXPECT_EQ(longName->name, "LONGNAME");
  ASSERT_EQ(longName->patches.size(), 3u);
  // Origins are signed 16-bit values; read as unsigned, -8 would come back as 65528.
  EXPECT_EQ(longName->patches[2].originX, -8);
  EXPECT_EQ(longName->patches[2].originY, 4);
  EXPECT_EQ(longName->patches[1].patchNumber, 1);

  EXPECT_EQ(FindTextureDefIn(entry, "wall")->width, 8) << "names are case-sensitive";
  // The whole name has to match: neither a shorter prefix nor a longer name finds WALL.
  EXPECT_FALSE(FindTextureDefIn(entry, "WAL").has_value());
  EXPECT_FALSE(FindTextureDefIn(entry, "WALLS").has_value());
  EXPECT_FALSE(FindTextureDefIn(entry, "FLAT0W").has_value()) << "zero width";
  EXPECT_FALSE(FindTextureDefIn(entry, "NEGH").has_value()) << "negative height";
}

// Each case copies the sound entry, cuts it to keep bytes and then sets one byte. The entry is 86
// bytes long: the count at 0, offsets at 4 and 8, FIRST at 12 and SECOND at 44. Cases that only
// cut write 2 at byte 0, which is the count already there, so the cut is their only damage.
TEST(TextureDefinitions, DamagedEntriesGiveNoDefinition) {
  Bytes sound = MakeTextureEntry({{"FIRST", 8, 8, {{0, 0, 0}}}, {"SECOND", 8, 8, {{0, 0, 0}, {1, 1, 0}}}});
  // FIRST at offset 12, SECOND at 12 + 32.
  struct Case {
    const char* what;
    size_t keep;          // bytes kept, or the whole entry
    size_t at;            // a byte to set
    uint8_t value;
  };
  const Case cases[] = {
      {"count only", 4, 0, 3},
      {"count past the offsets", sound.size(), 0, 30},
      {"negative count", sound.size(), 3, 0x80},
      {"offset past the end", sound.size(), 8, 0xF0},
      {"negative offset", sound.size(), 11, 0x80},
      {"definition cut in its header", 12 + 32 + 12, 0, 2},
      {"patches past the end", sound.size() - 1, 0, 2},
      {"patch count past the end", sound.size(), 12 + 32 + 20, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes entry(sound.begin(), sound.begin() + static_cast<long>(std::min(c.keep, sound.size())));
    // The cut comes first, so the byte to set may no longer exist.
    if (c.at < entry.size()) entry[c.at] = c.value;
    EXPECT_FALSE(FindTextureDefIn(entry, "SECOND").has_value());
  }
  // The undamaged entry does give SECOND, so the refusals above come from the damage and not from
  // the builder.
  EXPECT_TRUE(FindTextureDefIn(sound, "SECOND").has_value());
  EXPECT_FALSE(FindTextureDefIn({}, "FIRST").has_value());
}

// Names come back in upper case. Three names fit in the entry's 4 + 3 * 8 bytes, so a count of 200
// still gives three, while a count of 2 hides the last one. Setting the top bit of byte 3 makes
// the count negative.
TEST(PatchNames, AsFarAsCountAndSizeReach) {
  Bytes pnames = MakePnames({"w13_1", "DOOR2_4", "LONGNAME"});
  EXPECT_EQ(PatchNamesOf(pnames), (std::vector<std::string>{"W13_1", "DOOR2_4", "LONGNAME"}));
  pnames[0] = 200;
  EXPECT_EQ(PatchNamesOf(pnames).size(), 3u) << "a count past the entry";
  pnames[0] = 2;
  EXPECT_EQ(PatchNamesOf(pnames).size(), 2u);
  pnames[3] = 0x80;
  EXPECT_TRUE(PatchNamesOf(pnames).empty()) << "a negative count";
  EXPECT_TRUE(PatchNamesOf(Bytes{1, 0}).empty());
}

// Serves as the patch lookup for ComposeTexture. The context must point to exactly this vector
// type, because the cast is unchecked. The result points into the table, so the table must outlive
// its use; an unknown name gives null.
const std::vector<uint8_t>* PatchFromTable(const std::string& name, void* context) {
  auto* table = static_cast<std::vector<std::pair<std::string, Bytes>>*>(context);
  for (const auto& [patchName, data] : *table) {
    if (patchName == name) return &data;
  }
  return nullptr;
}

// RED covers 0..3 and BLUE 2..5 in both directions, so they overlap at 2..3 and leave (5, 0)
// empty. MISSING has no data and BROKEN is too short for its four column offsets, yet both are
// passed over and the composition still succeeds.
TEST(TextureComposition, PatchesInOrderLaterOnTop) {
  std::vector<std::pair<std::string, Bytes>> patches = {
      {"RED", MakeSolidPatch(4, 4, 10)}, {"BLUE", MakeSolidPatch(4, 4, 20)},
      {"BROKEN", Bytes{4, 0, 4, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0}}};
  std::vector<std::string> names = {"RED", "BLUE", "MISSING", "BROKEN"};
  TextureDef def{"T", 6, 6, {{0, 0, 0}, {2, 2, 1}, {0, 0, 2}, {0, 0, 3}}};
  Picture picture;
  ASSERT_TRUE(ComposeTexture(def, names, PatchFromTable, &patches, picture));
  EXPECT_EQ(At(picture, 0, 0), 10);
  EXPECT_EQ(At(picture, 3, 3), 20) << "the later patch covers the earlier one";
  EXPECT_EQ(At(picture, 5, 5), 20);
  EXPECT_EQ(At(picture, 5, 0), Picture::kNoPixel);

  // Four names allow the numbers 0..3, so 4 refuses the whole texture. The picture still holds the
  // first composition at this point, so finding it blank afterwards shows that the failed call
  // cleared it.
  def.patches.push_back({0, 0, 4});
  EXPECT_FALSE(ComposeTexture(def, names, PatchFromTable, &patches, picture)) << "index past PNAMES";
  EXPECT_EQ(picture.pixels, BlankPicture(6, 6).pixels);
}

}  // namespace
