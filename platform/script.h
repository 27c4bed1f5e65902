// Inside the platform layer: the input script of the headless backend, read into a queue
// of items (keys, modifiers, mouse moves and buttons, idle polls, shots, beep checks, and
// pauses of real time for what a child process of the program does meanwhile).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

enum class ScriptItemKind { Key, Hold, Release, Mouse, Press, Unpress, Wheel, Idle, Shot, ExpectBeep, Sleep };

struct ScriptItem {
  ScriptItemKind kind = ScriptItemKind::Idle;
  int line = 0;         // line number in the script, for messages
  KeyCode key = 0;      // Key: the BIOS code
  uint8_t bits = 0;     // Key: modifiers it implies; Hold/Release: the shift-state bit;
                        // Press/Unpress: the button bits
  int x = 0, y = 0;     // Mouse: the position asked for (clamped when applied)
  long count = 0;       // Idle: polls left; ExpectBeep: beeps expected; Wheel: steps, positive
                        // away from the user (up); Sleep: milliseconds
  std::string file;     // Shot: the PNG to write
};

// Reads a whole script. On a malformed line returns false with a message naming the line
// ("input script line 3: ...") in `error`.
bool ParseInputScript(const std::string& text, std::vector<ScriptItem>* items, std::string* error);
