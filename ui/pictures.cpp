// Decoding of patches, sprites, flats and composed wall textures into palette indexes.
// Entries come from WAD files anyone can write, so each read is checked against the size.
#include "ui/pictures.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "wad/endian.h"

namespace {

// Patch header: width, height, left and top offsets (16 bits each), then the column offsets.
constexpr size_t kPatchHeaderBytes = 8;
constexpr uint8_t kEndOfColumn = 255;
// A post: top row, pixel count, a pad byte, the pixels, a pad byte.
constexpr size_t kPostHeadBytes = 3;

// Texture definition: name (8), unused (4), width (2), height (2), unused (4), patch count
// (2), then 10 bytes per patch.
constexpr size_t kTextureHeadBytes = 22;
constexpr size_t kWidthAt = 12;
constexpr size_t kHeightAt = 14;
constexpr size_t kPatchCountAt = 20;
constexpr size_t kTexturePatchBytes = 10;
constexpr size_t kNameBytes = 8;

bool Fits(size_t offset, size_t count, size_t size) { return offset <= size && count <= size - offset; }

// Walks the posts of the column at `offset`; calls `post(topRow, pixels, count)` for each.
// False when the column runs outside the entry.
template <typename PostFunction>
bool WalkColumn(const std::vector<uint8_t>& data, size_t offset, PostFunction post) {
  size_t size = data.size();
  for (;;) {
    if (offset >= size) return false;
    uint8_t topRow = data[offset];
    if (topRow == kEndOfColumn) return true;
    if (!Fits(offset, kPostHeadBytes, size)) return false;
    size_t count = data[offset + 1];
    // The pixels and the closing pad byte.
    if (!Fits(offset + kPostHeadBytes, count + 1, size)) return false;
    post(topRow, &data[offset + kPostHeadBytes], count);
    offset += kPostHeadBytes + count + 1;
  }
}

// The number of columns of a patch in *width; false when the header or the table of column
// offsets lies outside the entry, or the header claims no columns or a negative height.
bool ColumnTable(const std::vector<uint8_t>& data, int* width) {
  if (data.size() < kPatchHeaderBytes) return false;
  int columns = ReadLE16(data.data());
  int rows = ReadLE16(data.data() + 2);
  if (columns <= 0 || rows < 0) return false;
  if (!Fits(kPatchHeaderBytes, 4 * static_cast<size_t>(columns), data.size())) return false;
  *width = columns;
  return true;
}

size_t ColumnOffset(const std::vector<uint8_t>& data, int column) {
  int32_t offset = ReadLE32(&data[kPatchHeaderBytes + 4 * static_cast<size_t>(column)]);
  // A negative offset becomes a huge one, which the walk refuses.
  return static_cast<size_t>(static_cast<uint32_t>(offset));
}

std::string UpperName(const uint8_t* bytes) {
  std::string name;
  for (size_t i = 0; i < kNameBytes && bytes[i] != 0; ++i) {
    name += static_cast<char>(std::toupper(bytes[i]));
  }
  return name;
}

}  // namespace

Picture BlankPicture(int width, int height) {
  Picture picture;
  picture.width = std::max(width, 0);
  picture.height = std::max(height, 0);
  picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, Picture::kNoPixel);
  return picture;
}

bool PatchIsSound(const std::vector<uint8_t>& data) {
  int width = 0;
  if (!ColumnTable(data, &width)) return false;
  for (int column = 0; column < width; ++column) {
    if (!WalkColumn(data, ColumnOffset(data, column), [](int, const uint8_t*, size_t) {})) {
      return false;
    }
  }
  return true;
}

