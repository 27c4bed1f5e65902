// The bit fields of Boom's generalized LineDef and Sector types, as tables that decoding,
// encoding, the texts and the composing dialogs all walk.
#include "gamedef/generalized.h"

#include <cstdio>
#include <cstring>

namespace {

// ---- Words of the fields --------------------------------------------------------------------

const char* const kTriggerWords[] = {
    "W1 walk over once",   "WR walk over, repeatable",  "S1 switch once",      "SR switch, repeatable",
    "G1 shoot once",       "GR shoot, repeatable",      "D1 push once (door)", "DR push, repeatable (door)",
};
// Each words table and its codes table are indexed by the raw field value, so both must keep the
// same order and have an entry for every value the field's width allows.
const char* const kTriggerCodes[] = {"W1", "WR", "S1", "SR", "G1", "GR", "D1", "DR"};
const char* const kSpeedWords[] = {"slow", "normal", "fast", "turbo"};
const char* const kSpeedCodes[] = {"slow", "norm", "fast", "turb"};
const char* const kNoYes[] = {"no", "yes"};
const char* const kDirectionWords[] = {"down", "up"};
const char* const kDirectionCodes[] = {"Dn", "Up"};

const char* const kFloorTargetWords[] = {
    "highest neighbour floor", "lowest neighbour floor", "next neighbour floor", "lowest neighbour ceiling",
    "own ceiling",             "by shortest lower texture", "by 24 units",       "by 32 units",
};
const char* const kFloorTargetCodes[] = {"HEF", "LEF", "NEF", "LEC", "Ceil", "SLT", "24", "32"};
const char* const kCeilingTargetWords[] = {
    "highest neighbour ceiling", "lowest neighbour ceiling",  "next neighbour ceiling", "highest neighbour floor",
    "own floor",                 "by shortest upper texture", "by 24 units",            "by 32 units",
};
const char* const kCeilingTargetCodes[] = {"HEC", "LEC", "NEC", "HEF", "Flr", "SUT", "24", "32"};
const char* const kChangeWords[] = {
    "none", "copy texture, zero the type", "copy texture", "copy texture and type",
};
// An empty code drops the field from the short code; the long text still names it from the words
// table.
const char* const kChangeCodes[] = {"", "Tx0", "Tx", "TxTy"};
const char* const kModelWords[] = {"the trigger's side", "the numeric model"};
const char* const kModelCodes[] = {"", ""};
// The short code recognises a Monsters field by the address of this table, not by its contents, so
// every such field must point here and no other field may.
const char* const kMonsterCodes[] = {"", "m"};  // joined to the trigger
const char* const kCrushCodes[] = {"", "Cr"};

const char* const kDoorKindWords[] = {"open, wait, close", "open and stay", "close, wait, open", "close and stay"};
const char* const kDoorKindCodes[] = {"OWC", "OSO", "CWO", "CSC"};
const char* const kDoorDelayWords[] = {"1 s", "4 s", "9 s", "30 s"};
const char* const kDoorDelayCodes[] = {"1s", "4s", "9s", "30s"};
const char* const kLockedKindWords[] = {"open, wait, close", "open and stay"};
const char* const kLockedKindCodes[] = {"OWC", "OSO"};
const char* const kKeyWords[] = {
    "any key",        "red card",        "blue card",        "yellow card",
    "red skull",      "blue skull",      "yellow skull",     "all keys",
};
// FieldCode compares against this table's address to find the field whose code depends on "Keys".
const char* const kKeyCodes[] = {"Any", "RedC", "BluC", "YelC", "RedS", "BluS", "YelS", "All6"};
// The key codes when a skull counts as the card of its colour.
const char* const kKeyColourCodes[] = {"Any", "Red", "Blue", "Yel", "Red", "Blue", "Yel", "All3"};
const char* const kKeyKindWords[] = {"card and skull differ", "skull is card"};
// Both are empty because the choice already shows in the key's own code: "RedC" against "Red".
const char* const kKeyKindCodes[] = {"", ""};

const char* const kLiftTargetWords[] = {
    "lowest neighbour floor", "next lowest neighbour floor", "lowest neighbour ceiling", "perpetual",
};
const char* const kLiftTargetCodes[] = {"LEF", "NEF", "LEC", "Perp"};
const char* const kLiftDelayWords[] = {"1 s", "3 s", "5 s", "10 s"};
const char* const kLiftDelayCodes[] = {"1s", "3s", "5s", "10s"};
const char* const kStepWords[] = {"4 units", "8 units", "16 units", "24 units"};
const char* const kStepCodes[] = {"4", "8", "16", "24"};
const char* const kIgnoreCodes[] = {"", "Ign"};
const char* const kSilentCodes[] = {"", "Sil"};

// The fields are listed in the order of the short code: what tells types apart first.
constexpr GeneralizedField kTrigger = {"Trigger", 0, 3, kTriggerWords, kTriggerCodes};
// The two numbers are the lowest bit and the width: speed takes bits 3 and 4, directly above the
// trigger's three.
constexpr GeneralizedField kSpeed = {"Speed", 3, 2, kSpeedWords, kSpeedCodes};

// Floors and ceilings share their layout; only the targets differ.
constexpr std::array<GeneralizedField, 8> PlaneFields(const char* const* targetWords, const char* const* targetCodes) {
  // Together the fields fill 13 bits, just the 0x2000 types of a plane category. Model and
  // Monsters both sit on bit 5; their FieldUse values exclude each other, so only one of them
  // applies to a given type.
  return {{
      kTrigger,
      {"Direction", 6, 1, kDirectionWords, kDirectionCodes, FieldUse::Always, true},
      {"Target", 7, 3, targetWords, targetCodes},
      kSpeed,
      {"Crush", 12, 1, kNoYes, kCrushCodes},
      {"Change", 10, 2, kChangeWords, kChangeCodes},
      {"Model", 5, 1, kModelWords, kModelCodes, FieldUse::WithChange},
      {"Monsters", 5, 1, kNoYes, kMonsterCodes, FieldUse::WithoutChange},
  }};
}
constexpr std::array<GeneralizedField, 8> kFloorFields = PlaneFields(kFloorTargetWords, kFloorTargetCodes);
constexpr std::array<GeneralizedField, 8> kCeilingFields = PlaneFields(kCeilingTargetWords, kCeilingTargetCodes);
// Ten bits in all, matching the 0x400 types of the category. The list order is that of the short
// code and differs from the bit order: Delay lies above Monsters but is listed first.
const GeneralizedField kDoorFields[] = {
    kTrigger,
    {"Kind", 5, 2, kDoorKindWords, kDoorKindCodes},
    kSpeed,
    {"Delay", 8, 2, kDoorDelayWords, kDoorDelayCodes},
    {"Monsters", 7, 1, kNoYes, kMonsterCodes},
};
// Key must come right after the trigger: its last argument glues the code to the category word, as
// in "KeyRedC".
const GeneralizedField kLockedDoorFields[] = {
    kTrigger,
    {"Key", 6, 3, kKeyWords, kKeyCodes, FieldUse::Always, true},
    {"Keys", 9, 1, kKeyKindWords, kKeyKindCodes},
    {"Kind", 5, 1, kLockedKindWords, kLockedKindCodes},
    kSpeed,
};
const GeneralizedField kLiftFields[] = {
    kTrigger,
    {"Target", 8, 2, kLiftTargetWords, kLiftTargetCodes},
    {"Delay", 6, 2, kLiftDelayWords, kLiftDelayCodes},
    kSpeed,
    {"Monsters", 5, 1, kNoYes, kMonsterCodes},
};
const GeneralizedField kStairsFields[] = {
    kTrigger,
    {"Direction", 8, 1, kDirectionWords, kDirectionCodes, FieldUse::Always, true},
    {"Step", 6, 2, kStepWords, kStepCodes},
    kSpeed,
    {"Ignore texture", 9, 1, kNoYes, kIgnoreCodes},
    {"Monsters", 5, 1, kNoYes, kMonsterCodes},
};
// Only seven bits are used, which is why the crusher range holds 0x80 types and starts at 0x2F80.
const GeneralizedField kCrusherFields[] = {
    kTrigger,
    kSpeed,
    {"Silent", 6, 1, kNoYes, kSilentCodes},
    {"Monsters", 5, 1, kNoYes, kMonsterCodes},
};

// The categories from the lowest base up; each runs to the next one's base.
const GeneralizedCategory kCategories[] = {
    {"Crusher", 0x2F80, 0x2FFF, kCrusherFields},
    {"Stairs", 0x3000, 0x33FF, kStairsFields},
    {"Lift", 0x3400, 0x37FF, kLiftFields},
    {"Locked door", 0x3800, 0x3BFF, kLockedDoorFields},
    {"Door", 0x3C00, 0x3FFF, kDoorFields},
    {"Ceiling", 0x4000, 0x5FFF, kCeilingFields},
    {"Floor", 0x6000, 0x7FFF, kFloorFields},
};
// The category word of the short code.
const char* CategoryCode(const GeneralizedCategory& category) {
  // Same order as kCategories. The door's word is empty because the code of its Kind, such as
  // "OWC", already tells that it is a door.
  static const char* const kCodes[] = {"Crush", "St", "Lft", "Key", "", "Cl", "Fl"};
  // The index comes from the element's address, so the argument must be a reference into
  // kCategories; a copy would give a meaningless index.
  return kCodes[&category - kCategories];
}

// For a floor target (shift 7, width 3), 0x0180 gives 3, "lowest neighbour ceiling".
int FieldBits(int value, const GeneralizedField& field) { return (value >> field.shift) & ((1 << field.width) - 1); }

// The code of field i, where the short code reads two fields together: a locked door's key
// names its colour alone when a skull counts as the card, and a door that stays has no delay.
const char* FieldCode(const GeneralizedValue& value, size_t i) {
  const GeneralizedCategory& category = *value.category;
  const GeneralizedField& field = category.fields[i];
  // The lookup cannot fail here, since the one field list that uses kKeyCodes also has a "Keys"
  // field.
  if (field.codes == kKeyCodes && value.fields[GeneralizedFieldIndex(category, "Keys")] == 1) {
    return kKeyColourCodes[value.fields[i]];
  }
  // The odd kinds, 1 and 3, are the two that stay, so the low bit alone decides. The delay bits
  // themselves remain in the value and appear in the long text.
  if (field.codes == kDoorDelayCodes && (value.fields[GeneralizedFieldIndex(category, "Kind")] & 1) != 0) {
    return "";
  }
  return field.codes[value.fields[i]];
}

// The change field of a floor or ceiling value, which decides how bit 5 reads.
int ChangeOf(const GeneralizedValue& value) {
  // Categories without a Change field count as unchanged.
  int change = GeneralizedFieldIndex(*value.category, "Change");
  return change < 0 ? 0 : value.fields[change];
}

}  // namespace

