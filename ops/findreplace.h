// Finding the objects that carry a texture, a flat, a type, a tag or a light level, in the
// whole level or among marked objects, and replacing that value in every one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "map/selection.h"

// What is looked for.
enum class FindKind : uint8_t {
  kWallTexture,  // a SideDef's upper, lower or middle texture; matches LineDefs
  kFlat,         // a Sector's floor or ceiling; matches Sectors
  kThingType,
  kLineDefType,
  kSectorType,
  kTag,          // matches LineDefs and Sectors
  kLightLevel,   // matches Sectors
};
inline constexpr int kFindKinds = 7;

// The kind's name in the find dialog ("Wall texture", "Light level").
const char* FindKindName(FindKind kind);
// Whether the kind looks for a name (a texture or a flat) rather than a number.
bool FindsName(FindKind kind);

struct FindQuery {
  FindKind kind = FindKind::kWallTexture;
  std::string name;   // the texture or flat (compared without regard to case)
  int16_t value = 0;  // the type, tag or light level
  // Where to look: the whole level, or the objects `scope` of edit mode `scopeMode` (the
  // LineDefs round marked Sectors, the Sectors within marked LineDefs and the LineDefs
  // between marked vertices count as marked too).
  bool inScope = false;
  int16_t scopeMode = 0;
  MarkList scope;
};

// The objects found, each list in ascending order with the highest number at its front, and
// how many fields of them hold the value.
struct FindMatches {
  MarkList things;
  MarkList lineDefs;
  MarkList sectors;
  size_t fields = 0;
  size_t Objects() const { return things.size() + lineDefs.size() + sectors.size(); }
};

FindMatches FindObjects(const FindQuery& query);

// Writes `name` (for a texture or a flat, at most 8 characters) or `value` into every field
// that FindObjects finds, through the store's writers, and marks the level changed when it
// changed anything. Returns the matches as they were before.
FindMatches ReplaceInObjects(const FindQuery& query, const std::string& name, int16_t value);
