// LineDef and Sector types: the sorted indexes over the game definition's types and their
// names; LineDef flag texts, and the names of object kinds and edit modes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gamedef/engine.h"
#include "gamedef/gamedef.h"
#include "gamedef/typeindex.h"
#include "gamedef/types.h"

namespace {

using LineDefTypeIndex = TypeIndex<LineDefTypeDef>;
// Filled by the Build function, emptied by the Reset function and searched by the name lookups, as
// is sectorIndex below. After a change to gameDef's types the index has to be built again.
LineDefTypeIndex lineDefIndex;
using SectorTypeIndex = TypeIndex<SectorTypeDef>;
SectorTypeIndex sectorIndex;

// The two-letter codes of LineDef flag bits 7 down to 0.
const char* const kFlagCodes[8] = {"In", "So", "Se", "Lo", "Up", "2S", "Mo", "Im"};
constexpr size_t kFlagCodeWidth = 13;  // characters kept before the '|' that marks a cut
// The same under a definition with a later engine's LineDef flags: what the LineDef panel
// holds after its 13 characters of "Flags:" and the number.
constexpr size_t kLaterFlagCodeWidth = 17;

// The name of a kind or mode that no code stands for.
const char* const kBug = "< Bug! >";

}  // namespace

void BuildLineDefTypeIndex() {
  BuildTypeIndex(lineDefIndex, gameDef.lineDefCategories, &LineDefCategory::types, "ld_array", "names", __LINE__);
}

void BuildSectorTypeIndex() {
  BuildTypeIndex(sectorIndex, gameDef.sectorCategories, &SectorCategory::types, "sector_array", "names",
                 __LINE__);
}

void ResetLineDefTypeIndex() { lineDefIndex = LineDefTypeIndex(); }
void ResetSectorTypeIndex() { sectorIndex = SectorTypeIndex(); }

const char* LineDefTypeNameOf(int16_t type) {
  const LineDefTypeDef* def = FindType(lineDefIndex, type);
  if (def != nullptr) return def->shortText.c_str();
  static std::string generalized;  // the shared buffer of generalized names
  generalized = GeneralizedLineDefName(type);
  return generalized.empty() ? "Unknown LineDef" : generalized.c_str();
}

bool LineDefTypeKnown(int16_t type) {
  return FindType(lineDefIndex, type) != nullptr || !GeneralizedLineDefName(type).empty();
}

bool SectorTypeKnown(int16_t type) {
  if (FindType(sectorIndex, type) != nullptr) return true;
  const SectorBits bits = SectorBitsKnown();
  if (bits == SectorBits::Vanilla || (type & ~KnownSectorBits(bits)) != 0) return false;
  return FindType(sectorIndex, static_cast<int16_t>(type & kSectorEffectMask)) != nullptr;
}

const char* LineDefFlagsTextOf(int16_t flags) {
  static std::string text;
  text.clear();
  // A later engine's flags go first, the highest bit first, as "Ma" goes before DOOM's eight.
  std::vector<const FlagDef*> later;
  for (const FlagDef& flag : gameDef.engine.lineDefFlags) later.push_back(&flag);
  std::sort(later.begin(), later.end(),
            [](const FlagDef* a, const FlagDef* b) { return uint16_t(a->mask) > uint16_t(b->mask); });
  for (const FlagDef* flag : later) text += (flags & flag->mask) ? flag->code : "-";
  text += (flags & 0x100) ? "Ma" : "-";
  for (int bit = 7; bit >= 0; --bit) text += (flags & (1 << bit)) ? kFlagCodes[7 - bit] : "-";
  const size_t width = later.empty() ? kFlagCodeWidth : kLaterFlagCodeWidth;
  if (text.size() > width) text.replace(width, std::string::npos, "|");
  return text.c_str();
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
  // The highest set bit wins, so 0x0006 is described as two-sided; a value with none of bits 0 to
  // 8 set falls through to "UNKNOWN".
  for (int bit = 8; bit >= 0; --bit) {
    if (flags & (1 << bit)) return kDescriptions[bit];
  }
  return "UNKNOWN";
}

const char* SectorTypeNameOf(int16_t type) {
  const SectorTypeDef* def = FindType(sectorIndex, type);
  if (def != nullptr) return def->shortText.c_str();
  static std::string generalized;  // the shared buffer of generalized names
  generalized = GeneralizedSectorName(type);
  return generalized.empty() ? "DO NOT USE!" : generalized.c_str();
}

const ObjectKind& ObjectKindOf(int16_t objectType) {
  static const ObjectKind kKinds[] = {
      {OBJ_THINGS, "Thing", "Things", "Things", {"Thing", "Things"}},
      {OBJ_LINEDEFS, "LineDef", "LineDefs", "LineDefs & SideDefs", {"LineDef", "LineDefs"}},
      {OBJ_SIDEDEFS, "SideDef", "SideDefs", "LineDefs & SideDefs", {"SideDef", "SideDefs"}},
      {OBJ_VERTEXES, "Vertex", "Vertices", "Vertices", {"vertex", "vertices"}},
      {OBJ_SEGS, "Segment", "Segments", "Segments", {"Segment", "Segments"}},
      {OBJ_SSECTORS, "SSector", "SSectors", "Seg-Sectors", {"SSector", "SSectors"}},
      {OBJ_NODES, "Node", "Nodes", "Nodes", {"Node", "Nodes"}},
      {OBJ_SECTORS, "Sector", "Sectors", "Sectors", {"Sector", "Sectors"}},
      {OBJ_REJECT, "Reject", "Rejects", nullptr, {"Reject", "Rejects"}},
      {OBJ_BLOCKMAP, "Blockmap", "Blockmaps", nullptr, {"Blockmap", "Blockmaps"}},
  };
  static const ObjectKind kUnknown = {0, kBug, kBug, kBug, {kBug, kBug}};
  for (const ObjectKind& kind : kKinds) {
    if (kind.type == objectType) return kind;
  }
  return kUnknown;
}

const char* ObjectTypeNameOf(int16_t objectType) { return ObjectKindOf(objectType).name; }

const char* EditModeNameOf(int16_t objectType) {
  const char* name = ObjectKindOf(objectType).modeName;
  return name != nullptr ? name : kBug;
}
