// Placeholder for the game definition until it lands.
#include "gamedef/gamedef.h"
#include "gamedef/types.h"

// Supplies an empty game definition and fixed answers, so that code using it can run without any
// definition data. Lists can still be appended to and the definition reset, but the index builders
// do nothing and the lookups ignore their argument.
GameDef gameDef;

void ResetGameDef() { gameDef = GameDef(); }
void AppendToList(StringList& list, const std::string& text) { list.push_back(text); }
void ReadGameDef(const std::string&) {}
// False means the end of the file, so a reading loop stops before its first line.
bool ReadGameDefLine(FILE*, std::string&, int) { return false; }
// -1 is the answer for an unknown colour, whatever the word.
int16_t ParseColourName(const std::string&) { return -1; }
void BuildLineDefTypeIndex() {}
void BuildThingTypeIndex() {}
int16_t ThingColourOf(int16_t) { return 15; }
const char* ThingNameOf(int16_t) { return "Unknown thing type"; }
int16_t ThingRadiusOf(int16_t) { return 16; }
const char* AngleNameOf(int16_t) { return "<ILLEGAL ANGLE>"; }
const char* ThingFlagsTextOf(int16_t) { return ""; }
const char* ObjectTypeNameOf(int16_t) { return "< Bug! >"; }
const char* EditModeNameOf(int16_t) { return "< Bug! >"; }
const char* LineDefTypeNameOf(int16_t) { return "Unknown LineDef"; }
const char* LineDefFlagsTextOf(int16_t) { return "---------"; }
const char* LineDefFlagDescriptionOf(int16_t) { return "UNKNOWN"; }
const char* SectorTypeNameOf(int16_t) { return "DO NOT USE!"; }