std::span<const GeneralizedCategory> GeneralizedLineDefCategories() { return kCategories; }

// The ranges join without gaps from 0x2F80 to 0x7FFF. Numbers from 0x8000 up are negative as
// int16_t and so match none.
const GeneralizedCategory* GeneralizedCategoryOf(int16_t type) {
  for (const GeneralizedCategory& category : kCategories) {
    if (type >= category.base && type <= category.last) return &category;
  }
  return nullptr;
}

// The whole name must match, which keeps "Key" and "Keys" apart. Callers must check for -1 unless
// they know that the category has the field.
int GeneralizedFieldIndex(const GeneralizedCategory& category, const char* name) {
  for (size_t i = 0; i < category.fields.size(); ++i) {
    if (strcmp(category.fields[i].name, name) == 0) return static_cast<int>(i);
  }
  return -1;
}

// The values stand in the order of the category's field list. For a number outside the ranges the
// category stays nullptr, which the other functions test before they read any field.
GeneralizedValue DecodeGeneralizedLineDef(int16_t type) {
  GeneralizedValue value;
  value.category = GeneralizedCategoryOf(type);
  if (value.category == nullptr) return value;
  const int bits = type - value.category->base;
  for (size_t i = 0; i < value.category->fields.size(); ++i) {
    // Every field is read, even one that does not apply, so Model and Monsters both receive bit 5.
    // Floor type 0x61C9 leaves 0x01C9: trigger 1, direction 1, target 3, speed 1, the rest 0.
    value.fields[i] = FieldBits(bits, value.category->fields[i]);
  }
  return value;
}

