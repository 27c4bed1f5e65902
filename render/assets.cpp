// The renderer's pictures: wall textures, flats and sprites decoded by the viewers' code
// (ui/textures.h) on first use and kept column by column, and the colour tables.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "render/render_work.h"
#include "ui/pictures.h"
#include "ui/textures.h"
#include "wad/endian.h"

namespace {

// Each map turns one palette index into another, so it holds one byte per colour, and map m starts
// at byte m * 256 of the table.
constexpr size_t kColorMapBytes = 256;
constexpr int kColorMapCount = 34;
constexpr size_t kPaletteBytes = 256 * 3;
// The checker that stands for a missing texture or flat: squares of this many pixels.
constexpr int kCheckerSquare = 8;
// Has to stay 64: LoadAssetsOnce copies the checker into a flat with 64 written out as both the
// side and the stride.
constexpr int kCheckerSide = 64;
// The highlight lifts each colour this far towards kTintColour.
constexpr double kTintShare = 0.35;
constexpr int kTintColour[3] = {64, 255, 255};
// The picked surfaces, towards orange.
constexpr double kMarkTintShare = 0.45;
constexpr int kMarkTintColour[3] = {255, 128, 0};

// Stops at the limit or at a NUL, whichever comes first, so a name that fills its 8 bytes without
// a terminator is read no further. The cast to uint8_t matters because toupper is undefined for
// negative char values.
std::string UpperName(const char* name, size_t limit) {
  std::string key;
  for (size_t i = 0; i < limit && name[i] != '\0'; ++i) key += static_cast<char>(std::toupper(uint8_t(name[i])));
  return key;
}

// The test for n > 0 is needed because 0 would pass the bit test too.
int IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Compares squared RGB distances. On a tie the lowest index wins, since only a strictly smaller
// distance replaces the best. The palette must hold all 768 bytes.
uint8_t NearestColour(const std::vector<uint8_t>& palette, int r, int g, int b) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 256; ++i) {
    long dr = palette[i * 3] - r, dg = palette[i * 3 + 1] - g, db = palette[i * 3 + 2] - b;
    long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

// A picture turned column by column, its holes read as index 0 and listed as gaps between
// posts.
ColumnPicture ColumnsOf(const Picture& picture) {
  ColumnPicture out;
  out.width = picture.width;
  out.height = picture.height;
  // A power of two gives a mask that wraps a coordinate, 64 giving 63; another size, such as 72,
  // gives -1.
  out.widthMask = IsPowerOfTwo(out.width) ? out.width - 1 : -1;
  out.heightMask = IsPowerOfTwo(out.height) ? out.height - 1 : -1;
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
  out.posts.resize(out.width);
  for (int x = 0; x < out.width; ++x) {
    int runStart = -1;
    // Runs one row past the bottom, where the pixel counts as a hole, so that a run touching the
    // lower edge is closed as well. In a column of height 4 with rows 2 and 3 filled, y = 4 adds
    // the post {2, 2}: start and length.
    for (int y = 0; y <= out.height; ++y) {
      const int16_t pixel = y < out.height ? picture.pixels[static_cast<size_t>(y) * out.width + x] : Picture::kNoPixel;
      if (pixel != Picture::kNoPixel) {
        out.pixels[static_cast<size_t>(x) * out.height + y] = static_cast<uint8_t>(pixel);
        if (runStart < 0) runStart = y;
      } else if (runStart >= 0) {
        out.posts[x].push_back({static_cast<int16_t>(runStart), static_cast<int16_t>(y - runStart)});
        runStart = -1;
      }
    }
  }
  return out;
}

// The top left square is dark, as (0 + 0) & 1 is 0; the one beside it, from x = 8, is light.
ColumnPicture Checker(uint8_t light, uint8_t dark) {
  Picture picture = BlankPicture(kCheckerSide, kCheckerSide);
  for (int y = 0; y < kCheckerSide; ++y) {
    for (int x = 0; x < kCheckerSide; ++x) {
      picture.pixels[static_cast<size_t>(y) * kCheckerSide + x] =
          ((x / kCheckerSquare + y / kCheckerSquare) & 1) ? light : dark;
    }
  }
  return ColumnsOf(picture);
}

// Returns an index into assets.sprites, or -1 when the entry is missing, too short, empty in size
// or cannot be drawn. The -1 is remembered as well, so a bad entry is tried only once.
int LoadSprite(RenderAssets& assets, const std::string& name) {
  auto found = assets.spriteByName.find(name);
  if (found != assets.spriteByName.end()) return found->second;
  int index = -1;
  const std::vector<uint8_t>* data = PictureEntryData(name);
  // The first 8 bytes hold width, height, left and top offset, 16 bits each, and must be there
  // before any is read.
  if (data != nullptr && data->size() >= 8) {
    Picture picture = BlankPicture(ReadLE16(data->data()), ReadLE16(data->data() + 2));
    if (picture.width > 0 && picture.height > 0 && DrawPatch(*data, 0, 0, picture)) {
      ColumnPicture sprite = ColumnsOf(picture);
      sprite.leftOffset = ReadLE16(data->data() + 4);
      sprite.topOffset = ReadLE16(data->data() + 6);
      assets.sprites.push_back(std::move(sprite));
      index = static_cast<int>(assets.sprites.size()) - 1;
    }
  }
  assets.spriteByName[name] = index;
  return index;
}

}  // namespace

