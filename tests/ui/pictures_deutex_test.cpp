// A real WAD tool decodes Freedoom's pictures for us to compare with: deutex extracts
// sprites, flats, patches and the texture list of freedoom2.wad as PPM images, and each of
// our pixels must be the palette index whose colour deutex wrote there (holes where deutex
// wrote its transparent colour). Textures are composed from deutex's patches and its own
// reading of TEXTURE1, both on their own and as the wall texture painter drew them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "gamedef/gamedef.h"
#include "tests/support/peers.h"
#include "tests/ui/menus_fixture.h"
#include "ui/pictures.h"
#include "ui/textures.h"
#include "wad/cache.h"
#include "wad/wad.h"

namespace {

// deutex's transparent colour unless told otherwise; not a colour of Freedoom's palette.
constexpr uint8_t kClear[3] = {0, 47, 47};

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
  bool Clear() const { return r == kClear[0] && g == kClear[1] && b == kClear[2]; }
};

struct Image {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

std::string GameWad() { return std::string(FREEDOOM_DIR) + "/freedoom2.wad"; }

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A binary PPM (P6, maxval 255) as deutex writes it; empty when it cannot be read.
Image ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  in.get();
  Image image;
  if (!in || magic != "P6" || maxValue != 255) return image;
  image.width = width;
  image.height = height;
  std::vector<char> bytes(static_cast<size_t>(width) * height * 3);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!in) return Image{};
  for (size_t i = 0; i < bytes.size(); i += 3) {
    image.pixels.push_back({uint8_t(bytes[i]), uint8_t(bytes[i + 1]), uint8_t(bytes[i + 2])});
  }
  return image;
}

// deutex's texture list: "NAME width height" lines, each followed by "* PATCH x y" lines.
struct PeerTexture {
  int width = 0, height = 0;
  struct Patch {
    std::string name;
    int x = 0, y = 0;
  };
  std::vector<Patch> patches;
};

std::map<std::string, PeerTexture> ReadTextureList(const std::string& path) {
  std::map<std::string, PeerTexture> textures;
  std::ifstream in(path);
  std::string line;
  PeerTexture* current = nullptr;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') continue;
    std::istringstream words(line);
    if (line[0] == '*') {
      std::string star;
      PeerTexture::Patch patch;
      words >> star >> patch.name >> patch.x >> patch.y;
      if (current != nullptr) current->patches.push_back(patch);
    } else {
      std::string name;
      PeerTexture texture;
      words >> name >> texture.width >> texture.height;
      current = &(textures[name] = texture);
    }
  }
  return textures;
}

// The texture composed from deutex's patch images, later patches over earlier ones.
Image ComposePeerTexture(const PeerTexture& texture, const std::string& patchFolder) {
  Image image;
  image.width = texture.width;
  image.height = texture.height;
  image.pixels.assign(static_cast<size_t>(texture.width) * texture.height, {kClear[0], kClear[1], kClear[2]});
  for (const PeerTexture::Patch& patch : texture.patches) {
    Image picture = ReadPpm(patchFolder + "/" + Lower(patch.name) + ".ppm");
    EXPECT_GT(picture.width, 0) << patch.name;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        int tx = patch.x + x, ty = patch.y + y;
        if (tx < 0 || ty < 0 || tx >= image.width || ty >= image.height || picture.At(x, y).Clear()) continue;
        image.pixels[static_cast<size_t>(ty) * image.width + tx] = picture.At(x, y);
      }
    }
  }
  return image;
}

class DeutexPictures : public WidgetScreen {
 protected:
  void SetUp() override {
    deutex = FindDeutex();
    if (deutex.empty()) GTEST_SKIP() << MissingPackage("deutex is not installed (Debian package deutex)");
    if (access(GameWad().c_str(), R_OK) != 0) {
      GTEST_SKIP() << MissingPackage(GameWad() + " is missing (Debian package freedoom)");
    }
    ready = true;
    std::filesystem::create_directory("iwad");
    std::filesystem::create_symlink(GameWad(), "iwad/doom2.wad");
    std::filesystem::create_directory("out");
    RunResult run = RunProgram(deutex, {"-doom2", "iwad", "-dir", "out", "-ppm", "-sprites", "-flats",
                                        "-patches", "-textures", "-xtract"},
                               "", folder.path);
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    LoadMainWad(GameWad());
    WidgetScreen::SetUp();
    ASSERT_TRUE(ReadInstalledGameDef("doom2"));
    const std::vector<uint8_t>* playpal = GetCachedEntry("PLAYPAL");
    ASSERT_NE(playpal, nullptr);
    for (int i = 0; i < 256; ++i) palette[i] = {(*playpal)[3 * i], (*playpal)[3 * i + 1], (*playpal)[3 * i + 2]};
  }

  void TearDown() override {
    if (!ready) return;
    WidgetScreen::TearDown();
    ForgetAllCachedEntries();
    CloseAllWads();
  }