// Undoes the decoding: decoding a generalized type and encoding the result gives the same number.
// A value without a category becomes type 0.
int16_t EncodeGeneralizedLineDef(const GeneralizedValue& value) {
  if (value.category == nullptr) return 0;
  int bits = 0;
  for (size_t i = 0; i < value.category->fields.size(); ++i) {
    const GeneralizedField& field = value.category->fields[i];
    // Without this, Model and Monsters would both write bit 5 and the later one in the list would
    // win, even when it does not apply.
    if (!GeneralizedFieldApplies(value, i)) continue;
    const int mask = ((1 << field.width) - 1) << field.shift;
    // The mask cuts an oversized value to the field's width, so it cannot spill into its
    // neighbours: a trigger of 9 is stored as 1.
    bits = (bits & ~mask) | ((value.fields[i] << field.shift) & mask);
  }
  return static_cast<int16_t>(value.category->base + bits);
}

// Depends on the current Change value, so after Change is edited a caller must ask again which of
// the two bit 5 fields applies.
bool GeneralizedFieldApplies(const GeneralizedValue& value, size_t index) {
  if (value.category == nullptr || index >= value.category->fields.size()) return false;
  switch (value.category->fields[index].use) {
    case FieldUse::Always: return true;
    case FieldUse::WithoutChange: return ChangeOf(value) == 0;
    case FieldUse::WithChange: return ChangeOf(value) != 0;
  }
  return false;
}

