// The key table and the reading of key names such as "Shift+Tab".
#include "platform/keys.h"

#include <cctype>
#include <string>

// Turns key names and characters into BIOS codes by finding a row of this table and taking one of
// its four codes. ParseKeyName strips the leading modifiers through ModifierBit, sends a single
// character to FindKeyByChar and longer text to FindKeyByName, then lets KeyCodeWith pick the
// column. A zero column means the combination has no code, and ParseKeyName refuses it. All the
// data here is constant, so calls need no order and the row pointers handed out stay valid for the
// whole run.
const KeyRecord kKeyTable[] = {
    // Letters: Ctrl gives the control character, Alt the scan code alone.
    {"a", 0x1e61, 0x1e41, 0x1e01, 0x1e00},
    {"b", 0x3062, 0x3042, 0x3002, 0x3000},
    {"c", 0x2e63, 0x2e43, 0x2e03, 0x2e00},
    {"d", 0x2064, 0x2044, 0x2004, 0x2000},
    {"e", 0x1265, 0x1245, 0x1205, 0x1200},
    {"f", 0x2166, 0x2146, 0x2106, 0x2100},
    {"g", 0x2267, 0x2247, 0x2207, 0x2200},
    {"h", 0x2368, 0x2348, 0x2308, 0x2300},
    {"i", 0x1769, 0x1749, 0x1709, 0x1700},
    {"j", 0x246a, 0x244a, 0x240a, 0x2400},
    {"k", 0x256b, 0x254b, 0x250b, 0x2500},
    {"l", 0x266c, 0x264c, 0x260c, 0x2600},
    {"m", 0x326d, 0x324d, 0x320d, 0x3200},
    {"n", 0x316e, 0x314e, 0x310e, 0x3100},
    {"o", 0x186f, 0x184f, 0x180f, 0x1800},
    {"p", 0x1970, 0x1950, 0x1910, 0x1900},
    {"q", 0x1071, 0x1051, 0x1011, 0x1000},
    {"r", 0x1372, 0x1352, 0x1312, 0x1300},
    {"s", 0x1f73, 0x1f53, 0x1f13, 0x1f00},
    {"t", 0x1474, 0x1454, 0x1414, 0x1400},
    {"u", 0x1675, 0x1655, 0x1615, 0x1600},
    {"v", 0x2f76, 0x2f56, 0x2f16, 0x2f00},
    {"w", 0x1177, 0x1157, 0x1117, 0x1100},
    {"x", 0x2d78, 0x2d58, 0x2d18, 0x2d00},
    {"y", 0x1579, 0x1559, 0x1519, 0x1500},
    {"z", 0x2c7a, 0x2c5a, 0x2c1a, 0x2c00},
    // The digit row.
    {"1", 0x0231, 0x0221, 0, 0x7800},
    {"2", 0x0332, 0x0340, 0x0300, 0x7900},
    {"3", 0x0433, 0x0423, 0, 0x7a00},
    {"4", 0x0534, 0x0524, 0, 0x7b00},
    {"5", 0x0635, 0x0625, 0, 0x7c00},
    {"6", 0x0736, 0x075e, 0x071e, 0x7d00},
    {"7", 0x0837, 0x0826, 0, 0x7e00},
    {"8", 0x0938, 0x092a, 0, 0x7f00},
    {"9", 0x0a39, 0x0a28, 0, 0x8000},
    {"0", 0x0b30, 0x0b29, 0, 0x8100},
    {"-", 0x0c2d, 0x0c5f, 0x0c1f, 0x8200},
    {"=", 0x0d3d, 0x0d2b, 0, 0x8300},
    // Punctuation.
    {"[", 0x1a5b, 0x1a7b, 0x1a1b, 0x1a00},
    {"]", 0x1b5d, 0x1b7d, 0x1b1d, 0x1b00},
    {";", 0x273b, 0x273a, 0, 0x2700},
    {"'", 0x2827, 0x2822, 0, 0x2800},
    {"`", 0x2960, 0x297e, 0, 0x2900},
    {"\\", 0x2b5c, 0x2b7c, 0x2b1c, 0x2b00},
    {",", 0x332c, 0x333c, 0, 0x3300},
    {".", 0x342e, 0x343e, 0, 0x3400},
    {"/", 0x352f, 0x353f, 0, 0x3500},
    // Named keys. The grey cursor block gives the same code with Shift as without it.
    {"Space", 0x3920, 0x3920, 0x3920, 0x3920},
    {"Enter", 0x1c0d, 0x1c0d, 0x1c0a, 0x1c00},
    {"Esc", 0x011b, 0x011b, 0x011b, 0x0100},
    {"Backspace", 0x0e08, 0x0e08, 0x0e7f, 0x0e00},
    {"Tab", 0x0f09, 0x0f00, 0x9400, 0xa500},
    {"Up", 0x4800, 0x4800, 0x8d00, 0x9800},
    {"Down", 0x5000, 0x5000, 0x9100, 0xa000},
    {"Left", 0x4b00, 0x4b00, 0x7300, 0x9b00},
    {"Right", 0x4d00, 0x4d00, 0x7400, 0x9d00},
    {"Home", 0x4700, 0x4700, 0x7700, 0x9700},
    {"End", 0x4f00, 0x4f00, 0x7500, 0x9f00},
    {"PgUp", 0x4900, 0x4900, 0x8400, 0x9900},
    {"PgDn", 0x5100, 0x5100, 0x7600, 0xa100},
    {"Ins", 0x5200, 0x5200, 0x9200, 0xa200},
    {"Del", 0x5300, 0x5300, 0x9300, 0xa300},
    {"F1", 0x3b00, 0x5400, 0x5e00, 0x6800},
    {"F2", 0x3c00, 0x5500, 0x5f00, 0x6900},
    {"F3", 0x3d00, 0x5600, 0x6000, 0x6a00},
    {"F4", 0x3e00, 0x5700, 0x6100, 0x6b00},
    {"F5", 0x3f00, 0x5800, 0x6200, 0x6c00},
    {"F6", 0x4000, 0x5900, 0x6300, 0x6d00},
    {"F7", 0x4100, 0x5a00, 0x6400, 0x6e00},
    {"F8", 0x4200, 0x5b00, 0x6500, 0x6f00},
    {"F9", 0x4300, 0x5c00, 0x6600, 0x7000},
    {"F10", 0x4400, 0x5d00, 0x6700, 0x7100},
    {"F11", 0x8500, 0x8700, 0x8900, 0x8b00},
    {"F12", 0x8600, 0x8800, 0x8a00, 0x8c00},
};
// The length has to be worked out here, where the initialiser fixes the array's size; the header
// declares the array without one, so sizeof cannot be used on it elsewhere.
const int kKeyTableSize = sizeof kKeyTable / sizeof kKeyTable[0];

