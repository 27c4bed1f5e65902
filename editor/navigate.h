// Moving the view to an object, and the search for the next Thing of a type.
#pragma once

#include <cstdint>

// What the Thing search remembers for the whole run, also across visits to the editor.
struct ThingSearch {
  int16_t findType = -1;  // the type searched for; -1 until one was chosen
  int16_t lastFound = 0;  // the Thing found last
  bool anyFound = false;  // lastFound names a Thing a search went to (not only the start value)
};

// The program-wide Thing search (tests reset it by assigning ThingSearch{}).
extern ThingSearch thingSearch;

// Centres the view and the pointer on object n of the kind, zooming in up to scale 4 until
// the pointer lookup finds it (for Sectors, moving next to a bordering LineDef when its mean
// point lies outside). A number at or past the count does nothing.
void JumpToObject(int16_t type, int16_t n);

// For the editor's entry on a level: the type and the position are kept, but the Thing found
// last was shown in another level, so a search here examines it too.
void ThingSearchOnNewLevel();

// Asks the user for a Thing type; returns it, or -1 when cancelled.
using ThingTypePrompt = int16_t (*)();
// The plain prompt: a type number typed in a centred number box (0..32767).
int16_t AskThingTypeNumber();

// Asks for a Thing type with `ask` (unless `repeat` and a type was chosen before) and jumps
// to the next Thing of that type after the one found last, wrapping once round; nothing
// happens when there is none.
void FindThing(bool repeat, ThingTypePrompt ask = AskThingTypeNumber);
