// Builders of picture entries for the decoder and viewer tests.
#include "tests/ui/pictures_fixtures.h"

// Column offsets count from the entry's start, so posts go to a separate body and each offset is
// the table's end plus the body's size so far. With three columns the table ends at 20; a first
// column of one five-pixel post takes 10 bytes, so the second starts at 30.
Bytes MakePatch(int width, int height, const std::vector<Column>& columns) {
  Bytes out;
  PutLE16(out, width);
  PutLE16(out, height);
  PutLE16(out, 0);
  PutLE16(out, 0);
  Bytes body;
  std::vector<int32_t> offsets;
  size_t tableEnd = 8 + 4 * columns.size();
  for (const Column& column : columns) {
    offsets.push_back(static_cast<int32_t>(tableEnd + body.size()));
    for (const Post& post : column) {
      body.push_back(static_cast<uint8_t>(post.top));
      body.push_back(static_cast<uint8_t>(post.pixels.size()));
      body.push_back(0);
      body.insert(body.end(), post.pixels.begin(), post.pixels.end());
      body.push_back(0);
    }
    // Ends the column, and is all that a column without posts holds.
    body.push_back(255);
  }
  for (int32_t offset : offsets) PutLE32(out, offset);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The height must stay within 255, as the post's length is a single byte.
Bytes MakeSolidPatch(int width, int height, uint8_t index) {
  std::vector<Column> columns(static_cast<size_t>(width), Column{Post{0, Bytes(static_cast<size_t>(height), index)}});
  return MakePatch(width, height, columns);
}

Bytes MakeTextureEntry(const std::vector<TextureSpec>& textures) {
  Bytes out;
  PutLE32(out, static_cast<int32_t>(textures.size()));
  Bytes body;
  // Offsets count from the entry's start here too. Two textures put the first definition at 12;
  // with one patch it takes 22 + 10 bytes, so the second starts at 44.
  size_t tableEnd = 4 + 4 * textures.size();
  for (const TextureSpec& texture : textures) {
    PutLE32(out, static_cast<int32_t>(tableEnd + body.size()));
    PutName(body, texture.name);
    PutLE32(body, 0);
    PutLE16(body, texture.width);
    PutLE16(body, texture.height);
    PutLE32(body, 0);
    PutLE16(body, static_cast<int>(texture.patches.size()));
    for (const PatchPlacement& patch : texture.patches) {
      PutLE16(body, patch.x);
      PutLE16(body, patch.y);
      PutLE16(body, patch.patchNumber);
      PutLE16(body, 1);
      PutLE16(body, 0);
    }
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes MakePnames(const std::vector<std::string>& names) {
  Bytes out;
  PutLE32(out, static_cast<int32_t>(names.size()));
  for (const std::string& name : names) PutName(out, name);
  return out;
}

Bytes MakeFlat(int seed) {
  Bytes out;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) out.push_back(FlatPixel(x, y, seed));
  }
  return out;
}
