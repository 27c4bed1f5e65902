// The texture, flat and sprite viewers: ChooseFromList with a picture painter beside the
// list, in the game's palette. Pictures come through the entry cache, flats straight from
// their file, and nothing outside an entry or its file is ever read.
#include "ui/textures.h"

#include <algorithm>
#include <cstdio>

#include "gamedef/gamedef.h"
#include "platform/platform.h"
#include "ui/browser.h"
#include "ui/dialogs.h"
#include "ui/graphics.h"
#include "wad/cache.h"
#include "wad/wad.h"

ViewerState viewerState;

void ResetViewerState() { viewerState = ViewerState{}; }

namespace {

// The text box of the wall texture chooser, relative to the picture area's top-left; it
// lies below the chooser's input field.
constexpr int kTextBoxLeft = -171;
constexpr int kTextBoxRight = -82;
constexpr int kTextBoxTop = 40;
constexpr int kTextBoxBottom = 70;
constexpr int kSecondTextLine = 60;
// Textures larger than this a side are not composed for a preview: a texture definition may
// declare 32767x32767, which would take 2 GB.
constexpr int kLargestPreviewSide = 4096;

constexpr int kFlatLines = 5;
constexpr int kTextureLines = 11;
constexpr int kSpriteLines = 11;
constexpr int kTextureAreaWidth = 256;
constexpr int kTextureAreaHeight = 128;

// True when the master-directory entry of that name lies inside its file, so that reading
// it whole cannot fail; a damaged directory record must not end the program.
bool EntryInsideItsFile(const std::string& name) {
  DirIndex found = FindEntry(0, name.c_str());
  if (found == kNoEntry) return false;
  const DirEntry& entry = wads.masterDir[static_cast<size_t>(found)];
  return entry.offset >= 0 && entry.size >= 0 &&
         static_cast<int64_t>(entry.offset) + entry.size <= entry.wadFile->fileSize;
}

const std::vector<uint8_t>* PictureEntry(const std::string& name) {
  return EntryInsideItsFile(name) ? GetCachedEntry(name) : nullptr;
}

// Puts the drawn pixels of a picture on the screen with its top-left at (x, y), at most
// `columns` x `rows` of them.
void ShowPictureAt(const Picture& picture, int x, int y, int columns, int rows) {
  int width = std::min(picture.width, columns);
  int height = std::min(picture.height, rows);
  for (int row = 0; row < height; ++row) {
    const int16_t* line = &picture.pixels[static_cast<size_t>(row) * picture.width];
    for (int column = 0; column < width; ++column) {
      if (line[column] != Picture::kNoPixel) GfxPutPixel(x + column, y + row, uint8_t(line[column]));
    }
  }
}

void DrawCross(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  UseColor(DARKGRAY);
  PlotLine(x1, y1, x2, y2);
  PlotLine(x1, y2, x2, y1);
}

// The first 4096 bytes of a flat entry, read straight from its file; none when the entry is
// missing, shorter, or cut off by the end of its file.
std::optional<std::vector<uint8_t>> ReadFlat(const std::string& name) {
  DirIndex found = FindEntry(0, name.c_str());
  if (found == kNoEntry) return std::nullopt;
  const DirEntry& entry = wads.masterDir[static_cast<size_t>(found)];
  if (entry.size < kFlatBytes || entry.offset < 0) return std::nullopt;
  FILE* file = entry.wadFile->handle.get();
  std::vector<uint8_t> data(kFlatBytes);
  if (file == nullptr || fseeko(file, entry.offset, SEEK_SET) != 0 ||
      fread(data.data(), 1, data.size(), file) != data.size()) {
    return std::nullopt;
  }
  return data;
}

// What the wall texture painter's patch source keeps: the patches it fetched, to drop them
// from the cache afterwards, and whether a key came while composing.
struct PatchFetch {
  std::vector<std::string> fetched;
  bool keyCame = false;
};

const std::vector<uint8_t>* FetchPatch(const std::string& name, void* context) {
  PatchFetch& fetch = *static_cast<PatchFetch*>(context);
  if (fetch.keyCame || BiosKeyWaiting()) {
    fetch.keyCame = true;
    return nullptr;
  }
  fetch.fetched.push_back(name);
  return PictureEntry(name);
}

// The browser's pictures: the wall texture or flat drawn, and its size.
std::string BrowserWallTexture(const std::string& name, int x, int y, int columns, int rows) {
  std::optional<Picture> texture = ComposeWallTexture(name);
  if (!texture) return {};
  ShowPictureAt(*texture, x, y, columns, rows);
  return std::to_string(texture->width) + "x" + std::to_string(texture->height);
}
std::string BrowserFlat(const std::string& name, int x, int y, int columns, int rows) {
  std::optional<Picture> flat = ReadFlatPicture(name);
  if (!flat) return {};
  ShowPictureAt(*flat, x, y, columns, rows);
  return "64x64";
}

// Ctrl+F in a chooser: the browser over the chooser's names.
struct BrowserKey {
  BrowsedNames kind;
  const std::vector<std::string>* names;
};
bool RunBrowser(std::string& name, void* context) {
  const BrowserKey& browser = *static_cast<const BrowserKey*>(context);
  return BrowseNames(browser.kind, *browser.names, name,
                     browser.kind == BrowsedNames::kFlats ? BrowserFlat : BrowserWallTexture);
}

// The choosers' shared frame: the viewer mode, the position it asks for, the chooser with
// Ctrl+F for the browser.
void RunChooser(int16_t x, int16_t y, int16_t viewerX, int16_t viewerY, const char* prompt,
                const std::vector<std::string>& names, int16_t lines, std::string& name,
                int16_t width, int16_t height, PictureCallback painter, BrowsedNames kind) {
  HiddenPointer hidden;
  EnterViewerMode();
  // Only a 256-colour mode of the user's own keeps the caller's position.
  if (screen.screenMode >= -1) {
    x = viewerX;
    y = viewerY;
  }
  BrowserKey browser{kind, &names};
  ChooseFromList(x, y, prompt, names, lines, name, width, height, painter, ChooserKey{KEY_CTRL_F, RunBrowser, &browser});
  LeaveViewerMode();
}

// In the preview area, instead of a picture too large to compose: "Too large" / "to show".
void DrawTooLargeNotice(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const int middleX = (x1 + x2) / 2, middleY = (y1 + y2) / 2;
  UseColor(WHITE);
  PrintAt(I16(middleX - 4 * 9), I16(middleY - 9), "Too large");
  PrintAt(I16(middleX - 4 * 7), I16(middleY + 1), "to show");
}

}  // namespace

