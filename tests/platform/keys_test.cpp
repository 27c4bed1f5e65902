// The key table and key names: the BIOS codes the toolkit and the editor compare.
#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"

namespace {

// Turns key names into BIOS codes and modifier bits and compares them with a fixed list, then
// checks the key table behind them from the other side, by character. Names may carry modifiers
// joined with '+', and several names can lead to one code, such as "esc" and "Escape". In the
// list, code 0 marks a name that must be refused.
struct NamedKey {
  const char* name;
  KeyCode code;
  uint8_t bits;
};

TEST(KeyNames, GiveBiosCodes) {
  const NamedKey cases[] = {
      {"Shift+Tab", 0x0f00, kLeftShiftBit}, {"Alt+F", 0x2100, kAltBit},
      {"a", 0x1e61, 0},                      {"A", 0x1e41, kLeftShiftBit},
      {"Shift+M", 0x324d, kLeftShiftBit},    {"shift+m", 0x324d, kLeftShiftBit},
      {"F2", 0x3c00, 0},                     {"Ins", 0x5200, 0},
      {"Shift+Ins", 0x5200, kLeftShiftBit},  {"Ctrl+X", 0x2d18, kCtrlBit},
      {"Ctrl+a", 0x1e01, kCtrlBit},          {"Enter", 0x1c0d, 0},
      {"esc", 0x011b, 0},                    {"Escape", 0x011b, 0},
      {"Backspace", 0x0e08, 0},              {"Tab", 0x0f09, 0},
      {"Space", 0x3920, 0},                  {"PgDn", 0x5100, 0},
      {"F10", 0x4400, 0},                    {"Alt+F1", 0x6800, kAltBit},
      {"1", 0x0231, 0},                      {"!", 0x0221, kLeftShiftBit},
      {"+", 0x0d2b, kLeftShiftBit},          {",", 0x332c, 0},
      {"#", 0x0423, kLeftShiftBit},          {"Ctrl++", 0, 0},
      {"Alt+1", 0x7800, kAltBit},            {"RShift+Tab", 0x0f00, kRightShiftBit},
      {"Ctrl+Alt+Del", 0xa300, kCtrlBit | kAltBit},
  };
  for (const NamedKey& key : cases) {
    KeyCode code = 0;
    uint8_t bits = 0;
    bool known = ParseKeyName(key.name, &code, &bits);
    if (key.code == 0) {
      EXPECT_FALSE(known) << key.name;
      continue;
    }
    ASSERT_TRUE(known) << key.name;
    EXPECT_EQ(code, key.code) << key.name;
    EXPECT_EQ(bits, key.bits) << key.name;
  }
}

TEST(KeyNames, UnknownOnesRejected) {
  // Covers a modifier without a key, an unknown modifier and an empty name. ScrollLock can be held
  // in an input script but is no prefix for a key.
  for (const char* name : {"F13", "Shift+", "Hyper+A", "", "Ctrl+1", "ScrollLock+A", "é"}) {
    KeyCode code = 0;
    uint8_t bits = 0;
    EXPECT_FALSE(ParseKeyName(name, &code, &bits)) << name;
  }
}

TEST(KeyTable, EveryPrintableCharacterHasOneKey) {
  for (int c = 0x20; c <= 0x7e; ++c) {
    bool shifted = false;
    const KeyRecord* key = FindKeyByChar(char(c), &shifted);
    ASSERT_NE(key, nullptr) << char(c);
    // The character is the low byte of the code, taken from the shifted or the plain column as
    // FindKeyByChar reports: 'A' is 0x41 in 0x1e41.
    EXPECT_EQ((shifted ? key->shift : key->plain) & 0xff, c) << char(c);
  }
  for (int i = 0; i < kKeyTableSize; ++i) {
    // Compares each pair once. Just the plain codes have to differ; Ins, for one, has the same
    // code with and without Shift.
    for (int j = 0; j < i; ++j) EXPECT_NE(kKeyTable[i].plain, kKeyTable[j].plain) << kKeyTable[i].name;
  }
}

}  // namespace
