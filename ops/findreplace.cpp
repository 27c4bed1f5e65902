// Find and replace over the level's records: which objects hold the value, inside the whole
// level or the marked objects, and the replacement written field by field.
#include "ops/findreplace.h"

#include <cstring>
#include <vector>

#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "map/lookup.h"

namespace {

// Finding and replacing share one pass, Walk: FindObjects gives it no replacement, while
// ReplaceInObjects gives it a new name or a new number, whichever the kind calls for. Walk goes
// through the records of levelData that the kind concerns in ascending order and skips those
// outside the scope worked out by AllowedOf. It changes a copy of each matching record and hands
// that to the store's writers. Matches are counted before the value is overwritten, so the result
// describes the level as it was before the replacement.
constexpr size_t kNameBytes = 8;

// Indexed by the value of FindKind, so the order here must follow the order of the enumerators.
const char* const kKindNames[kFindKinds] = {"Wall texture", "Flat",        "Thing type", "LineDef type",
                                            "Sector type",  "Tag",         "Light level"};

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// A field of 8 bytes holds the name, letters compared without regard to case.
bool Holds(const char (&field)[kNameBytes], const std::string& name) {
  // Without these checks an empty name would match fields that start with a zero byte, and an
  // overlong one would match on its first 8 characters.
  if (name.empty() || name.size() > kNameBytes) return false;
  for (size_t k = 0; k < kNameBytes; ++k) {
    const char want = k < name.size() ? Upper(name[k]) : '\0';
    if (Upper(field[k]) != want) return false;
    // Bytes after the first zero are not compared: STONE checks five letters and the zero, and
    // ignores the last two bytes. A name of 8 letters has no zero and runs the loop out.
    if (want == '\0') return true;
  }
  return true;
}

void Write(char (&field)[kNameBytes], const std::string& name) {
  // Clearing first keeps the tail of a longer old name from surviving behind a shorter new one. A
  // name of 8 characters fills the field and leaves no closing zero.
  memset(field, 0, kNameBytes);
  for (size_t k = 0; k < name.size() && k < kNameBytes; ++k) field[k] = Upper(name[k]);
}

// Which objects of a kind may match: all, or those the scope names.
struct Allowed {
  bool all = true;
  std::vector<bool> flags;
  // A negative number turns into a huge size_t and fails the bounds test.
  bool operator()(int16_t n) const { return all || (size_t(n) < flags.size() && flags[size_t(n)]); }
};

Allowed AllowedOf(const FindQuery& query, int16_t mode, int16_t count) {
  Allowed allowed;
  if (!query.inScope) return allowed;
  // From here on an empty scope allows nothing, rather than the whole level.
  allowed.all = false;
  allowed.flags.assign(size_t(count), false);
  // Marks made in another mode are first turned into objects of the mode asked for, so a tag query
  // can use one scope for both Sectors and LineDefs.
  MarkList objects = query.scopeMode == mode ? query.scope : ConvertSelection(query.scopeMode, mode, query.scope);
  for (int16_t n : objects) {
    if (n >= 0 && n < count) allowed.flags[size_t(n)] = true;
  }
  return allowed;
}

void Add(MarkList& list, int16_t n) {
  // Comparing with the front is enough because Walk adds in ascending order: when both sides of
  // LineDef 4 match, the second 4 meets the first at the front.
  if (list.empty() || list.front() != n) list.push_front(n);
}

// The number field of a Sector, a LineDef or a Thing that the query looks at.
int16_t& SectorField(Sector& sector, FindKind kind) {
  // Any kind other than the two tested yields the light level, so Walk has to handle flats before
  // calling this.
  return kind == FindKind::kSectorType ? sector.type : kind == FindKind::kTag ? sector.tag : sector.lightLevel;
}
int16_t& LineDefField(LineDef& line, FindKind kind) { return kind == FindKind::kTag ? line.tag : line.type; }

// How many name fields of the SideDef hold the name; with `replacement`, they get it.
size_t SideDefFields(SideDef& side, const std::string& name, const std::string* replacement) {
  size_t count = 0;
  // Pointers to the arrays let Write change the SideDef itself; a texture used both above and
  // below counts as two fields.
  for (char(*field)[kNameBytes] : {&side.upperTexture, &side.lowerTexture, &side.normalTexture}) {
    if (!Holds(*field, name)) continue;
    ++count;
    if (replacement != nullptr) Write(*field, *replacement);
  }
  return count;
}
size_t FlatFields(Sector& sector, const std::string& name, const std::string* replacement) {
  size_t count = 0;
  for (char(*field)[kNameBytes] : {&sector.floorTexture, &sector.ceilingTexture}) {
    if (!Holds(*field, name)) continue;
    ++count;
    if (replacement != nullptr) Write(*field, *replacement);
  }
  return count;
}

// Finds what the query matches; with `replacement`, each match gets the new name or value
// as it is found and is written back through the store.
FindMatches Walk(const FindQuery& query, const std::string* name, const int16_t* value) {
  FindMatches found;
  const FindKind kind = query.kind;
  if (kind == FindKind::kWallTexture) {
    const Allowed allowed = AllowedOf(query, OBJ_LINEDEFS, levelData.lineDefCount());
    std::vector<bool> seen(size_t(levelData.sideDefCount()), false);
    for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
      if (!allowed(i)) continue;
      const LineDef& line = levelData.lineDefArray[size_t(i)];
      for (int16_t s : {line.firstSideDef, line.secondSideDef}) {
        // A SideDef shared by two LineDefs counts once.
        if (!ValidSideDef(s) || seen[size_t(s)]) continue;
        // Set before the comparison, so a shared SideDef is credited to the lowest-numbered
        // allowed LineDef that uses it.
        seen[size_t(s)] = true;
        SideDef side = levelData.sideDefArray[size_t(s)];
        const size_t fields = SideDefFields(side, query.name, name);
        if (fields == 0) continue;
        found.fields += fields;
        Add(found.lineDefs, i);
        if (name != nullptr) SetSideDef(levelData, s, side);
      }
    }
  }
  // A tag query passes through this block and the LineDef block below, filling both lists.
  if (kind == FindKind::kFlat || kind == FindKind::kSectorType || kind == FindKind::kTag ||
      kind == FindKind::kLightLevel) {
    const Allowed allowed = AllowedOf(query, OBJ_SECTORS, levelData.sectorCount());
    for (int16_t s = 0; s < levelData.sectorCount(); ++s) {
      if (!allowed(s)) continue;
      // The field reference taken below points into this copy, so the level changes only when
      // SetSector is called.
      Sector sector = levelData.sectorArray[size_t(s)];
      size_t fields = 0;
      if (kind == FindKind::kFlat) {
        fields = FlatFields(sector, query.name, name);
      } else if (int16_t& field = SectorField(sector, kind); field == query.value) {
        fields = 1;
        if (value != nullptr) field = *value;
      }
      if (fields == 0) continue;
      found.fields += fields;
      Add(found.sectors, s);
      if (name != nullptr || value != nullptr) SetSector(levelData, s, sector);
    }
  }
  if (kind == FindKind::kLineDefType || kind == FindKind::kTag) {
    const Allowed allowed = AllowedOf(query, OBJ_LINEDEFS, levelData.lineDefCount());
    for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
      if (!allowed(i)) continue;
      LineDef line = levelData.lineDefArray[size_t(i)];
      int16_t& field = LineDefField(line, kind);
      if (field != query.value) continue;
      ++found.fields;
      Add(found.lineDefs, i);
      if (value == nullptr) continue;
      field = *value;
      SetLineDef(levelData, i, line);
    }
  }
  if (kind == FindKind::kThingType) {
    const Allowed allowed = AllowedOf(query, OBJ_THINGS, levelData.thingCount());
    for (int16_t n = 0; n < levelData.thingCount(); ++n) {
      if (!allowed(n)) continue;
      Thing thing = levelData.thingArray[size_t(n)];
      if (thing.type != query.value) continue;
      ++found.fields;
      Add(found.things, n);
      if (value == nullptr) continue;
      thing.type = *value;
      SetThing(levelData, n, thing);
    }
  }
  return found;
}

}  // namespace

const char* FindKindName(FindKind kind) { return kKindNames[static_cast<int>(kind)]; }

bool FindsName(FindKind kind) { return kind == FindKind::kWallTexture || kind == FindKind::kFlat; }

FindMatches FindObjects(const FindQuery& query) { return Walk(query, nullptr, nullptr); }

FindMatches ReplaceInObjects(const FindQuery& query, const std::string& name, int16_t value) {
  // The replacement that does not suit the kind stays null, so Walk never writes a number for a
  // texture or a name for a tag.
  const FindMatches replaced = FindsName(query.kind) ? Walk(query, &name, nullptr) : Walk(query, nullptr, &value);
  if (replaced.fields > 0) MarkLevelChanged(levelData);
  return replaced;
}