// The order matters: the tints and the checker's colours are searched in the palette, so that is
// filled first. The checker must be the first texture and the first flat, because the lookups
// below return index 0 for a name they cannot resolve.
void LoadAssetsOnce(RenderAssets& assets) {
  if (assets.loaded) return;
  assets.loaded = true;
  assets.palette.assign(kPaletteBytes, 0);
  if (const std::vector<uint8_t>* playpal = PictureEntryData("PLAYPAL"); playpal != nullptr && playpal->size() >= kPaletteBytes) {
    std::copy(playpal->begin(), playpal->begin() + kPaletteBytes, assets.palette.begin());
  } else {
    // Without a usable PLAYPAL the palette is a grey ramp: bytes 3, 4 and 5 all become 1, so
    // colour i is grey i.
    for (size_t i = 0; i < kPaletteBytes; ++i) assets.palette[i] = static_cast<uint8_t>(i / 3);
  }
  // A missing or short COLORMAP leaves every shade at full light rather than reading past it.
  assets.colormaps.assign(kColorMapBytes * kColorMapCount, 0);
  const std::vector<uint8_t>* colormap = PictureEntryData("COLORMAP");
  // Counts whole maps only: 1000 bytes give 3, and the maps from the fourth on are filled with the
  // identity.
  const size_t have = colormap != nullptr ? colormap->size() / kColorMapBytes : 0;
  for (size_t map = 0; map < size_t(kColorMapCount); ++map) {
    for (size_t i = 0; i < kColorMapBytes; ++i) {
      assets.colormaps[map * kColorMapBytes + i] =
          map < have ? (*colormap)[map * kColorMapBytes + i] : static_cast<uint8_t>(i);
    }
  }
  for (int i = 0; i < 256; ++i) {
    const uint8_t* c = &assets.palette[static_cast<size_t>(i) * 3];
    int mixed[3], marked[3];
    for (int k = 0; k < 3; ++k) {
      // A blue of 0 moves to 0 + 255 * 0.35 = 89, the fraction being cut off.
      mixed[k] = static_cast<int>(c[k] + (kTintColour[k] - c[k]) * kTintShare);
      marked[k] = static_cast<int>(c[k] + (kMarkTintColour[k] - c[k]) * kMarkTintShare);
    }
    assets.tint[i] = NearestColour(assets.palette, mixed[0], mixed[1], mixed[2]);
    assets.markTint[i] = NearestColour(assets.palette, marked[0], marked[1], marked[2]);
  }
  const uint8_t red = NearestColour(assets.palette, 255, 0, 0);
  const uint8_t black = NearestColour(assets.palette, 0, 0, 0);
  assets.textures.push_back(Checker(red, black));
  FlatPicture checkerFlat;
  const ColumnPicture& checker = assets.textures.front();
  for (int y = 0; y < 64; ++y) {
    // Textures are stored column by column but flats row by row, hence the swapped x and y.
    for (int x = 0; x < 64; ++x) checkerFlat.pixels[y * 64 + x] = checker.pixels[static_cast<size_t>(x) * 64 + y];
  }
  assets.flats.push_back(checkerFlat);
  assets.spriteEntries = SpriteEntryNames();
}

