// Thing types: the sorted index over the game definition's things, and the names, colours
// and sizes looked up through it; angle names and thing flag texts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "frame/settings.h"
#include "gamedef/gamedef.h"
#include "gamedef/types.h"

namespace {

constexpr int16_t kWhite = 15;
constexpr int16_t kDefaultRadius = 16;  // map units, for types the definition does not know

struct ThingTypeEntry {
  int16_t type;
  const ThingDef* thing;  // into gameDef, which stays unchanged once read
};

struct ThingTypeIndex {
  std::vector<ThingTypeEntry> entries;  // ascending by type
};
ThingTypeIndex thingIndex;

const ThingDef* FindThing(int16_t type) {
  int low = 0;
  int high = static_cast<int>(thingIndex.entries.size()) - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    int16_t found = thingIndex.entries[middle].type;
    if (found > type) {
      high = middle - 1;
    } else if (found < type) {
      low = middle + 1;
    } else {
      return thingIndex.entries[middle].thing;
    }
  }
  return nullptr;
}

}  // namespace

void BuildThingTypeIndex() {
  size_t count = 0;
  for (const ThingCategory& category : gameDef.thingCategories) count += category.things.size();
  std::vector<ThingTypeEntry> entries;
  try {
    entries.reserve(count);
  } catch (const std::bad_alloc&) {
    fprintf(stderr, "Failed assertion Thing_type_array at line %d of `things2'.\n", __LINE__);
    abort();
  }
  for (const ThingCategory& category : gameDef.thingCategories) {
    for (const ThingDef& thing : category.things) entries.push_back({thing.type, &thing});
  }
  std::sort(entries.begin(), entries.end(),
            [](const ThingTypeEntry& a, const ThingTypeEntry& b) { return a.type < b.type; });
  thingIndex.entries = std::move(entries);
}

void ResetThingTypeIndex() { thingIndex = ThingTypeIndex(); }

int16_t ThingColourOf(int16_t type) {
  const ThingDef* thing = FindThing(type);
  if (thing == nullptr) return kWhite;
  return settings.color2 ? thing->altColour : thing->colour;
}

const char* ThingNameOf(int16_t type) {
  const ThingDef* thing = FindThing(type);
  return thing != nullptr ? thing->name.c_str() : "Unknown thing type";
}

int16_t ThingRadiusOf(int16_t type) {
  const ThingDef* thing = FindThing(type);
  return thing != nullptr ? thing->radius : kDefaultRadius;
}

const char* AngleNameOf(int16_t angle) {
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
  static char text[40];
  text[0] = '\0';
  for (int bit = 0; bit < 5; ++bit) {
    if (flags & (1 << bit)) strcat(text, kWords[bit]);
  }
  return text;
}
