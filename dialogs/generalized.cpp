// The composing dialogs of generalized LineDef and Sector types: the entries are built afresh
// from the value after every choice, so the fields that apply and their words follow it.
#include "dialogs/generalized.h"

#include <algorithm>
#include <cstdio>

#include "gamedef/engine.h"
#include "ui/menus.h"

namespace {

// Both dialogs return this when their main menu is left, and the LineDef one also when its first
// category menu is. Leaving a nested menu only goes back to the main one.
constexpr int16_t kCancelled = -1;
constexpr int kEntryBytes = 60;  // at most 59 characters an entry, as every menu here
const char* const kUseEntry = "Use this type";
// Two characters wide, like the blanks AskFieldValue puts before the other values, so the words
// stay in one column.
const char* const kMark = "\x04 ";  // the PC character set's diamond marks the current value

// The categories in the order a mapper reaches for them.
const char* const kCategoryOrder[] = {"Door", "Locked door", "Floor", "Ceiling", "Lift", "Stairs", "Crusher"};

// The names are compared as text, case included. A name of kCategoryOrder that the table lacks
// gives nullptr, which AskCategory's callers take as cancelled.
const GeneralizedCategory* CategoryNamed(const char* name) {
  for (const GeneralizedCategory& category : GeneralizedLineDefCategories()) {
    if (std::string(category.name) == name) return &category;
  }
  return nullptr;
}

int16_t Menu(int16_t x, int16_t y, const std::string& title, const std::vector<std::string>& entries) {
  std::vector<const char*> texts;
  // The pointers stay valid only while `entries` is unchanged, which holds until the menu returns.
  for (const std::string& entry : entries) texts.push_back(entry.c_str());
  return NumberedMenu(x, y, title.c_str(), std::span<const char* const>(texts));
}

// The category menu; nullptr when cancelled.
const GeneralizedCategory* AskCategory(int16_t x, int16_t y) {
  std::vector<std::string> names(std::begin(kCategoryOrder), std::end(kCategoryOrder));
  const int16_t choice = Menu(x, y, "Choose a generalized type:", names);
  return choice >= 1 ? CategoryNamed(kCategoryOrder[choice - 1]) : nullptr;
}

// The menu of one field's values, the current one marked; the value chosen or -1.
int AskFieldValue(int16_t x, int16_t y, const ComposeChoice& choice, const std::vector<int>& values) {
  std::vector<std::string> entries;
  for (int value : values) {
    // A value is also the subscript of its words, so `values` may hold only numbers below
    // words.size().
    entries.push_back((value == choice.current ? kMark : "  ") + choice.words[static_cast<size_t>(value)]);
  }
  const int16_t picked = Menu(x, y, choice.name, entries);
  // The list may skip numbers, so the row is turned back into a value through it: with values 0,
  // 1, 5 the third row gives 5, not 2.
  return picked >= 1 ? values[static_cast<size_t>(picked - 1)] : -1;
}

std::vector<int> AllValues(const ComposeChoice& choice) {
  std::vector<int> values;
  for (size_t i = 0; i < choice.words.size(); ++i) values.push_back(static_cast<int>(i));
  return values;
}

// The entries of the fields, their values in one column after the longest name.
std::vector<std::string> FieldEntries(const std::vector<ComposeChoice>& choices) {
  int width = 0;
  for (const ComposeChoice& choice : choices) width = std::max(width, static_cast<int>(choice.name.size()));
  std::vector<std::string> entries;
  for (const ComposeChoice& choice : choices) {
    char text[kEntryBytes];
    // The star takes the width from the argument: with a longest name of 8, "Speed" gets three
    // blanks, then the two of the format. snprintf cuts an entry that is too long instead of
    // overrunning the buffer.
    snprintf(text, sizeof text, "%-*s  %s", width, choice.name.c_str(),
             choice.words[static_cast<size_t>(choice.current)].c_str());
    entries.push_back(text);
  }
  return entries;
}

std::string Title(int16_t type, const std::string& name) {
  char text[kEntryBytes];
  // The cast keeps a negative type to four hex digits: -32768 shows as 0x8000, where sign
  // extension would give 0xFFFF8000.
  snprintf(text, sizeof text, "Type %d (0x%04X) = %s", type, static_cast<uint16_t>(type), name.c_str());
  return text;
}

// The Sector effects a menu lists: those the definition names, and the current one.
std::vector<int> EffectValues(int current) {
  std::vector<int> values;
  for (int effect = 0; effect <= kSectorEffectMask; ++effect) {
    // The current effect is listed even without a name, so that the menu always has a marked row.
    // The test depends on SectorEffectName putting "(unknown)" in its text.
    if (effect == current || SectorEffectName(static_cast<int16_t>(effect)).find("(unknown)") == std::string::npos) {
      values.push_back(effect);
    }
  }
  return values;
}

std::string EffectWords(int16_t effect) { return SectorEffectName(effect); }

}  // namespace