std::optional<TextureDef> FindTextureDef(const std::string& name) {
  for (const std::string& lump : gameDef.textureLumps) {
    const std::vector<uint8_t>* data = PictureEntry(lump);
    if (data == nullptr) continue;
    std::optional<TextureDef> def = FindTextureDefIn(*data, name);
    if (def) return def;
  }
  return std::nullopt;
}

const std::vector<uint8_t>* PictureEntryData(const std::string& name) { return PictureEntry(name); }

std::optional<Picture> ComposeWallTexture(const std::string& name) {
  std::optional<TextureDef> def = FindTextureDef(name);
  if (!def) return std::nullopt;
  const std::vector<uint8_t>* pnames = PictureEntry("PNAMES");
  const std::vector<std::string> patchNames = pnames != nullptr ? PatchNamesOf(*pnames) : std::vector<std::string>{};
  Picture texture;
  PatchSource source = [](const std::string& patch, void*) { return PictureEntry(patch); };
  if (!ComposeTexture(*def, patchNames, source, nullptr, texture)) return std::nullopt;
  return texture;
}

std::optional<Picture> ReadFlatPicture(const std::string& name) {
  std::optional<std::vector<uint8_t>> data = ReadFlat(name);
  return data ? DecodeFlat(*data) : std::nullopt;
}

std::vector<std::string> SpriteEntryNames() {
  std::vector<std::string> sprites;
  DirIndex start = FindEntry(0, "S_START");
  if (start == kNoEntry) return sprites;
  for (size_t i = static_cast<size_t>(start) + 1; i < wads.masterDir.size(); ++i) {
    if (EntryNameEquals(wads.masterDir[i].name, "S_END")) break;
    sprites.push_back(EntryNameText(wads.masterDir[i].name));
  }
  return sprites;
}

