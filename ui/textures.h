// The texture, flat and sprite viewers: the name choosers with a picture beside the list,
// the painters they use, and the lookup of wall texture definitions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/pictures.h"

struct ViewerState {
  // When true, PlotPicture drops each picture from the entry cache after drawing it.
  bool discardAfterDraw = false;
};

// The program-wide viewer state.
extern ViewerState viewerState;
// Back to the start values (for tests).
void ResetViewerState();

// The first wall texture definition of that name in the game definition's texture entries,
// in their order; none when no entry has it, or when the one found is damaged or of a width
// or height of zero or less.
std::optional<TextureDef> FindTextureDef(const std::string& name);

// The pictures the viewers draw, for other users of the WAD's pictures (the 3D view):
// The data of an entry read whole (a patch, a sprite, PLAYPAL, COLORMAP) when the entry lies
// inside its file; nullptr otherwise. It stays in the entry cache.
const std::vector<uint8_t>* PictureEntryData(const std::string& name);
// The wall texture of that name composed of its patches; none when no definition has it or
// one of its patch numbers lies outside PNAMES.
std::optional<Picture> ComposeWallTexture(const std::string& name);
// The flat of that name; none when it is missing or shorter than 4096 bytes.
std::optional<Picture> ReadFlatPicture(const std::string& name);
// The names of the entries between S_START and S_END (to the end without S_END), in the
// master directory's order.
std::vector<std::string> SpriteEntryNames();

// The painters, with the picture callback's signature: the inside of the picture area,
// relative to the current viewport, and the name to show. Nothing is drawn while a key is
// waiting; damaged entries draw nothing (flats: a cross) and are never read past their end.
// A patch or sprite entry, its top-left pixel at (x1, y1), at most x2 - x1 + 1 columns and
// y2 - y1 + 1 rows.
void PlotPicture(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& name);
// A flat as a 64x64 block at (x1, y1); a DARKGRAY cross over the area when the entry is
// missing or shorter than 4096 bytes.
void PlotFlat(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& name);
// A wall texture composed of its patches, cut to its own size and to the area, with its size
// and patch count in the text box below the chooser's input field.
void PlotWallTexture(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& name);

// The flat chooser over `names` (sorted), starting from `name`; on return `name` holds the
// flat chosen, or is empty when cancelled. Ctrl+F opens the browser over the same names
// (ui/browser.h); a name chosen there ends the chooser with it.
void PickFlat(int16_t x, int16_t y, const char* prompt, const std::vector<std::string>& names,
              std::string& name);
// The wall texture chooser, with the same conventions.
void PickWallTexture(int16_t x, int16_t y, const char* prompt,
                     const std::vector<std::string>& names, std::string& name);
// The sprite viewer over the entries between S_START and S_END, starting at the first
// 8 characters of `initial` (or the first sprite when empty). Without sprites the list is
// empty and only Esc leaves. The caller enters and leaves graphics mode.
void BrowseSprites(int16_t x, int16_t y, const char* prompt, const std::string& initial);