std::string GeneralizedLineDefCode(int16_t type) {
  const GeneralizedValue value = DecodeGeneralizedLineDef(type);
  if (value.category == nullptr) return {};
  // Relies on the trigger being field 0 in each category; the loop starts at 1 for that reason.
  // Two strings are built because the monster mark belongs to the trigger but is met only near the
  // end of the list. Type 0x61E9 gives "WRm" and "FlUp LEC norm".
  std::string code = kTriggerCodes[value.fields[0]];
  std::string rest = CategoryCode(*value.category);
  for (size_t i = 1; i < value.category->fields.size(); ++i) {
    if (!GeneralizedFieldApplies(value, i)) continue;
    const char* piece = FieldCode(value, i);
    if (value.category->fields[i].codes == kMonsterCodes) {
      code += piece;
    } else if (*piece != '\0') {
      // A door starts with an empty rest, so its first piece takes no blank: 0x3C00 gives "W1 OWC
      // slow 1s", while 0x3C20, which stays open, gives "W1 OSO slow".
      if (!rest.empty() && !value.category->fields[i].glued) rest += ' ';
      rest += piece;
    }
  }
  code += " " + rest;
  // The last column allowed becomes "|" to show that the code was cut.
  if (code.size() > kGeneralizedCodeWidth) code = code.substr(0, kGeneralizedCodeWidth - 1) + "|";
  return code;
}

// Unlike the short code, this names each applying field, defaults included, and is not cut: 0x3C20
// gives "W1 Door: Kind open and stay, Speed slow, Delay 1 s, Monsters no".
std::string GeneralizedLineDefText(int16_t type) {
  const GeneralizedValue value = DecodeGeneralizedLineDef(type);
  if (value.category == nullptr) return {};
  std::string text = std::string(kTriggerCodes[value.fields[0]]) + " " + value.category->name + ":";
  for (size_t i = 1; i < value.category->fields.size(); ++i) {
    if (!GeneralizedFieldApplies(value, i)) continue;
    const GeneralizedField& field = value.category->fields[i];
    // Field 1 never depends on Change in these tables, so the list always opens with a blank and
    // not a comma.
    text += std::string(i == 1 ? " " : ", ") + field.name + " " + field.words[value.fields[i]];
  }
  return text;
}

// ---- Sector types ----------------------------------------------------------------------------

namespace {

// Indexed by the two damage bits. When Mbf21's instant death bit is set, the same two bits select
// from the death tables instead, so all four tables need four entries.
const char* const kDamageWords[] = {"none", "5 per hit", "10 per hit", "20 per hit"};
const char* const kDamageCodes[] = {"", "D5", "D10", "D20"};
const char* const kDeathWords[] = {
    "kill unless suit or invulnerable", "kill always", "kill all players, exit", "kill all players, secret exit",
};
const char* const kDeathCodes[] = {"Kill", "KillAll", "KillExit", "KillSecEx"};

// A one-bit field of a Sector type.
struct SectorFlag {
  // The field's name in the composing dialogs; the code below is for the suffix and may be empty.
  const char* name;
  int16_t bit;
  const char* code;
  SectorBits from;  // the first family that knows it
};
// Instant death has no code of its own because the suffix already shows it by using a death code
// in place of a damage code.
const SectorFlag kSectorFlags[] = {
    {"Secret", kSectorSecretBit, "Secret", SectorBits::Boom},
    {"Friction", kSectorFrictionBit, "Fric", SectorBits::Boom},
    {"Pushers and wind", kSectorPushersBit, "Push", SectorBits::Boom},
    {"Instant death (MBF21)", kSectorInstantDeathBit, "", SectorBits::Mbf21},
    {"Kills grounded monsters (MBF21)", kSectorKillMonstersBit, "KillMon", SectorBits::Mbf21},
};

// Compares the enumerators as numbers, so SectorBits must list the families from the earliest to
// the latest, each knowing all that the one before it knows.
bool Knows(SectorBits bits, SectorBits from) { return static_cast<int>(bits) >= static_cast<int>(from); }

}  // namespace

