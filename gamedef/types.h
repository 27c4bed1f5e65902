// Names, colours, sizes and texts for the numbers stored in level objects.
#pragma once

#include <cstdint>

// Build the sorted indexes once the game definition is read; until then every lookup finds
// nothing.
void BuildLineDefTypeIndex();
void BuildThingTypeIndex();
void BuildSectorTypeIndex();
// Empty the indexes again (for tests, and before the game definition they refer to goes).
void ResetLineDefTypeIndex();
void ResetThingTypeIndex();
void ResetSectorTypeIndex();

// The thing's program colour (the alternate set with `color2`); WHITE when unknown.
int16_t ThingColourOf(int16_t type);
// The thing's name, or "Unknown thing type".
const char* ThingNameOf(int16_t type);
// The thing's radius in map units, or 16.
int16_t ThingRadiusOf(int16_t type);
// "East", "NorthEast" .. "SouthEast" for the eight compass angles, else "<ILLEGAL ANGLE>".
const char* AngleNameOf(int16_t angle);
// Skill and flag words, each followed by a blank ("Easy Medium Hard Deaf Multi "), in a
// shared buffer that the next call overwrites. A later engine's definition adds its own
// flags' words and the unknown bits ("0x0100 ").
const char* ThingFlagsTextOf(int16_t flags);
// "Thing" .. "Blockmap", or "< Bug! >".
const char* ObjectTypeNameOf(int16_t objectType);
// The plural name of an edit mode, or "< Bug! >".
const char* EditModeNameOf(int16_t objectType);
// The type's short text; for a later engine's definition, the code of a generalized type;
// otherwise "Unknown LineDef". Generalized names share a buffer that the next call overwrites.
const char* LineDefTypeNameOf(int16_t type);
// Two letters or a dash per flag, cut to 13 characters and '|' when longer; under a
// definition that names a later engine's LineDef flags, their codes (or dashes) first, the
// highest bit first, and cut to 17. In a shared buffer that the next call overwrites.
const char* LineDefFlagsTextOf(int16_t flags);
// What the highest of flag bits 8..0 that is set means, or "UNKNOWN".
const char* LineDefFlagDescriptionOf(int16_t flags);
// The short text of the type's first definition in file order; for a later engine's
// definition, the effect's name and the words of the other bits (in a shared buffer);
// otherwise "DO NOT USE!".
const char* SectorTypeNameOf(int16_t type);

// Whether the game definition gives the number a meaning: one of its types, or (for a later
// engine's definition) a generalized LineDef type, or a Sector type whose effect bits are one
// of its types and whose other bits the family knows.
bool ThingTypeKnown(int16_t type);
bool LineDefTypeKnown(int16_t type);
bool SectorTypeKnown(int16_t type);

// Object kinds, as used by modes, selection, menus and messages: 16-bit codes, the edit
// modes among them being 1, 2, 4 and 8.
using ObjectType = int16_t;
inline constexpr ObjectType OBJ_THINGS = 1;
inline constexpr ObjectType OBJ_LINEDEFS = 2;
inline constexpr ObjectType OBJ_SIDEDEFS = 3;
inline constexpr ObjectType OBJ_VERTEXES = 4;
inline constexpr ObjectType OBJ_SEGS = 5;
inline constexpr ObjectType OBJ_SSECTORS = 6;
inline constexpr ObjectType OBJ_NODES = 7;
inline constexpr ObjectType OBJ_SECTORS = 8;
inline constexpr ObjectType OBJ_REJECT = 9;
inline constexpr ObjectType OBJ_BLOCKMAP = 10;

// What the screens and messages call one kind of object.
struct ObjectKind {
  ObjectType type;
  const char* name;      // one object: "Vertex"
  const char* plural;    // several: "Vertices"
  const char* modeName;  // the title of the edit mode that shows the kind, nullptr for none
  const char* counted[2];  // after a number in undo steps, one and several: "1 vertex"
};
// The kind's row; a type outside OBJ_THINGS..OBJ_BLOCKMAP gets a row of "< Bug! >".
const ObjectKind& ObjectKindOf(int16_t objectType);