void PlotPicture(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& name) {
  if (BiosKeyWaiting()) return;
  const std::vector<uint8_t>* data = PictureEntry(name);
  if (data == nullptr) return;
  int columns = x2 - x1 + 1;
  int rows = y2 - y1 + 1;
  if (columns > 0 && rows > 0) {
    Picture picture = BlankPicture(columns, rows);
    if (DrawPatch(*data, 0, 0, picture)) ShowPictureAt(picture, x1, y1, columns, rows);
  }
  if (viewerState.discardAfterDraw) ForgetCachedEntry(name);
}

void PlotFlat(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& name) {
  std::optional<std::vector<uint8_t>> data = ReadFlat(name);
  std::optional<Picture> flat = data ? DecodeFlat(*data) : std::nullopt;
  if (!flat) {
    DrawCross(x1, y1, x2, y2);
    return;
  }
  ShowPictureAt(*flat, x1, y1, kFlatSide, kFlatSide);
}

void PlotWallTexture(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& name) {
  if (BiosKeyWaiting()) return;
  const std::vector<uint8_t>* pnames = PictureEntry("PNAMES");
  UseColor(DARKGRAY);
  FillBox(I16(x1 + kTextBoxLeft), I16(y1 + kTextBoxTop), I16(x1 + kTextBoxRight),
          I16(y1 + kTextBoxBottom));
  std::optional<TextureDef> def = FindTextureDef(name);
  if (!def) return;
  UseColor(BLACK);
  PrintAt(I16(x1 + kTextBoxLeft), I16(y1 + kTextBoxTop), "%dx%d", def->width, def->height);
  if (def->patches.size() == 1) {
    PrintAt(I16(x1 + kTextBoxLeft), I16(y1 + kSecondTextLine), "Transparent");
  } else {
    PrintAt(I16(x1 + kTextBoxLeft), I16(y1 + kSecondTextLine), "%d Patches",
            static_cast<int>(def->patches.size()));
  }
  if (BiosKeyWaiting()) return;
  if (def->width > kLargestPreviewSide || def->height > kLargestPreviewSide) {
    DrawTooLargeNotice(x1, y1, x2, y2);
    return;
  }

  // Copied, so that dropping a patch from the cache cannot pull the names from under us.
  std::vector<std::string> patchNames = pnames != nullptr ? PatchNamesOf(*pnames) : std::vector<std::string>{};
  viewerState.discardAfterDraw = false;
  PatchFetch fetch;
  Picture texture;
  bool sound = ComposeTexture(*def, patchNames, FetchPatch, &fetch, texture);
  if (sound && !fetch.keyCame) {
    ShowPictureAt(texture, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
  }
  for (const std::string& patch : fetch.fetched) ForgetCachedEntry(patch);
}

void PickFlat(int16_t x, int16_t y, const char* prompt, const std::vector<std::string>& names,
              std::string& name) {
  RunChooser(x, y, -1, -1, prompt, names, kFlatLines, name, kFlatSide, kFlatSide, PlotFlat, BrowsedNames::kFlats);
}

void PickWallTexture(int16_t x, int16_t y, const char* prompt,
                     const std::vector<std::string>& names, std::string& name) {
  RunChooser(x, y, 0, -1, prompt, names, kTextureLines, name, kTextureAreaWidth, kTextureAreaHeight,
             PlotWallTexture, BrowsedNames::kWallTextures);
}

void BrowseSprites(int16_t x, int16_t y, const char* prompt, const std::string& initial) {
  std::vector<std::string> sprites = SpriteEntryNames();
  std::sort(sprites.begin(), sprites.end());

  std::string name = !initial.empty() ? initial.substr(0, 8) : !sprites.empty() ? sprites[0] : "";
  EnterViewerMode();
  if (screen.screenMode >= -1) {
    x = 0;
    y = -1;
  }
  viewerState.discardAfterDraw = true;
  ChooseFromList(x, y, prompt, sprites, kSpriteLines, name, kTextureAreaWidth, kTextureAreaHeight,
                 PlotPicture);
}