int16_t KnownSectorBits(SectorBits bits) {
  // All bits set: under Vanilla the whole number is the type, so none of it counts as unknown.
  if (bits == SectorBits::Vanilla) return -1;
  int16_t known = kSectorEffectMask | kSectorDamageMask;
  for (const SectorFlag& flag : kSectorFlags) {
    if (Knows(bits, flag.from)) known = static_cast<int16_t>(known | flag.bit);
  }
  return known;
}

// Lists the effect first, then damage, then the flags the family knows. The result fits the given
// type only: when the instant death bit changes, the damage field needs other words and the list
// must be built again. effectName is called for every effect number and must not be null.
std::vector<SectorBitField> GeneralizedSectorFields(int16_t type, SectorBits bits,
                                                 std::string (*effectName)(int16_t effect)) {
  std::vector<SectorBitField> fields;
  if (bits == SectorBits::Vanilla) return fields;
  SectorBitField effect{"Effect", kSectorEffectMask, 0, {}};
  for (int16_t n = 0; n <= kSectorEffectMask; ++n) effect.words.push_back(effectName(n));
  fields.push_back(std::move(effect));
  // Outside Mbf21 the instant death bit does not alter the meaning of the damage bits, even when
  // it is set.
  const bool death = bits == SectorBits::Mbf21 && (type & kSectorInstantDeathBit) != 0;
  SectorBitField damage{death ? "Instant death" : "Damage", kSectorDamageMask, 5, {}};
  for (const char* word : death ? kDeathWords : kDamageWords) damage.words.push_back(word);
  fields.push_back(std::move(damage));
  for (const SectorFlag& flag : kSectorFlags) {
    if (!Knows(bits, flag.from)) continue;
    // Counts up to the position of the flag's bit. The search ends only because each row of the
    // table holds exactly one bit.
    int shift = 0;
    while ((1 << shift) != flag.bit) ++shift;
    fields.push_back({flag.name, flag.bit, shift, {"no", "yes"}});
  }
  return fields;
}

// Clears the field, then puts in the value cut to the mask, leaving the other bits alone. Setting
// damage (shift 5) to 2 in type 0x0009 gives 0x0049.
int16_t SetSectorField(int16_t type, const SectorBitField& field, int value) {
  return static_cast<int16_t>((type & ~field.mask) | ((value << field.shift) & field.mask));
}

std::string GeneralizedSectorSuffix(int16_t type, SectorBits bits) {
  if (bits == SectorBits::Vanilla) return {};
  std::string suffix;
  // Drops empty codes and puts blanks only between pieces, so damage 0 leaves no stray blank at
  // the front.
  auto add = [&suffix](const char* piece) {
    if (*piece == '\0') return;
    if (!suffix.empty()) suffix += ' ';
    suffix += piece;
  };
  const int damage = (type & kSectorDamageMask) >> 5;
  const bool death = bits == SectorBits::Mbf21 && (type & kSectorInstantDeathBit) != 0;
  add(death ? kDeathCodes[damage] : kDamageCodes[damage]);
  for (const SectorFlag& flag : kSectorFlags) {
    if (Knows(bits, flag.from) && (type & flag.bit) != 0) add(flag.code);
  }
  // Both sides go through uint16_t because a negative type would otherwise carry its sign into the
  // upper half and print more than four digits.
  const int unknown = static_cast<uint16_t>(type) & ~static_cast<uint16_t>(KnownSectorBits(bits));
  // Leftover bits are shown together as one number, so the suffix hides none of them; a flag of a
  // later family also lands here.
  if (unknown != 0) {
    char text[16];
    snprintf(text, sizeof text, "+0x%04X", unknown);
    add(text);
  }
  return suffix;
}
