// The BIOS keyboard codes of every key VORN knows, by name and with each modifier: one
// table shared by the backends and by the input script reader.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

// Shift-state bits (the BIOS shift-flag byte).
inline constexpr uint8_t kRightShiftBit = 0x01;
inline constexpr uint8_t kLeftShiftBit = 0x02;
inline constexpr uint8_t kCtrlBit = 0x04;
inline constexpr uint8_t kAltBit = 0x08;
inline constexpr uint8_t kScrollLockBit = 0x10;

// One key: its name and the code the BIOS gives alone, with Shift, Ctrl and Alt
// (0 where the BIOS gives nothing for that combination).
struct KeyRecord {
  const char* name;  // for a character key, its unshifted character
  KeyCode plain;
  KeyCode shift;
  KeyCode ctrl;
  KeyCode alt;
};

// The table and its length.
extern const KeyRecord kKeyTable[];
extern const int kKeyTableSize;

// The key whose name matches (not case-sensitive; "Escape" and a few other long names are
// accepted too), or nullptr.
const KeyRecord* FindKeyByName(std::string_view name);
// The key that types this printable character; `shifted` tells whether Shift is needed.
// nullptr for characters no key types.
const KeyRecord* FindKeyByChar(char character, bool* shifted);
// The code of a key with the modifiers in `shiftBits` (Alt before Ctrl before Shift);
// 0 when the BIOS has none.
KeyCode KeyCodeWith(const KeyRecord& key, uint8_t shiftBits);

// Reads a key description such as "a", "A", "F2", "Shift+Tab", "Alt+F", "Ctrl++": the code
// and the modifier bits it implies (an upper-case letter implies left Shift). False when
// the name is unknown or the combination has no code.
bool ParseKeyName(std::string_view text, KeyCode* code, uint8_t* shiftBits);
// The shift-state bit of a modifier name (Shift, RShift, Ctrl, Alt, ScrollLock), or 0.
uint8_t ModifierBit(std::string_view name);