bool DrawPatch(const std::vector<uint8_t>& data, int x, int y, Picture& into) {
  // Checked whole first, so that a damaged entry draws nothing rather than a part.
  if (!PatchIsSound(data)) return false;
  int width = ReadLE16(data.data());
  for (int column = 0; column < width; ++column) {
    int screenColumn = x + column;
    if (screenColumn < 0 || screenColumn >= into.width) continue;
    WalkColumn(data, ColumnOffset(data, column), [&](int topRow, const uint8_t* pixels, size_t count) {
      for (size_t k = 0; k < count; ++k) {
        int row = y + topRow + static_cast<int>(k);
        if (row < 0 || row >= into.height) continue;
        into.pixels[static_cast<size_t>(row) * into.width + screenColumn] = pixels[k];
      }
    });
  }
  return true;
}

std::optional<Picture> DecodeFlat(const std::vector<uint8_t>& data) {
  if (data.size() < static_cast<size_t>(kFlatBytes)) return std::nullopt;
  Picture flat = BlankPicture(kFlatSide, kFlatSide);
  std::copy(data.begin(), data.begin() + kFlatBytes, flat.pixels.begin());
  return flat;
}

std::optional<TextureDef> FindTextureDefIn(const std::vector<uint8_t>& entry, const std::string& name) {
  size_t size = entry.size();
  if (size < 4) return std::nullopt;
  int32_t count = ReadLE32(entry.data());
  if (count < 0 || !Fits(4, 4 * static_cast<size_t>(count), size)) return std::nullopt;
  for (int32_t i = 0; i < count; ++i) {
    int32_t offset = ReadLE32(&entry[4 + 4 * static_cast<size_t>(i)]);
    if (offset < 0 || !Fits(static_cast<size_t>(offset), kNameBytes, size)) return std::nullopt;
    const uint8_t* record = &entry[static_cast<size_t>(offset)];
    if (strncmp(reinterpret_cast<const char*>(record), name.c_str(), kNameBytes) != 0) continue;
    if (!Fits(static_cast<size_t>(offset), kTextureHeadBytes, size)) return std::nullopt;
    TextureDef def;
    def.name = std::string(reinterpret_cast<const char*>(record),
                           std::find(record, record + kNameBytes, 0) - record);
    def.width = ReadLE16(record + kWidthAt);
    def.height = ReadLE16(record + kHeightAt);
    int patchCount = ReadLE16(record + kPatchCountAt);
    if (def.width <= 0 || def.height <= 0 || patchCount < 0) return std::nullopt;
    size_t patchesAt = static_cast<size_t>(offset) + kTextureHeadBytes;
    if (!Fits(patchesAt, kTexturePatchBytes * static_cast<size_t>(patchCount), size)) return std::nullopt;
    for (int p = 0; p < patchCount; ++p) {
      const uint8_t* patch = &entry[patchesAt + kTexturePatchBytes * static_cast<size_t>(p)];
      // Origin x, origin y, PNAMES index; the two fields after them are not used.
      def.patches.push_back({ReadLE16(patch), ReadLE16(patch + 2), ReadLEU16(patch + 4)});
    }
    return def;
  }
  return std::nullopt;
}

std::vector<std::string> PatchNamesOf(const std::vector<uint8_t>& pnames) {
  std::vector<std::string> names;
  if (pnames.size() < 4) return names;
  int32_t count = ReadLE32(pnames.data());
  size_t fitting = (pnames.size() - 4) / kNameBytes;
  size_t usable = count < 0 ? 0 : std::min(static_cast<size_t>(count), fitting);
  names.reserve(usable);
  for (size_t i = 0; i < usable; ++i) names.push_back(UpperName(&pnames[4 + kNameBytes * i]));
  return names;
}

bool ComposeTexture(const TextureDef& def, const std::vector<std::string>& patchNames,
                    PatchSource source, void* context, Picture& into) {
  into = BlankPicture(def.width, def.height);
  for (const TexturePatch& patch : def.patches) {
    if (patch.patchNumber >= patchNames.size()) return false;
  }
  for (const TexturePatch& patch : def.patches) {
    const std::vector<uint8_t>* data = source(patchNames[patch.patchNumber], context);
    if (data != nullptr) DrawPatch(*data, patch.originX, patch.originY, into);
  }
  return true;
}