// An entry's position counts only the fields that apply, so it can differ from the field's number;
// ChooseLineDefField counts the same way.
std::vector<ComposeChoice> LineDefComposeChoices(int16_t type) {
  const GeneralizedValue value = DecodeGeneralizedLineDef(type);
  std::vector<ComposeChoice> choices;
  if (value.category == nullptr) return choices;
  for (size_t i = 0; i < value.category->fields.size(); ++i) {
    if (!GeneralizedFieldApplies(value, i)) continue;
    const GeneralizedField& field = value.category->fields[i];
    ComposeChoice choice{field.name, {}, value.fields[i]};
    // A field of n bits has 2^n values, so a width of 2 adds words 0 to 3.
    for (int n = 0; n < (1 << field.width); ++n) choice.words.push_back(field.words[n]);
    choices.push_back(std::move(choice));
  }
  return choices;
}

int16_t ChooseLineDefField(int16_t type, size_t choice, int value) {
  GeneralizedValue decoded = DecodeGeneralizedLineDef(type);
  if (decoded.category == nullptr) return type;
  size_t shown = 0;
  for (size_t i = 0; i < decoded.category->fields.size(); ++i) {
    if (!GeneralizedFieldApplies(decoded, i)) continue;
    // Skips to the entry asked for, counting only fields that apply: if field 1 does not apply,
    // entry 1 is field 2. A position past the last entry leaves the type as it was.
    if (shown++ != choice) continue;
    decoded.fields[i] = value;
    // Fields of the same bits (model, monsters) follow, so that encoding takes the new value.
    for (size_t j = 0; j < decoded.category->fields.size(); ++j) {
      const GeneralizedField& other = decoded.category->fields[j];
      if (other.shift == decoded.category->fields[i].shift && other.width == decoded.category->fields[i].width) {
        decoded.fields[j] = value;
      }
    }
    return EncodeGeneralizedLineDef(decoded);
  }
  return type;
}

int16_t DefaultGeneralizedLineDef(const GeneralizedCategory& category) {
  GeneralizedValue value{&category, {}};
  const int delay = GeneralizedFieldIndex(category, "Delay");
  // A category without a "Delay" field gives a negative index and keeps all its zeros.
  if (delay >= 0) value.fields[static_cast<size_t>(delay)] = 1;
  return EncodeGeneralizedLineDef(value);
}

int16_t MoveToCategory(int16_t type, const GeneralizedCategory& category) {
  const GeneralizedCategory* from = GeneralizedCategoryOf(type);
  // Compares addresses, so `category` must be the table's own element; a copy would count as
  // another category and reset the fields above the shared bits.
  if (from == &category) return type;
  int16_t moved = DefaultGeneralizedLineDef(category);
  if (from == nullptr) return moved;
  const int shared = 0x1F;  // trigger and speed, the same bits in every category
  // An offset of 0x47 from the old base keeps 0x07, which replaces the low five bits of the new
  // default. This needs bases whose low five bits are clear.
  return static_cast<int16_t>((moved & ~shared) | ((type - from->base) & shared));
}

std::vector<ComposeChoice> SectorComposeChoices(int16_t type, SectorBits bits) {
  std::vector<ComposeChoice> choices;
  for (const SectorBitField& field : GeneralizedSectorFields(type, bits, EffectWords)) {
    // With mask 0x60 and shift 5, type 0x45 gives value 2.
    choices.push_back({field.name, field.words, (type & field.mask) >> field.shift});
  }
  const uint16_t unknown = static_cast<uint16_t>(type) & ~static_cast<uint16_t>(KnownSectorBits(bits));
  if (unknown != 0) {
    char kept[48];
    snprintf(kept, sizeof kept, "0x%04X (unknown), kept", unknown);
    // This entry must come last, after every field: ChooseSectorField knows it by its position,
    // fields.size(). Its value 0 keeps the bits and 1 clears them.
    choices.push_back({"Other bits", {kept, "cleared"}, 0});
  }
  return choices;
}