  // Every pixel of ours against deutex's: a hole where deutex wrote its transparent colour,
  // elsewhere the palette index of the colour it wrote. Returns the holes seen.
  int ExpectSamePixels(const std::string& what, const Image& theirs, int width, int height,
                       int16_t (*ours)(int x, int y, const void* context), const void* context) {
    SCOPED_TRACE(what);
    EXPECT_EQ(theirs.width, width);
    EXPECT_EQ(theirs.height, height);
    int holes = 0, wrong = 0;
    for (int y = 0; y < std::min(height, theirs.height); ++y) {
      for (int x = 0; x < std::min(width, theirs.width); ++x) {
        int16_t index = ours(x, y, context);
        Rgb expected = theirs.At(x, y);
        bool same = expected.Clear() ? index == Picture::kNoPixel
                                     : index != Picture::kNoPixel && palette[index] == expected;
        holes += expected.Clear() ? 1 : 0;
        if (!same && ++wrong <= 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ") index " << index;
      }
    }
    EXPECT_EQ(wrong, 0);
    return holes;
  }

  static int16_t PictureAt(int x, int y, const void* context) {
    const Picture& picture = *static_cast<const Picture*>(context);
    return picture.pixels[static_cast<size_t>(y) * picture.width + x];
  }

  TempFolder folder;
  std::string deutex;
  bool ready = false;
  Rgb palette[256];
};

TEST_F(DeutexPictures, SpritesAndFlatsDecodeAsDeutexExtractsThem) {
  if (!ready) return;
  struct Case {
    const char* name;
    const char* folder;
    bool flat;
  };
  // Monsters and things whose columns have gaps, a player frame, and flats.
  const Case cases[] = {
      {"TROOA1", "sprites", false}, {"POSSA1", "sprites", false}, {"SARGA1", "sprites", false},
      {"PLAYA1", "sprites", false}, {"BAR1A0", "sprites", false}, {"FLOOR0_1", "flats", true},
      {"NUKAGE1", "flats", true},   {"CEIL3_5", "flats", true},
  };
  int spriteHoles = 0;
  for (const Case& c : cases) {
    const std::vector<uint8_t>* data = GetCachedEntry(c.name);
    ASSERT_NE(data, nullptr) << c.name;
    Image theirs = ReadPpm(std::string("out/") + c.folder + "/" + Lower(c.name) + ".ppm");
    ASSERT_GT(theirs.width, 0) << c.name;
    if (c.flat) {
      std::optional<Picture> flat = DecodeFlat(*data);
      ASSERT_TRUE(flat.has_value()) << c.name;
      EXPECT_EQ(ExpectSamePixels(c.name, theirs, 64, 64, PictureAt, &*flat), 0);
    } else {
      int width = (*data)[0] | ((*data)[1] << 8), height = (*data)[2] | ((*data)[3] << 8);
      Picture sprite = BlankPicture(width, height);
      ASSERT_TRUE(DrawPatch(*data, 0, 0, sprite)) << c.name;
      spriteHoles += ExpectSamePixels(c.name, theirs, width, height, PictureAt, &sprite);
    }
  }
  EXPECT_GT(spriteHoles, 1000);
}

// Wide textures of many patches, one whose patches overlap at offsets, and ones with
// patches placed left of or above the texture, composed by our decoder and by the painter.
TEST_F(DeutexPictures, TexturesComposeAsFromDeutexPatches) {
  if (!ready) return;
  std::map<std::string, PeerTexture> peers = ReadTextureList("out/textures/texture1.txt");
  ASSERT_GT(peers.size(), 900u);
  for (const char* name : {"STONE", "GRAY7", "COMPTALL", "BIGDOOR1", "BIGDOOR6", "STEP2"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(peers.count(name), 1u);
    const PeerTexture& peer = peers[name];
    Image theirs = ComposePeerTexture(peer, "out/patches");

    std::optional<TextureDef> def = FindTextureDef(name);
    ASSERT_TRUE(def.has_value());
    EXPECT_EQ(def->patches.size(), peer.patches.size());
    const std::vector<uint8_t>* pnames = GetCachedEntry("PNAMES");
    ASSERT_NE(pnames, nullptr);
    Picture texture;
    auto fromCache = [](const std::string& patch, void*) { return GetCachedEntry(patch); };
    ASSERT_TRUE(ComposeTexture(*def, PatchNamesOf(*pnames), fromCache, nullptr, texture));
    ExpectSamePixels(std::string(name) + " composed", theirs, def->width, def->height, PictureAt, &texture);

    // The painter on the screen, in an area of 256 x 128 at (300, 100) cleared to a marker
    // colour: the texture cut to the area, and the marker wherever the texture has a hole.
    GfxSetColor(kMarker);
    GfxBar(300, 100, 555, 227);
    Script("idle 1000");
    PlotWallTexture(300, 100, 555, 227, name);
    int wrong = 0;
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 256; ++x) {
        bool inside = x < def->width && y < def->height;
        int16_t index = inside ? PictureAt(x, y, &texture) : Picture::kNoPixel;
        uint8_t expected = index == Picture::kNoPixel ? kMarker : uint8_t(index);
        if (GfxGetPixel(300 + x, 100 + y) != expected && ++wrong <= 5) {
          ADD_FAILURE() << "painted pixel (" << x << ", " << y << ")";
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
