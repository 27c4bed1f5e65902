// Names, colours, sizes and texts for the numbers stored in level objects.
#pragma once

#include <cstdint>

// Build the sorted indexes once the game definition is read.
void BuildLineDefTypeIndex();
void BuildThingTypeIndex();
// Empty the indexes again (for tests, and before the game definition they refer to goes).
void ResetLineDefTypeIndex();
void ResetThingTypeIndex();

int16_t ThingColourOf(int16_t type);
const char* ThingNameOf(int16_t type);
int16_t ThingRadiusOf(int16_t type);
const char* AngleNameOf(int16_t angle);
// The flag texts live in a shared buffer that the next call overwrites.
const char* ThingFlagsTextOf(int16_t flags);
const char* ObjectTypeNameOf(int16_t objectType);
const char* EditModeNameOf(int16_t objectType);
const char* LineDefTypeNameOf(int16_t type);
const char* LineDefFlagsTextOf(int16_t flags);
const char* LineDefFlagDescriptionOf(int16_t flags);
const char* SectorTypeNameOf(int16_t type);

// Object kinds, as used by modes, selection, menus and messages.
enum ObjectType : int16_t {
  OBJ_THINGS = 1,
  OBJ_LINEDEFS = 2,
  OBJ_SIDEDEFS = 3,
  OBJ_VERTEXES = 4,
  OBJ_SEGS = 5,
  OBJ_SSECTORS = 6,
  OBJ_NODES = 7,
  OBJ_SECTORS = 8,
  OBJ_REJECT = 9,
  OBJ_BLOCKMAP = 10,
};
