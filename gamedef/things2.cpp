// Thing types: the sorted index over the game definition's things, and the names, colours
// and sizes looked up through it; angle names and thing flag texts.
#include <cstring>
#include <string>

#include "gamedef/engine.h"
#include "gamedef/gamedef.h"
#include "gamedef/settings.h"
#include "gamedef/typeindex.h"
#include "gamedef/types.h"

namespace {

constexpr int16_t kWhite = 15;
constexpr int16_t kDefaultRadius = 16;  // map units, for types the definition does not know

using ThingTypeIndex = TypeIndex<ThingDef>;
// Entries point into the vectors of gameDef.thingCategories, so build this only after the last
// line that adds or removes a category, and rebuild it after any later change.
ThingTypeIndex thingIndex;

const ThingDef* FindThing(int16_t type) { return FindType(thingIndex, type); }

}  // namespace

void BuildThingTypeIndex() {
  BuildTypeIndex(thingIndex, gameDef.thingCategories, &ThingCategory::things, "Thing_type_array", "things2",
                 __LINE__);
}

void ResetThingTypeIndex() { thingIndex = ThingTypeIndex(); }

bool ThingTypeKnown(int16_t type) { return FindThing(type) != nullptr; }

int16_t ThingColourOf(int16_t type) {
  const ThingDef* thing = FindThing(type);
  if (thing == nullptr) return kWhite;
  // Any nonzero color2 picks the alternate set; an unknown type has returned white before this,
  // whatever the setting.
  return gameDefSettings.color2 ? thing->altColour : thing->colour;
}

const char* ThingNameOf(int16_t type) {
  const ThingDef* thing = FindThing(type);
  // A known name points into the definition's own string, so it lasts only as long as that
  // ThingDef stays unchanged.
  return thing != nullptr ? thing->name.c_str() : "Unknown thing type";
}

int16_t ThingRadiusOf(int16_t type) {
  const ThingDef* thing = FindThing(type);
  return thing != nullptr ? thing->radius : kDefaultRadius;
}

const char* AngleNameOf(int16_t angle) {
  // Only exact values match, with no wrapping: 360 and -45 both give the illegal text.
  switch (angle) {
    case 0: return "East";
    case 45: return "NorthEast";
    case 90: return "North";
    case 135: return "NorthWest";
    case 180: return "West";
    case 225: return "SouthWest";
    case 270: return "South";
    case 315: return "SouthEast";
    default: return "<ILLEGAL ANGLE>";
  }
}

const char* ThingFlagsTextOf(int16_t flags) {
  static const char* const kWords[] = {"Easy ", "Medium ", "Hard ", "Deaf ", "Multi "};
  static std::string text;
  text.clear();
  // Bit n selects kWords[n], so the bound must equal the number of words: flags 9 (1 + 8) gives
  // "Easy Deaf ". ReadFlagLine refuses masks for these five bits.
  for (int bit = 0; bit < 5; ++bit) {
    if (flags & (1 << bit)) text += kWords[bit];
  }
  text += ExtraThingFlagsText(flags);
  return text.c_str();
}
