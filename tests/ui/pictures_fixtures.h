// Picture entries built in code for the decoder and viewer tests: patches from their posts,
// texture definition entries, PNAMES and flats, each sound unless a test damages it.
#pragma once

#include <string>
#include <vector>

#include "tests/support/testsupport.h"

// One post: its top row and its pixels (palette indexes), top to bottom.
struct Post {
  int top = 0;
  Bytes pixels;
};
using Column = std::vector<Post>;

// A patch or sprite entry: header, one offset per column, the columns' posts in order.
Bytes MakePatch(int width, int height, const std::vector<Column>& columns);
// A patch of width x height filled with one palette index, one post per column.
Bytes MakeSolidPatch(int width, int height, uint8_t index);

struct PatchPlacement {
  int x = 0;
  int y = 0;
  int patchNumber = 0;
};
struct TextureSpec {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<PatchPlacement> patches;
};
// A texture definition entry: count, offsets, then each definition.
Bytes MakeTextureEntry(const std::vector<TextureSpec>& textures);
// A PNAMES entry holding these names.
Bytes MakePnames(const std::vector<std::string>& names);
// A 64x64 flat whose pixel (x, y) is (x + 2 * y + seed) & 255.
Bytes MakeFlat(int seed);
inline uint8_t FlatPixel(int x, int y, int seed) { return static_cast<uint8_t>((x + 2 * y + seed) & 255); }
