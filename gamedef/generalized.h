// Generalized types of the Boom family of engines: LineDef types 0x2F80..0x7FFF packed as
// bit fields of seven categories, and Sector types whose higher bits add damage, secrets,
// friction and pushers to the light and damage effects of DOOM. Decoding, encoding, texts.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr int16_t kFirstGeneralizedLineDef = 0x2F80;
inline constexpr int kMaxGeneralizedFields = 9;

// When a field of a category applies: the floor and ceiling categories read bit 5 as the
// monsters flag when the change field is 0 and as the model when it is not.
enum class FieldUse : uint8_t { Always, WithoutChange, WithChange };

// One bit field: `width` bits from bit `shift` of the value above the category's base.
struct GeneralizedField {
  const char* name;          // "Trigger", "Speed", ...
  int shift;
  int width;
  const char* const* words;  // 1 << width texts, one per value: "walk over once (W1)"
  const char* const* codes;  // 1 << width short codes for the panel; "" adds nothing
  FieldUse use = FieldUse::Always;
  bool glued = false;        // its code joins the piece before it without a blank
};

struct GeneralizedCategory {
  const char* name;  // "Floor"
  int16_t base;      // the lowest type of the category
  int16_t last;      // the highest
  std::span<const GeneralizedField> fields;
};

// The seven categories, from the lowest base up: crusher, stairs, lift, locked door, door,
// ceiling, floor.
std::span<const GeneralizedCategory> GeneralizedLineDefCategories();
// The category that holds the type, or nullptr for types below 0x2F80 (negatives included).
const GeneralizedCategory* GeneralizedCategoryOf(int16_t type);

// A type cut into its fields.
struct GeneralizedValue {
  const GeneralizedCategory* category = nullptr;  // nullptr: not a generalized type
  std::array<int, kMaxGeneralizedFields> fields{};  // in the order of category->fields
};
// The fields of the type; category nullptr when it is not generalized.
GeneralizedValue DecodeGeneralizedLineDef(int16_t type);
// The type the fields make (fields of the same bits agree, so either may be given); 0 when
// the value has no category.
int16_t EncodeGeneralizedLineDef(const GeneralizedValue& value);
// Whether field `index` means something for these fields (the model or monsters split).
bool GeneralizedFieldApplies(const GeneralizedValue& value, size_t index);
// The index of the category's field of that name, or -1.
int GeneralizedFieldIndex(const GeneralizedCategory& category, const char* name);

// A short text for the information panel, at most kGeneralizedCodeWidth characters, cut
// with '|' when longer: the trigger ("m" added when monsters may use it), then the
// category's word and the fields that tell types apart: "W1 OWC fast 4s" (a door),
// "SRm FlUp LEC norm Cr" (a floor). Empty for a type that is not generalized.
inline constexpr size_t kGeneralizedCodeWidth = 19;
std::string GeneralizedLineDefCode(int16_t type);
// The type in words: "W1 Door: speed fast, kind open, wait, close, ...". Empty likewise.
std::string GeneralizedLineDefText(int16_t type);

// ---- Sector types ------------------------------------------------------------------------

// The bits of a Sector type an engine family gives meaning to.
enum class SectorBits : uint8_t {
  Vanilla,  // the whole number is one of DOOM's types
  Boom,     // bits 0-4 effect, 5-6 damage, 7 secret, 8 friction, 9 pushers
  Mbf21,    // Boom's, and 12 instant death meaning of bits 5-6, 13 kills grounded monsters
};

inline constexpr int16_t kSectorEffectMask = 0x001F;
inline constexpr int16_t kSectorDamageMask = 0x0060;
inline constexpr int16_t kSectorSecretBit = 0x0080;
inline constexpr int16_t kSectorFrictionBit = 0x0100;
inline constexpr int16_t kSectorPushersBit = 0x0200;
inline constexpr int16_t kSectorInstantDeathBit = 0x1000;
inline constexpr int16_t kSectorKillMonstersBit = 0x2000;

// The bits of a Sector type that `bits` gives meaning to (all of them for Vanilla).
int16_t KnownSectorBits(SectorBits bits);

// One field of a Sector type as the composing dialog shows it.
struct SectorBitField {
  std::string name;                // "Damage"
  int16_t mask;                    // the bits it covers
  int shift;                       // the lowest of them
  std::vector<std::string> words;  // one per value of the bits
};
// The fields that apply to `type` under `bits`, their words following the type (the damage
// words change with the instant death bit). `effectName` names an effect number 0..31.
std::vector<SectorBitField> GeneralizedSectorFields(int16_t type, SectorBits bits,
                                                 std::string (*effectName)(int16_t effect));
// `type` with field's bits replaced by `value`; the other bits stay as they are.
int16_t SetSectorField(int16_t type, const SectorBitField& field, int value);
// Short words for the bits above the effect: "D10 Secret Fric Push", the unknown bits as
// "+0x0400"; empty when there is none.
std::string GeneralizedSectorSuffix(int16_t type, SectorBits bits);