// Returns -1 for no texture (an empty name or "-") and 0, the checker, for a name that cannot be
// composed. Either case of a name finds the same entry, as the key is upper case and cut to 8
// characters.
int TextureIndexOf(RenderAssets& assets, const std::string& name) {
  const std::string key = UpperName(name.c_str(), 8);
  if (key.empty() || key == "-") return -1;
  auto found = assets.textureByName.find(key);
  if (found != assets.textureByName.end()) return found->second;
  int index = 0;
  std::optional<Picture> picture = ComposeWallTexture(key);
  if (picture && picture->width > 0 && picture->height > 0) {
    assets.textures.push_back(ColumnsOf(*picture));
    index = static_cast<int>(assets.textures.size()) - 1;
  }
  assets.textureByName[key] = index;
  return index;
}

// The ninth byte keeps the copy terminated when the name uses all 8.
int TextureIndex(RenderAssets& assets, const char (&name)[8]) {
  char copy[9] = {};
  std::memcpy(copy, name, 8);
  return TextureIndexOf(assets, copy);
}

int FlatIndex(RenderAssets& assets, const char (&name)[8]) { return FlatIndexOf(assets, UpperName(name, 8)); }

// Unlike TextureIndexOf this has no -1: an empty name gets the checker.
int FlatIndexOf(RenderAssets& assets, const std::string& name) {
  const std::string key = UpperName(name.c_str(), 8);
  auto found = assets.flatByName.find(key);
  if (found != assets.flatByName.end()) return found->second;
  int index = 0;
  if (!key.empty()) {
    if (std::optional<Picture> picture = ReadFlatPicture(key)) {
      FlatPicture flat;
      for (int i = 0; i < 64 * 64; ++i) flat.pixels[i] = static_cast<uint8_t>(picture->pixels[static_cast<size_t>(i)]);
      assets.flats.push_back(flat);
      index = static_cast<int>(assets.flats.size()) - 1;
    }
  }
  assets.flatByName[key] = index;
  return index;
}

bool IsSkyFlat(const char (&name)[8]) { return UpperName(name, 8) == "F_SKY1"; }

// Builds the frame on a type's first use by searching the sprite entries, then answers from
// frameByType. Null means that no picture was found, and that result is kept too.
const SpriteFrame* SpriteFrameOf(RenderAssets& assets, int16_t type) {
  auto found = assets.frameByType.find(type);
  if (found == assets.frameByType.end()) {
    SpriteFrame frame;
    bool any = false;
    if (const ThingLook* look = ThingLookOf(type)) {
      for (const std::string& entry : assets.spriteEntries) {
        if (entry.size() < 6 || entry.compare(0, 4, look->sprite) != 0) continue;
        // A name holds one or two uses of its picture: frame and rotation, each.
        for (size_t at = 4; at + 2 <= entry.size(); at += 2) {
          // For frame A, an entry TROOA2A8 serves twice: A2 fills slot 1 as it is, A8 fills slot 7
          // mirrored.
          if (entry[at] != look->frame) continue;
          const int rotation = entry[at + 1] - '0';
          if (rotation < 0 || rotation > 8) continue;
          const int picture = LoadSprite(assets, entry);
          if (picture < 0) continue;
          any = true;
          // Rotation 0 is one picture for all eight directions.
          if (rotation == 0) {
            for (int r = 0; r < 8; ++r) {
              frame.picture[r] = picture;
              frame.flipped[r] = false;
            }
            frame.rotates = false;
          } else {
            frame.picture[rotation - 1] = picture;
            frame.flipped[rotation - 1] = at > 4;
            frame.rotates = true;
          }
        }
      }
      // Directions without a picture of their own borrow one, rather than showing nothing.
      int some = -1;
      for (int r = 0; r < 8; ++r) some = frame.picture[r] >= 0 ? frame.picture[r] : some;
      for (int r = 0; r < 8; ++r) {
        if (frame.picture[r] < 0) frame.picture[r] = some;
      }
    }
    found = assets.frameByType.emplace(type, any ? frame : SpriteFrame{}).first;
  }
  // Testing slot 0 is enough: the borrowing above fills every slot as soon as one has a picture.
  return found->second.picture[0] >= 0 ? &found->second : nullptr;
}
