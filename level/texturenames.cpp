// The wall texture and flat name lists: read from the game's texture definition entries
// and from the entries between the flat markers, sorted in byte order.
#include "level/texturenames.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/fatal.h"
#include "gamedef/gamedef.h"
#include "wad/cache.h"
#include "wad/endian.h"
#include "wad/wad.h"

NameLists nameLists;

namespace {

constexpr const char* kNoTexture = "-";
constexpr int kNameBytes = 8;
// Lists are counted in 16 bits by the dialogs and checks that use them.
constexpr size_t kMostNames = 32767;

// The names of one texture definition entry: a 32-bit count, that many 32-bit offsets,
// and a definition starting with its 8-byte name at each offset. Every offset is checked
// against the entry, since a damaged entry must never be read past its end.
void AppendTextureNames(const std::string& lump, const std::vector<uint8_t>& data,
                        std::vector<std::string>& names) {
  int64_t size = static_cast<int64_t>(data.size());
  if (size < 4) FatalError("texture definition entry %s is damaged (no count)", lump.c_str());
  int32_t count = ReadLE32(data.data());
  if (count < 0 || 4 + 4 * static_cast<int64_t>(count) > size) {
    FatalError("texture definition entry %s is damaged (count %d)", lump.c_str(), count);
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t offset = ReadLE32(&data[4 + 4 * static_cast<size_t>(i)]);
    if (offset < 0 || static_cast<int64_t>(offset) + kNameBytes > size) {
      FatalError("texture definition entry %s is damaged (texture #%d at offset %d)",
                 lump.c_str(), i, offset);
    }
    names.push_back(EntryNameText(reinterpret_cast<const char*>(&data[offset])));
  }
}

void RefuseTooMany(const char* kind, size_t count) {
  if (count > kMostNames) FatalError("too many %s names (%zu, at most %zu)", kind, count, kMostNames);
}

}  // namespace

std::vector<std::string> WallTextureNamesInOrder() {
  std::vector<std::string> names;
  for (const std::string& lump : gameDef.textureLumps) {
    const std::vector<uint8_t>* data = GetCachedEntry(lump);
    if (data != nullptr) AppendTextureNames(lump, *data, names);
  }
  return names;
}

std::vector<std::string> FlatNamesInOrder() {
  std::vector<std::string> names;
  DirIndex entries = static_cast<DirIndex>(wads.masterDir.size());
  for (const std::string& prefix : gameDef.flatPrefixes) {
    std::string endMarker = prefix + "_END";
    DirIndex start = FindEntry(0, (prefix + "_START").c_str());
    if (start == kNoEntry) continue;
    for (DirIndex i = start + 1; i < entries; ++i) {
      if (EntryNameEquals(wads.masterDir[i].name, endMarker.c_str())) break;
      names.push_back(EntryNameText(wads.masterDir[i].name));
    }
  }
  return names;
}

void LoadWallTextureNames() {
  printf("Reading wall texture names\n");
  std::vector<std::string> names = WallTextureNamesInOrder();
  names.insert(names.begin(), kNoTexture);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  RefuseTooMany("wall texture", names.size());
  nameLists.wallTextureNames = std::move(names);
}

void LoadFlatNames() {
  printf("Reading floor/ceiling texture names\n");
  std::vector<std::string> names = FlatNamesInOrder();
  std::sort(names.begin(), names.end());
  RefuseTooMany("flat", names.size());
  nameLists.flatNames = std::move(names);
}

void FreeWallTextureNames() { nameLists.wallTextureNames = {}; }

void FreeFlatNames() { nameLists.flatNames = {}; }
