// The dialogs that compose a generalized LineDef or Sector type field by field: a menu with
// one entry per field, its value in words and the type number in the title as it changes;
// choosing an entry lists the field's values, "Use this type" takes the number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedef/generalized.h"

// One entry of a composing dialog: a field as it stands for the value being composed.
struct ComposeChoice {
  std::string name;                // "Speed"
  std::vector<std::string> words;  // its values, in number order
  int current = 0;                 // the value's
};

// The entries for a generalized LineDef type (the fields that apply to it); empty when it
// is not generalized.
std::vector<ComposeChoice> LineDefComposeChoices(int16_t type);
// The type with entry `choice` of LineDefComposeChoices(type) set to `value`.
int16_t ChooseLineDefField(int16_t type, size_t choice, int value);
// The first type of the category that a dialog starts from: every field 0 but the delays
// of doors (4 s) and lifts (3 s), the most common.
int16_t DefaultGeneralizedLineDef(const GeneralizedCategory& category);
// The type moved to another category, its trigger and speed (the bits all share) kept.
int16_t MoveToCategory(int16_t type, const GeneralizedCategory& category);

// The entries for a Sector type under `bits` (Boom or MBF21).
std::vector<ComposeChoice> SectorComposeChoices(int16_t type, SectorBits bits);
// The type with entry `choice` set to `value`; bits no entry covers stay as they were.
int16_t ChooseSectorField(int16_t type, SectorBits bits, size_t choice, int value);

// The dialogs. `current` is the type the objects have: when it is generalized the dialog
// starts from its fields, otherwise it first asks for a category (LineDefs) or starts from
// it as it is (Sectors, whose other bits it keeps). Each returns the type composed, or -1
// when cancelled (Esc).
int16_t ComposeGeneralizedLineDef(int16_t x, int16_t y, int16_t current);
int16_t ComposeGeneralizedSector(int16_t x, int16_t y, int16_t current, SectorBits bits);
