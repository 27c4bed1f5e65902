// Fuzz target: the picture decoders. The input holds a patch or sprite, a flat, a texture
// definition entry and a PNAMES entry, each after a little-endian 32-bit length, and patch
// data in what is left; each is decoded and every texture defined is composed through PNAMES.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/fuzz/fuzzsupport.h"
#include "ui/pictures.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The next part of the input: its 32-bit length, then that many bytes (or as many as are left).
Bytes NextPart(const uint8_t*& data, size_t& size) {
  if (size < 4) {
    data += size;
    size = 0;
    return {};
  }
  size_t length = data[0] | data[1] << 8 | data[2] << 16 | static_cast<size_t>(data[3]) << 24;
  data += 4;
  size -= 4;
  if (length > size) length = size;
  Bytes part(data, data + length);
  data += length;
  size -= length;
  return part;
}

// Patches by name: the first letter picks the input's picture or its remaining bytes, and
// names starting with 'Z' have no entry at all.
struct Patches {
  Bytes picture;
  Bytes rest;
};

const Bytes* PatchFromInput(const std::string& name, void* context) {
  auto* patches = static_cast<Patches*>(context);
  if (name.empty() || name[0] == 'Z') return nullptr;
  return (name[0] & 1) ? &patches->picture : &patches->rest;
}

// The names of the definitions of a texture definition entry, read as far as it reaches.
std::vector<std::string> TextureNamesOf(const Bytes& entry) {
  std::vector<std::string> names;
  if (entry.size() < 4) return names;
  uint32_t count = entry[0] | entry[1] << 8 | entry[2] << 16 | static_cast<uint32_t>(entry[3]) << 24;
  for (uint64_t i = 0; i < count && 8 + 4 * i <= entry.size(); ++i) {
    const uint8_t* at = &entry[4 + 4 * i];
    uint64_t offset = at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint64_t>(at[3]) << 24;
    if (offset + 8 > entry.size()) continue;
    names.emplace_back(reinterpret_cast<const char*>(&entry[offset]), 8);
  }
  return names;
}

// Whole textures cost width x height pixels each; a few of them show every path. Sizes
// near the format's limit (32767 x 32767, 2 GB of pixels) would spend the run allocating.
constexpr size_t kTexturesComposed = 16;
constexpr int64_t kPixelsComposed = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Patches patches;
  patches.picture = NextPart(data, size);
  Bytes flat = NextPart(data, size);
  Bytes textures = NextPart(data, size);
  Bytes pnames = NextPart(data, size);
  patches.rest.assign(data, data + size);

  PatchIsSound(patches.picture);
  Picture canvas = BlankPicture(64, 64);
  DrawPatch(patches.picture, -3, 5, canvas);
  DrawPatch(patches.rest, 10, -7, canvas);
  DecodeFlat(flat);

  std::vector<std::string> patchNames = PatchNamesOf(pnames);
  std::vector<std::string> names = TextureNamesOf(textures);
  for (size_t i = 0; i < names.size() && i < kTexturesComposed; ++i) {
    std::string name = names[i].substr(0, names[i].find('\0'));
    std::optional<TextureDef> def = FindTextureDefIn(textures, name);
    if (!def || int64_t{def->width} * def->height > kPixelsComposed) continue;
    Picture texture;
    ComposeTexture(*def, patchNames, PatchFromInput, &patches, texture);
  }
  return 0;
}
