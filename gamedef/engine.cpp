// The engine family of the game definition and what follows from it: which numbers are
// generalized types, which flag bits are known, and the texts of the bits that are not.
#include "gamedef/engine.h"

#include <cstdio>
#include <cstring>

#include "gamedef/types.h"

namespace {

constexpr int16_t kDoomLineDefFlags = 0x01FF;  // bits 0..8
constexpr int16_t kDoomThingFlags = 0x001F;    // skills, deaf, multi-player
constexpr size_t kSectorNameWidth = 17;        // characters the Sector panel has for a name

struct FamilyName {
  const char* name;
  EngineFamily family;
};
// No row for Vanilla: both lookups below fall through to it, so an empty or unrecognised family
// word ends as Vanilla and "doom".
const FamilyName kFamilies[] = {
    {"boom", EngineFamily::Boom},
    {"mbf", EngineFamily::Mbf},
    {"mbf21", EngineFamily::Mbf21},
};

// Matches the whole mask, not single bits. The pointer leads into the definition's own vector and
// holds only while that vector is unchanged.
const FlagDef* FindFlag(const std::vector<FlagDef>& flags, int16_t mask) {
  for (const FlagDef& flag : flags) {
    if (flag.mask == mask) return &flag;
  }
  return nullptr;
}

int16_t MaskOf(const std::vector<FlagDef>& flags, int16_t doom) {
  int16_t known = doom;
  for (const FlagDef& flag : flags) known = static_cast<int16_t>(known | flag.mask);
  return known;
}

}  // namespace

// Compares the definition's word exactly, case included, and does so anew at each call, so a
// replaced gameDef takes effect at once.
EngineFamily GameFamily() {
  for (const FamilyName& entry : kFamilies) {
    if (gameDef.engine.family == entry.name) return entry.family;
  }
  return EngineFamily::Vanilla;
}

const char* GameFamilyName() {
  const EngineFamily family = GameFamily();
  for (const FamilyName& entry : kFamilies) {
    if (entry.family == family) return entry.name;
  }
  return "doom";
}

const StringList& CompatibilityArguments() { return gameDef.engine.compatibility; }
const StringList& TestPorts() { return gameDef.engine.ports; }
const std::string& DefinitionNodeFormat() { return gameDef.engine.nodeFormat; }
const std::string& DefinitionBlockmap() { return gameDef.engine.blockmap; }

bool GeneralizedLineDefsKnown() { return GameFamily() != EngineFamily::Vanilla; }

// Boom and Mbf share one layout of Sector bits; only Mbf21 adds to it.
SectorBits SectorBitsKnown() {
  switch (GameFamily()) {
    case EngineFamily::Vanilla: return SectorBits::Vanilla;
    case EngineFamily::Boom:
    case EngineFamily::Mbf: return SectorBits::Boom;
    case EngineFamily::Mbf21: return SectorBits::Mbf21;
  }
  return SectorBits::Vanilla;
}

int16_t KnownLineDefFlags() { return MaskOf(gameDef.engine.lineDefFlags, kDoomLineDefFlags); }
int16_t KnownThingFlags() { return MaskOf(gameDef.engine.thingFlags, kDoomThingFlags); }

// With known 0x01FF, flags 0x4005 and wanted 0x0202 give 0x4002: 0x4000 is kept from flags, 0x0002
// comes from wanted, and the unknown 0x0200 in wanted is dropped.
int16_t ReplaceKnownFlags(int16_t flags, int16_t wanted, int16_t known) {
  return static_cast<int16_t>((flags & ~known) | (wanted & known));
}

int16_t RewriteLineDefFlags(int16_t flags, int16_t wanted) {
  return ReplaceKnownFlags(flags, wanted, KnownLineDefFlags());
}

const FlagDef* LineDefFlagDefOf(int16_t mask) { return FindFlag(gameDef.engine.lineDefFlags, mask); }
const FlagDef* ThingFlagDefOf(int16_t mask) { return FindFlag(gameDef.engine.thingFlags, mask); }

std::string UnknownFlagText(int16_t mask) {
  char text[32];
  // The cast keeps bit 15 at four digits: as a negative int16_t it would be widened and print as
  // 0xFFFF8000.
  snprintf(text, sizeof text, "flags 0x%04X (unknown)", static_cast<uint16_t>(mask));
  return text;
}

// Walks the bits upwards, so the words follow bit order, not the definition's order. With 0x0107
// and no definition for 0x0100, the three low bits are passed over and "0x0100 " results.
std::string ExtraThingFlagsText(int16_t flags) {
  if (GameFamily() == EngineFamily::Vanilla) return {};
  std::string text;
  for (int bit = 0; bit < 16; ++bit) {
    const int16_t mask = static_cast<int16_t>(1 << bit);
    if ((flags & mask) == 0 || (kDoomThingFlags & mask) != 0) continue;
    if (const FlagDef* flag = ThingFlagDefOf(mask)) {
      text += flag->code + " ";
    } else {
      char hex[16];
      snprintf(hex, sizeof hex, "0x%04X ", static_cast<uint16_t>(mask));
      text += hex;
    }
  }
  return text;
}

// An empty string means either that the family has no generalized types or that the number lies
// outside their ranges.
std::string GeneralizedLineDefName(int16_t type) {
  if (!GeneralizedLineDefsKnown()) return {};
  return GeneralizedLineDefCode(type);
}

// The first match in category order wins when several categories list the same type.
std::string SectorEffectName(int16_t effect) {
  for (const SectorCategory& category : gameDef.sectorCategories) {
    for (const SectorTypeDef& def : category.types) {
      if (def.type == effect) return def.shortText;
    }
  }
  char text[32];
  snprintf(text, sizeof text, "effect %d (unknown)", effect);
  return text;
}

std::string GeneralizedSectorName(int16_t type) {
  const SectorBits bits = SectorBitsKnown();
  if (bits == SectorBits::Vanilla) return {};
  const int16_t effect = static_cast<int16_t>(type & kSectorEffectMask);
  // Effect 0 is left out at first so that a type with only higher bits shows just its suffix, such
  // as "D10"; the name of effect 0 returns below when nothing else was found.
  std::string name = effect == 0 ? std::string() : SectorEffectName(effect);
  const std::string suffix = GeneralizedSectorSuffix(type, bits);
  if (!name.empty() && !suffix.empty()) name += ' ';
  name += suffix;
  if (name.empty()) name = SectorEffectName(0);
  // Keeps 16 characters and marks the cut with "|", which makes exactly 17.
  if (name.size() > kSectorNameWidth) name = name.substr(0, kSectorNameWidth - 1) + "|";
  return name;
}