int16_t ChooseSectorField(int16_t type, SectorBits bits, size_t choice, int value) {
  // Built from the same type and bits as the entries shown, so that `choice` finds the same field.
  const std::vector<SectorBitField> fields = GeneralizedSectorFields(type, bits, EffectWords);
  if (choice < fields.size()) return SetSectorField(type, fields[choice], value);
  if (choice == fields.size() && value == 1) return static_cast<int16_t>(type & KnownSectorBits(bits));
  return type;
}

int16_t ComposeGeneralizedLineDef(int16_t x, int16_t y, int16_t current) {
  int16_t type = current;
  // The loop below uses the type's category without a check, so the type must be generalized from
  // here on.
  if (GeneralizedCategoryOf(type) == nullptr) {
    const GeneralizedCategory* category = AskCategory(x, y);
    if (category == nullptr) return kCancelled;
    type = DefaultGeneralizedLineDef(*category);
  }
  const int16_t x2 = static_cast<int16_t>(x + 10), y2 = static_cast<int16_t>(y + 10);
  for (;;) {
    std::vector<ComposeChoice> choices = LineDefComposeChoices(type);
    // The category joins the list only while the entries are made, to share their column. It is
    // taken out again so that positions in `choices` match those ChooseLineDefField expects.
    choices.insert(choices.begin(), {"Category", {GeneralizedCategoryOf(type)->name}, 0});
    std::vector<std::string> entries = FieldEntries(choices);
    choices.erase(choices.begin());
    entries.push_back(kUseEntry);
    const int16_t picked = Menu(x, y, Title(type, GeneralizedLineDefCode(type)), entries);
    if (picked < 1) return kCancelled;
    if (static_cast<size_t>(picked) == entries.size()) return type;
    if (picked == 1) {
      if (const GeneralizedCategory* category = AskCategory(x2, y2)) type = MoveToCategory(type, *category);
      continue;
    }
    // Row 1 is the category, so with three fields rows 2 to 4 are choices 0 to 2 and row 5 takes
    // the type.
    const ComposeChoice& choice = choices[static_cast<size_t>(picked - 2)];
    const int value = AskFieldValue(x2, y2, choice, AllValues(choice));
    if (value >= 0) type = ChooseLineDefField(type, static_cast<size_t>(picked - 2), value);
  }
}

int16_t ComposeGeneralizedSector(int16_t x, int16_t y, int16_t current, SectorBits bits) {
  if (bits == SectorBits::Vanilla) return kCancelled;
  int16_t type = current;
  const int16_t x2 = static_cast<int16_t>(x + 10), y2 = static_cast<int16_t>(y + 10);
  for (;;) {
    const std::vector<ComposeChoice> choices = SectorComposeChoices(type, bits);
    std::vector<std::string> entries = FieldEntries(choices);
    entries.push_back(kUseEntry);
    std::string name = GeneralizedSectorSuffix(type, bits);
    const std::string effect = SectorEffectName(static_cast<int16_t>(type & kSectorEffectMask));
    name = name.empty() ? effect : effect + " " + name;
    const int16_t picked = Menu(x, y, Title(type, name), entries);
    if (picked < 1) return kCancelled;
    if (static_cast<size_t>(picked) == entries.size()) return type;
    const ComposeChoice& choice = choices[static_cast<size_t>(picked - 1)];
    // The first entry has to be the effect field, since its values are the ones cut down to named
    // effects. There is no category row here, so row 1 is choice 0.
    const std::vector<int> values = picked == 1 ? EffectValues(choice.current) : AllValues(choice);
    const int value = AskFieldValue(x2, y2, choice, values);
    // Once the other bits are cleared, the next round builds the menu without their entry.
    if (value >= 0) type = ChooseSectorField(type, bits, static_cast<size_t>(picked - 1), value);
  }
}
