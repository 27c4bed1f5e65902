// The BIOS keyboard codes of every key VORN knows: the named codes that programs test, and
// one table by name and modifier shared by the backends and by the input script reader.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

// ---- Named key codes ---------------------------------------------------------------------
// Whole BIOS codes: scan code in the high byte, character in the low byte. Keys with a
// character are recognised by that low byte (CHAR_*), every other key by its high byte
// (code & 0xff00 against KEY_*).

// The low byte of a code: its character, 0 for keys without one.
inline constexpr int CharOf(KeyCode code) { return code & 0xff; }
// The high byte of a code, kept in place: its scan code.
inline constexpr KeyCode ScanOf(KeyCode code) { return static_cast<KeyCode>(code & 0xff00); }

// Characters of the keys that have one.
inline constexpr int CHAR_BACKSPACE = 8;
inline constexpr int CHAR_TAB = 9;
inline constexpr int CHAR_ENTER = 13;
inline constexpr int CHAR_ESC = 27;
inline constexpr int CHAR_SPACE = 32;

// The full codes of those keys, as the BIOS gives them without modifiers.
inline constexpr KeyCode KEY_BACKSPACE = 0x0e08;
inline constexpr KeyCode KEY_TAB = 0x0f09;
inline constexpr KeyCode KEY_ENTER = 0x1c0d;
inline constexpr KeyCode KEY_ESC = 0x011b;
inline constexpr KeyCode KEY_SPACE = 0x3920;

// Keys without a character, tested by scan code.
inline constexpr KeyCode KEY_SHIFT_TAB = 0x0f00;
inline constexpr KeyCode KEY_UP = 0x4800;
inline constexpr KeyCode KEY_DOWN = 0x5000;
inline constexpr KeyCode KEY_LEFT = 0x4b00;
inline constexpr KeyCode KEY_RIGHT = 0x4d00;
inline constexpr KeyCode KEY_HOME = 0x4700;
inline constexpr KeyCode KEY_END = 0x4f00;
inline constexpr KeyCode KEY_PGUP = 0x4900;
inline constexpr KeyCode KEY_PGDN = 0x5100;
// The keypad's plus and minus, which the mouse wheel's zoom also sends.
inline constexpr KeyCode KEY_PAD_PLUS = 0x4e2b;
inline constexpr KeyCode KEY_PAD_MINUS = 0x4a2d;
inline constexpr KeyCode KEY_INS = 0x5200;
inline constexpr KeyCode KEY_DEL = 0x5300;
inline constexpr KeyCode KEY_F1 = 0x3b00;
inline constexpr KeyCode KEY_F2 = 0x3c00;
inline constexpr KeyCode KEY_F3 = 0x3d00;
inline constexpr KeyCode KEY_F4 = 0x3e00;
inline constexpr KeyCode KEY_F5 = 0x3f00;
inline constexpr KeyCode KEY_F6 = 0x4000;
inline constexpr KeyCode KEY_F7 = 0x4100;
inline constexpr KeyCode KEY_F8 = 0x4200;
inline constexpr KeyCode KEY_F9 = 0x4300;
inline constexpr KeyCode KEY_F10 = 0x4400;
inline constexpr KeyCode KEY_SHIFT_F6 = 0x5900;
inline constexpr KeyCode KEY_SHIFT_F7 = 0x5a00;

// Alt with a letter gives the letter key's scan code and no character.
inline constexpr KeyCode KEY_ALT_C = 0x2e00;
inline constexpr KeyCode KEY_ALT_E = 0x1200;
inline constexpr KeyCode KEY_ALT_F = 0x2100;
inline constexpr KeyCode KEY_ALT_H = 0x2300;
inline constexpr KeyCode KEY_ALT_I = 0x1700;
inline constexpr KeyCode KEY_ALT_M = 0x3200;
inline constexpr KeyCode KEY_ALT_O = 0x1800;
inline constexpr KeyCode KEY_ALT_S = 0x1f00;
inline constexpr KeyCode KEY_CTRL_Y = 0x1519;
inline constexpr KeyCode KEY_CTRL_Z = 0x2c1a;
inline constexpr KeyCode KEY_CTRL_C = 0x2e03;
inline constexpr KeyCode KEY_CTRL_F = 0x2106;
inline constexpr KeyCode KEY_CTRL_P = 0x1910;
inline constexpr KeyCode KEY_CTRL_V = 0x2f16;
inline constexpr KeyCode KEY_CTRL_X = 0x2d18;

// Shift-state bits (the BIOS shift-flag byte).
inline constexpr uint8_t kRightShiftBit = 0x01;
inline constexpr uint8_t kLeftShiftBit = 0x02;
inline constexpr uint8_t kCtrlBit = 0x04;
inline constexpr uint8_t kAltBit = 0x08;
inline constexpr uint8_t kScrollLockBit = 0x10;
// Either Shift key.
inline constexpr uint8_t kEitherShiftBits = kRightShiftBit | kLeftShiftBit;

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
