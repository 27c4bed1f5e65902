// LineDef types: the sorted index over the game definition's LineDef types and their names;
// LineDef flag texts, Sector type names, and the names of object kinds and edit modes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gamedef/gamedef.h"
#include "gamedef/types.h"

namespace {

struct LineDefTypeEntry {
  int16_t type;
  const LineDefTypeDef* def;  // into gameDef, which stays unchanged once read
};

struct LineDefTypeIndex {
  std::vector<LineDefTypeEntry> entries;  // ascending by type
};
LineDefTypeIndex lineDefIndex;

const LineDefTypeDef* FindLineDefType(int16_t type) {
  int low = 0;
  int high = static_cast<int>(lineDefIndex.entries.size()) - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    int16_t found = lineDefIndex.entries[middle].type;
    if (found > type) {
      high = middle - 1;
    } else if (found < type) {
      low = middle + 1;
    } else {
      return lineDefIndex.entries[middle].def;
    }
  }
  return nullptr;
}

// The two-letter codes of LineDef flag bits 7 down to 0.
const char* const kFlagCodes[8] = {"In", "So", "Se", "Lo", "Up", "2S", "Mo", "Im"};
constexpr size_t kFlagCodeWidth = 13;  // characters kept before the '|' that marks a cut

}  // namespace

void BuildLineDefTypeIndex() {
  size_t count = 0;
  for (const LineDefCategory& category : gameDef.lineDefCategories) count += category.types.size();
  std::vector<LineDefTypeEntry> entries;
  try {
    entries.reserve(count);
  } catch (const std::bad_alloc&) {
    fprintf(stderr, "Failed assertion ld_array at line %d of `names'.\n", __LINE__);
    abort();
  }
  for (const LineDefCategory& category : gameDef.lineDefCategories) {
    for (const LineDefTypeDef& def : category.types) entries.push_back({def.type, &def});
  }
  std::sort(entries.begin(), entries.end(),
            [](const LineDefTypeEntry& a, const LineDefTypeEntry& b) { return a.type < b.type; });
  lineDefIndex.entries = std::move(entries);
}

void ResetLineDefTypeIndex() { lineDefIndex = LineDefTypeIndex(); }

const char* LineDefTypeNameOf(int16_t type) {
  const LineDefTypeDef* def = FindLineDefType(type);
  return def != nullptr ? def->shortText.c_str() : "Unknown LineDef";
}

const char* LineDefFlagsTextOf(int16_t flags) {
  static char text[24];
  strcpy(text, (flags & 0x100) ? "Ma" : "-");
  for (int bit = 7; bit >= 0; --bit) strcat(text, (flags & (1 << bit)) ? kFlagCodes[7 - bit] : "-");
  if (strlen(text) > kFlagCodeWidth) {
    text[kFlagCodeWidth] = '|';
    text[kFlagCodeWidth + 1] = '\0';
  }
  return text;
}

const char* LineDefFlagDescriptionOf(int16_t flags) {
  static const char* const kDescriptions[9] = {
      "Impassible",
      "Monsters cannot cross this line",
      "Two-sided (may be transparent)",
      "Upper texture is \"unpegged\"",
      "Lower texture is \"unpegged\"",
      "Secret (shown as normal on the map)",
      "Blocks sound",
      "Invisible on the map",
      "Already on the map at startup",
  };
  for (int bit = 8; bit >= 0; --bit) {
    if (flags & (1 << bit)) return kDescriptions[bit];
  }
  return "UNKNOWN";
}

const char* SectorTypeNameOf(int16_t type) {
  for (const SectorCategory& category : gameDef.sectorCategories) {
    for (const SectorTypeDef& def : category.types) {
      if (def.type == type) return def.shortText.c_str();
    }
  }
  return "DO NOT USE!";
}

const char* ObjectTypeNameOf(int16_t objectType) {
  static const char* const kNames[] = {"Thing", "LineDef", "SideDef", "Vertex",  "Segment",
                                       "SSector", "Node",  "Sector",  "Reject", "Blockmap"};
  if (objectType < OBJ_THINGS || objectType > OBJ_BLOCKMAP) return "< Bug! >";
  return kNames[objectType - OBJ_THINGS];
}

const char* EditModeNameOf(int16_t objectType) {
  switch (objectType) {
    case OBJ_THINGS: return "Things";
    case OBJ_LINEDEFS:
    case OBJ_SIDEDEFS: return "LineDefs & SideDefs";
    case OBJ_VERTEXES: return "Vertices";
    case OBJ_SEGS: return "Segments";
    case OBJ_SSECTORS: return "Seg-Sectors";
    case OBJ_NODES: return "Nodes";
    case OBJ_SECTORS: return "Sectors";
    default: return "< Bug! >";
  }
}
