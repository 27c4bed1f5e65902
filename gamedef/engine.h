// The engine family a game definition is for, and what it knows beyond DOOM: generalized
// types, flag bits, the engines' compatibility switch. Flag bits and type numbers that the
// definition does not know are kept as they are wherever a level changes.
#pragma once

#include <cstdint>
#include <string>

#include "gamedef/gamedef.h"
#include "gamedef/generalized.h"

enum class EngineFamily : uint8_t { Vanilla, Boom, Mbf, Mbf21 };

// The family named by the definition's [engine] section; Vanilla when it names none or one
// this program does not know.
EngineFamily GameFamily();
// "doom" for Vanilla, else the family's name as a definition writes it.
const char* GameFamilyName();

// The words of the switch that puts an engine into this game's compatibility level for a
// test ("-complevel", "9"); empty for a definition that names none.
const StringList& CompatibilityArguments();
// The engines the definition names for testing, the best suited first; may be empty.
const StringList& TestPorts();
// The node format and the BLOCKMAP layout the definition's engines take, the words of the
// saver's settings `nodeformat` and `blockmap`; empty when it names none (the original
// game's: vanilla and plain).
const std::string& DefinitionNodeFormat();
const std::string& DefinitionBlockmap();

// Whether the LineDef types 0x2F80..0x7FFF are generalized types.
bool GeneralizedLineDefsKnown();
// The bits of Sector types that the family gives meaning to.
SectorBits SectorBitsKnown();

// The LineDef and Thing flag bits the definition knows: DOOM's nine and five, and its own.
int16_t KnownLineDefFlags();
int16_t KnownThingFlags();
// `flags` with the bits of `known` taken from `wanted`; every other bit stays as it was.
int16_t ReplaceKnownFlags(int16_t flags, int16_t wanted, int16_t known);
// A LineDef's flags set to `wanted` by an operation, keeping the bits the definition does
// not know.
int16_t RewriteLineDefFlags(int16_t flags, int16_t wanted);

// The definition's own flag of that mask, or nullptr.
const FlagDef* LineDefFlagDefOf(int16_t mask);
const FlagDef* ThingFlagDefOf(int16_t mask);
// "flags 0x4000 (unknown)", for one bit no definition names.
std::string UnknownFlagText(int16_t mask);

// Words for the Thing flags beyond DOOM's that are set: the definition's codes, then the
// unknown bits as "0x0100"; each followed by a blank. Empty for Vanilla.
std::string ExtraThingFlagsText(int16_t flags);

// The name of a LineDef type for a definition of a later engine: its generalized code, or
// nullptr when the family gives the number no meaning beyond the definition's lists.
std::string GeneralizedLineDefName(int16_t type);
// The Sector type's name when the family splits it into bits (the definition's name of
// the effect bits followed by the suffix of the others); empty under Vanilla.
std::string GeneralizedSectorName(int16_t type);
// The definition's text for a Sector effect 0..31 ("effect 20 (unknown)" when it has none).
std::string SectorEffectName(int16_t effect);
