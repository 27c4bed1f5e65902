// The prompts for object numbers: one object of a kind, a reference to an object (perhaps
// none), and the two vertices of a new LineDef.
#pragma once

#include <cstdint>

// What AskObjectIndex and AskObjectLink answer when the user pressed Esc.
inline constexpr int16_t kObjectCancelled = -32767;

// A number box laid out as AskNumber's, for an object of the kind: a number from 0 to the
// highest of that kind, or kObjectCancelled on Esc. (x, y) negative: centred.
int16_t AskObjectIndex(int16_t x, int16_t y, int16_t objectType, int16_t proposed);

// A number box that warns about changing cross-references: an object number of the kind, -1
// for none (only when noneAllowed), or kObjectCancelled on Esc.
int16_t AskObjectLink(int16_t x, int16_t y, int16_t objectType, bool noneAllowed, int16_t proposed);

// Two vertex number fields, starting from *first and *second. True, with both written back,
// when the user confirmed two different existing vertices; false (both left as they were) on
// Esc.
bool AskVertexPair(int16_t x, int16_t y, const char* title, int16_t* first, int16_t* second);
