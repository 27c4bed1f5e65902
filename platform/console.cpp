// BIOS key codes from the text console, for backends in text mode: characters, control
// characters and the usual terminal escape sequences of the cursor block and F1..F10.
#include <poll.h>

#include <string>

#include "platform/backend.h"
#include "platform/keys.h"

namespace {

// How long to wait for the rest of an escape sequence, in milliseconds.
constexpr int kSequenceWaitMs = 30;

struct TerminalSequence {
  const char* bytes;  // after the ESC
  const char* key;
};
const TerminalSequence kSequences[] = {
    {"[A", "Up"},    {"[B", "Down"},  {"[C", "Right"}, {"[D", "Left"},  {"[H", "Home"},
    {"[F", "End"},   {"OH", "Home"},  {"OF", "End"},   {"[1~", "Home"}, {"[4~", "End"},
    {"[2~", "Ins"},  {"[3~", "Del"},  {"[5~", "PgUp"}, {"[6~", "PgDn"}, {"OP", "F1"},
    {"OQ", "F2"},    {"OR", "F3"},    {"OS", "F4"},    {"[15~", "F5"},  {"[17~", "F6"},
    {"[18~", "F7"},  {"[19~", "F8"},  {"[20~", "F9"},  {"[21~", "F10"},
};

bool InputWithin(int milliseconds) {
  struct pollfd input = {0, POLLIN, 0};
  return poll(&input, 1, milliseconds) > 0;
}

KeyCode CodeOfChar(int c) {
  switch (c) {
    case '\r':
    case '\n': return KEY_ENTER;
    case 8:
    case 127: return KEY_BACKSPACE;
    case '\t': return KEY_TAB;
    case 27: return KEY_ESC;
    default: break;
  }
  if (c >= 1 && c <= 26) return FindKeyByName(std::string(1, char('a' + c - 1)))->ctrl;
  bool shifted = false;
  const KeyRecord* key = FindKeyByChar(char(c), &shifted);
  if (key == nullptr) return KeyCode(c & 0xff);
  return shifted ? key->shift : key->plain;
}

}  // namespace

bool ConsoleKeyWaiting() { return InputWithin(0); }

KeyCode ConsoleBiosKey() {
  for (;;) {
    int c = ConsoleReadKey();
    if (c < 0) return KEY_ESC;  // the end of the input reads as Esc, so no loop waits forever
    if (c != 27 || !InputWithin(kSequenceWaitMs)) return CodeOfChar(c);
    std::string sequence;
    while (sequence.size() < 5 && InputWithin(kSequenceWaitMs)) {
      int next = ConsoleReadKey();
      if (next < 0) break;
      sequence += char(next);
      for (const auto& known : kSequences) {
        if (sequence == known.bytes) return FindKeyByName(known.key)->plain;
      }
      if (sequence.size() > 1 && (next == '~' || (next >= 'A' && next <= 'Z'))) break;
    }
    // An unknown sequence is dropped.
  }
}