namespace {

// Longer spellings of some key names.
struct KeyAlias {
  const char* alias;
  const char* name;
};
// Each name on the right must be spelled as a row of kKeyTable, since FindKeyByName looks up the
// replacement there.
const KeyAlias kKeyAliases[] = {
    {"Escape", "Esc"},   {"Return", "Enter"},  {"PageUp", "PgUp"},   {"PageDown", "PgDn"},
    {"Insert", "Ins"},   {"Delete", "Del"},    {"BS", "Backspace"},
};

struct ModifierName {
  const char* name;
  uint8_t bit;
};
// "Shift" alone stands for the left key. The bits are distinct per physical modifier, so several
// can be joined with OR.
const ModifierName kModifierNames[] = {
    {"Shift", kLeftShiftBit}, {"LShift", kLeftShiftBit}, {"RShift", kRightShiftBit},
    {"Ctrl", kCtrlBit},       {"Alt", kAltBit},          {"ScrollLock", kScrollLockBit},
};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter because tolower is undefined for negative values other than EOF, which a
    // plain char above 0x7f can be.
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

const KeyRecord* FindKeyByName(std::string_view name) {
  for (const auto& alias : kKeyAliases) {
    // The loop goes on with the replaced name, which changes nothing further because no
    // replacement is itself an alias. "pageup" becomes "PgUp" and then matches its row.
    if (SameName(name, alias.alias)) name = alias.name;
  }
  for (int i = 0; i < kKeyTableSize; ++i) {
    if (SameName(name, kKeyTable[i].name)) return &kKeyTable[i];
  }
  return nullptr;
}

const KeyRecord* FindKeyByChar(char character, bool* shifted) {
  // Without this range check a character of 0 would match the first key whose low byte is 0, such
  // as Up (0x4800), and 8 would match Backspace.
  if (character < 0x20 || character > 0x7e) return nullptr;
  // The unshifted column is searched completely first. Space has 0x20 in both columns, so this
  // order reports it as needing no Shift.
  for (int i = 0; i < kKeyTableSize; ++i) {
    if ((kKeyTable[i].plain & 0xff) == static_cast<uint8_t>(character)) {
      *shifted = false;
      return &kKeyTable[i];
    }
  }
  // Reached only by characters that need Shift: '+' is no key's plain character, but matches
  // 0x0d2b in the "=" row.
  for (int i = 0; i < kKeyTableSize; ++i) {
    if ((kKeyTable[i].shift & 0xff) == static_cast<uint8_t>(character)) {
      *shifted = true;
      return &kKeyTable[i];
    }
  }
  return nullptr;
}

KeyCode KeyCodeWith(const KeyRecord& key, uint8_t shiftBits) {
  // The order of the tests settles combinations: Alt with left Shift (0x0a) on "a" gives 0x1e00,
  // not 0x1e41. Scroll Lock selects no column and falls through to the plain code.
  if (shiftBits & kAltBit) return key.alt;
  if (shiftBits & kCtrlBit) return key.ctrl;
  if (shiftBits & (kLeftShiftBit | kRightShiftBit)) return key.shift;
  return key.plain;
}

uint8_t ModifierBit(std::string_view name) {
  for (const auto& modifier : kModifierNames) {
    if (SameName(name, modifier.name)) return modifier.bit;
  }
  return 0;
}

// The two outputs are written only on success, so a caller's values survive a failed parse.
bool ParseKeyName(std::string_view text, KeyCode* code, uint8_t* shiftBits) {
  uint8_t bits = 0;
  // Modifiers come first, each followed by '+'; the rest is the key (which may be "+").
  for (;;) {
    size_t plus = text.find('+');
    // A '+' at the start or end of what is left is not a separator. "Alt++" splits at the first
    // '+', leaving "+" as the key, and the next pass stops because it finds the '+' at position 0.
    if (plus == std::string_view::npos || plus == 0 || plus + 1 >= text.size()) break;
    uint8_t bit = ModifierBit(text.substr(0, plus));
    // Scroll Lock has a bit but no column in the table, so it is refused as part of a key
    // description, like an unknown name.
    if (bit == 0 || bit == kScrollLockBit) return false;
    bits |= bit;
    text.remove_prefix(plus + 1);
  }
  if (text.empty()) return false;
  const KeyRecord* key = nullptr;
  if (text.size() == 1) {
    bool shifted = false;
    key = FindKeyByChar(text[0], &shifted);
    // With modifiers a letter names the key, in either case; alone, or for a shifted
    // punctuation character, the character needs Shift.
    bool letter = isalpha(static_cast<unsigned char>(text[0])) != 0;
    // "A" alone gets left Shift and becomes 0x1e41, while "Ctrl+A" keeps only Ctrl and becomes
    // 0x1e01. "Alt+?" gains left Shift in its bits (0x0a), yet its code is still the Alt one,
    // 0x3500.
    if (key != nullptr && shifted && (bits == 0 || !letter)) bits |= kLeftShiftBit;
  } else {
    key = FindKeyByName(text);
  }
  if (key == nullptr) return false;
  KeyCode result = KeyCodeWith(*key, bits);
  // For example "Ctrl+1" finds its key but has 0 in the Ctrl column, so it fails here.
  if (result == 0) return false;
  *code = result;
  *shiftBits = bits;
  return true;
}
