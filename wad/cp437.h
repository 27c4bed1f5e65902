// The characters of the PC's code page 437, the character set of the DOS screen that the
// hex dump was made for, as UTF-8 for today's terminals.
#pragma once

#include <cstdint>

// The UTF-8 text of the code page 437 character of a byte from 128 to 255.
const char* Cp437Utf8(uint8_t byte);
