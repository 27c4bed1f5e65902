// The game's picture formats decoded to palette indexes: patches and sprites (columns of
// posts), 64x64 flats, and wall textures composed of patches through PNAMES. Every offset,
// count and index is checked against the entry it comes from; nothing here touches the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A rectangle of palette indexes; kNoPixel where nothing was drawn (a hole of a sprite).
struct Picture {
  static constexpr int16_t kNoPixel = -1;
  int width = 0;
  int height = 0;
  std::vector<int16_t> pixels;  // row by row, width * height of them
};

// A picture of the given size with no pixel drawn (sizes below 0 count as 0).
Picture BlankPicture(int width, int height);

// True when the patch or sprite entry can be drawn without reading outside it: its header,
// every column offset and every post with its pixels and pad byte lie inside the entry.
bool PatchIsSound(const std::vector<uint8_t>& data);
// Draws a patch or sprite entry with its top-left pixel at (x, y) of `into`, cut at its
// edges; false, with nothing drawn, when the entry is damaged.
bool DrawPatch(const std::vector<uint8_t>& data, int x, int y, Picture& into);

inline constexpr int kFlatSide = 64;
inline constexpr int kFlatBytes = kFlatSide * kFlatSide;
// The 64x64 flat of an entry's first 4096 bytes; none when the data is shorter.
std::optional<Picture> DecodeFlat(const std::vector<uint8_t>& data);

// One patch of a wall texture: where its top-left pixel goes and its index into PNAMES.
struct TexturePatch {
  int16_t originX = 0;
  int16_t originY = 0;
  uint16_t patchNumber = 0;
};
// A wall texture definition as read from a texture definition entry.
struct TextureDef {
  std::string name;  // at most 8 characters
  int16_t width = 0;
  int16_t height = 0;
  std::vector<TexturePatch> patches;
};

// The first definition named exactly `name` (first 8 bytes, case-sensitive) in one texture
// definition entry. None when there is no such name, when the entry's count or an offset
// before it points outside the entry, when that definition's patches run past the entry, or
// when its width or height is zero or less.
std::optional<TextureDef> FindTextureDefIn(const std::vector<uint8_t>& entry, const std::string& name);

// The names of a PNAMES entry, upper-cased, as far as both its count and its size reach.
std::vector<std::string> PatchNamesOf(const std::vector<uint8_t>& pnames);

// Supplies the data of a patch entry by name, or nullptr when there is none.
using PatchSource = const std::vector<uint8_t>* (*)(const std::string& name, void* context);
// Composes a wall texture, width x height, patch over patch in order. False, with nothing
// drawn, when a patch number lies outside `patchNames`; a patch the source does not have or
// a damaged patch is left out and the others are drawn.
bool ComposeTexture(const TextureDef& def, const std::vector<std::string>& patchNames,
                    PatchSource source, void* context, Picture& into);
