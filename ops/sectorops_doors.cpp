// Doors and lifts made from a Sector, fields spread over a row of Sectors, and the first free
// tag. Everything is checked before the first change, so a refusal changes nothing.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frame/fatal.h"
#include "gamedef/engine.h"
#include "level/level.h"
#include "level/store.h"
#include "map/settings.h"
#include "ops/sectorops.h"
#include "ui/dialogs.h"
#include "ui/settings.h"

namespace {

// These two and the Sector type of lift below go into a LineDef's type field, which decides what
// using or crossing the line does in play.
constexpr int16_t kDoorType = 1;              // open, wait, close; used from either side
constexpr int16_t kLiftType = 62;             // lower, wait, raise; repeatable by a switch
constexpr int16_t kLiftFromBelowType = 88;    // lower, wait, raise; walked over
constexpr int16_t kTwoSided = 4;
constexpr int16_t kImpassable = 1;
// 17 is 16 + 1, so it includes kImpassable. The flag values here replace a LineDef's whole flags
// field instead of being added to it, so other bits set earlier are lost.
constexpr int16_t kTrackFlags = 17;           // impassable, lower texture unpegged
constexpr int16_t kLiftHeadroom = 56;         // the player's height
constexpr const char* kLiftSideTexture = "SHAWN2";

// True for a field holding exactly "-", the name that stands for no texture. A field of zeros is
// not counted as missing.
bool IsMissing(const char (&field)[8]) { return strncmp(field, "-", sizeof field) == 0 && field[1] == '\0'; }

// Clears the field first, so a short name leaves nothing of the old one behind it. A name of eight
// characters fills the field with no terminating zero, and a longer one is cut to eight, so the
// field must not be read as an ordinary C string.
void PutName(char (&field)[8], const char* name) {
  memset(field, 0, sizeof field);
  memcpy(field, name, strnlen(name, sizeof field));
}

// Copies all eight bytes, so it does not depend on a terminating zero.
void CopyName(char (&to)[8], const char (&from)[8]) { memcpy(to, from, sizeof to); }

// The LineDefs around one Sector, in number order: two-sided with the Sector on the second
// side (towards) or on the first side (away), and one-sided facing it (tracks).
struct SectorEdges {
  // A LineDef with the Sector on both sides is listed in towards and in away, so adding the two
  // sizes counts it twice.
  std::vector<int16_t> towards, away, tracks;
  std::vector<int16_t> neighbours;  // the Sectors on the other side, each once
};

SectorEdges EdgesOf(int16_t sector) {
  SectorEdges edges;
  // Passes over the Sector itself and numbers that point nowhere, so the neighbours can be used as
  // indices without a further check.
  auto addNeighbour = [&](int16_t other) {
    if (other == sector || !ValidSector(other)) return;
    for (int16_t known : edges.neighbours) {
      if (known == other) return;
    }
    edges.neighbours.push_back(other);
  };
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    const bool first = ValidSideDef(line.firstSideDef), second = ValidSideDef(line.secondSideDef);
    const int16_t right = SectorOfSide(line.firstSideDef), left = SectorOfSide(line.secondSideDef);
    if (first && second) {
      if (left == sector) edges.towards.push_back(i);
      if (right == sector) edges.away.push_back(i);
      if (left == sector) addNeighbour(right);
      // A LineDef that has a second side but no first one enters none of the lists.
      if (right == sector) addNeighbour(left);
    } else if (first && right == sector) {
      edges.tracks.push_back(i);
    }
  }
  return edges;
}

// Turns LineDef i round: its ends exchanged and its sides exchanged, so that every SideDef
// stays on its side of the map.
void Reverse(int16_t i) {
  LineDef line = levelData.lineDefArray[i];
  std::swap(line.startVertex, line.endVertex);
  std::swap(line.firstSideDef, line.secondSideDef);
  SetLineDef(levelData, i, line);
  MarkMapChanged(levelData);
}

// The LineDefs with the Sector on their second side: the "away" ones turned round first.
std::vector<int16_t> TurnTowards(SectorEdges& edges) {
  // Afterwards the callers can take the first side as the outer one and the second side as the
  // Sector's own for the whole list. It changes the level, so it must come after every check that
  // can still refuse.
  std::vector<int16_t> all = edges.towards;
  for (int16_t i : edges.away) {
    // A LineDef with the Sector on both sides is in both lists and needs no turning.
    if (SectorOfSide(levelData.lineDefArray[i].secondSideDef) != SectorOfSide(levelData.lineDefArray[i].firstSideDef)) {
      Reverse(i);
    }
    all.push_back(i);
  }
  return all;
}

void Refuse(const char* line1, const char* line2) {
  ErrorBeep();
  ShowNotice(-1, -1, line1, line2);
}

void SetLineFields(int16_t i, int16_t type, int16_t flags, int16_t tag) {
  LineDef line = levelData.lineDefArray[i];
  line.type = type;
  line.flags = RewriteLineDefFlags(line.flags, flags);  // the bits the definition does not know stay
  line.tag = tag;
  SetLineDef(levelData, i, line);
}

// A one-sided LineDef's SideDef: the normal texture, then upper and lower cleared.
void DressTrack(int16_t i, int16_t flags, const std::string& normal, bool onlyWhenMissing) {
  LineDef line = levelData.lineDefArray[i];
  line.flags = RewriteLineDefFlags(line.flags, flags);
  SetLineDef(levelData, i, line);
  SideDef side = levelData.sideDefArray[line.firstSideDef];
  if (!onlyWhenMissing || IsMissing(side.normalTexture)) PutName(side.normalTexture, normal.c_str());
  PutName(side.upperTexture, "-");
  PutName(side.lowerTexture, "-");
  SetSideDef(levelData, line.firstSideDef, side);
}

}  // namespace

bool BuildDoor(int16_t sector) {
  if (!ValidSector(sector)) {
    ErrorBeep();
    return false;
  }
  SectorEdges edges = EdgesOf(sector);
  const size_t sides = edges.towards.size() + edges.away.size();
  if (sides <= 1) {
    Refuse("The door must be connected to two other Sectors.", nullptr);
    return false;
  }
  if (sides > 2 && !uiSettings.expert &&
      !AskConfirm(-1, -1, "The door will have more than two sides.", "Do you still want to create it?")) {
    return false;
  }
  for (int16_t i : TurnTowards(edges)) {
    SetLineFields(i, kDoorType, kTwoSided, levelData.lineDefArray[i].tag);
    const LineDef& line = levelData.lineDefArray[i];
    SideDef outer = levelData.sideDefArray[line.firstSideDef];
    if (!IsMissing(outer.normalTexture)) {
      if (IsMissing(outer.upperTexture)) CopyName(outer.upperTexture, outer.normalTexture);
      PutName(outer.normalTexture, "-");
    }
    if (IsMissing(outer.upperTexture)) PutName(outer.upperTexture, mapSettings.doortexture.c_str());
    SetSideDef(levelData, line.firstSideDef, outer);
    SideDef inner = levelData.sideDefArray[line.secondSideDef];
    PutName(inner.normalTexture, "-");
    SetSideDef(levelData, line.secondSideDef, inner);
  }
  for (int16_t i : edges.tracks) DressTrack(i, kTrackFlags, mapSettings.doortrack, false);
  Sector door = levelData.sectorArray[sector];
  door.ceilingHeight = door.floorHeight;
  SetSector(levelData, sector, door);
  MarkLevelChanged(levelData);
  return true;
}

bool BuildLift(int16_t sector) {
  if (!ValidSector(sector)) {
    ErrorBeep();
    return false;
  }
  SectorEdges edges = EdgesOf(sector);
  if (edges.neighbours.empty()) {
    Refuse("The lift must be connected to at least one other Sector.", nullptr);
    return false;
  }
  const int16_t tag = LowestUnusedTag();
  if (tag < 0) {
    Refuse("Every tag number is in use", "The lift needs a tag of its own");
    return false;
  }
  int32_t lowest = 32767, highest = -32767;
  for (int16_t n : edges.neighbours) {
    lowest = std::min<int32_t>(lowest, levelData.sectorArray[n].floorHeight);
    highest = std::max<int32_t>(highest, levelData.sectorArray[n].floorHeight);
  }
  if (highest + kLiftHeadroom > 32767) {
    Refuse("The lift's ceiling would be too high", "(above 32767)");
    return false;
  }
  Sector lift = levelData.sectorArray[sector];
  if (lift.floorHeight < highest) lift.floorHeight = static_cast<int16_t>(highest);
  if (lift.ceilingHeight < highest + kLiftHeadroom) lift.ceilingHeight = static_cast<int16_t>(highest + kLiftHeadroom);
  lift.tag = tag;
  SetSector(levelData, sector, lift);

  for (int16_t i : TurnTowards(edges)) {
    SetLineFields(i, kLiftType, kTwoSided, tag);
    const LineDef& line = levelData.lineDefArray[i];
    const int16_t other = SectorOfSide(line.firstSideDef);
    SideDef outer = levelData.sideDefArray[line.firstSideDef];
    if (!IsMissing(outer.normalTexture)) {
      if (IsMissing(outer.lowerTexture)) CopyName(outer.lowerTexture, outer.normalTexture);
      PutName(outer.normalTexture, "-");
    }
    if (IsMissing(outer.lowerTexture)) PutName(outer.lowerTexture, kLiftSideTexture);
    SetSideDef(levelData, line.firstSideDef, outer);
    SideDef inner = levelData.sideDefArray[line.secondSideDef];
    PutName(inner.normalTexture, "-");
    // A side facing a Sector whose number points nowhere has no floor or ceiling to compare.
    if (ValidSector(other)) {
      const Sector& beyond = levelData.sectorArray[other];
      if (beyond.floorHeight > lowest) {
        if (IsMissing(inner.lowerTexture)) PutName(inner.lowerTexture, kLiftSideTexture);
      } else {
        PutName(inner.lowerTexture, "-");
      }
      if (lift.ceilingHeight > beyond.ceilingHeight && IsMissing(inner.upperTexture)) {
        PutName(inner.upperTexture, mapSettings.uppertexture.c_str());
      }
    }
    SetSideDef(levelData, line.secondSideDef, inner);
    if (ValidSector(other) && lift.floorHeight <= levelData.sectorArray[other].floorHeight) {
      SetLineFields(i, kLiftFromBelowType, kTwoSided, tag);
      Reverse(i);
    }
  }
  for (int16_t i : edges.tracks) DressTrack(i, kImpassable, mapSettings.walltexture, true);
  MarkLevelChanged(levelData);
  return true;
}

// Values follow the order of the list, not Sector numbers. A Sector listed twice ends with the
// value of its later place.
bool SpreadSectorField(const MarkList& sectors, SectorField field) {
  if (sectors.size() < 2) return false;
  for (int16_t n : sectors) {
    if (!ValidSector(n)) {
      ErrorBeep();
      return false;
    }
  }
  // Returns a reference, so the same helper reads the field and writes it.
  auto fieldOf = [field](Sector& sector) -> int16_t& {
    switch (field) {
      case SectorField::kFloorHeight: return sector.floorHeight;
      case SectorField::kCeilingHeight: return sector.ceilingHeight;
      case SectorField::kLightLevel: break;
    }
    return sector.lightLevel;
  };
  // Both ends are read before the first write, so the loop cannot alter its own starting values.
  const int32_t first = fieldOf(levelData.sectorArray[sectors.front()]);
  const int32_t last = fieldOf(levelData.sectorArray[sectors.back()]);
  const int32_t steps = static_cast<int32_t>(sectors.size()) - 1;
  for (int32_t i = 0; i <= steps; ++i) {
    Sector sector = levelData.sectorArray[sectors[i]];
    // Multiplies before dividing, so the last step lands exactly on the end value. From 0 to 100
    // over four Sectors gives 0, 33, 66, 100; from 100 to 0 it gives 100, 67, 34, 0, as the
    // division rounds towards zero.
    fieldOf(sector) = static_cast<int16_t>(first + (last - first) * i / steps);
    SetSector(levelData, sectors[i], sector);
  }
  MarkLevelChanged(levelData);
  return true;
}

int16_t LowestUnusedTag() {
  // One entry for every value from 0 to 32767, so a positive tag is always a valid index. Zero and
  // negative tags are passed over.
  std::vector<bool> used(32768, false);
  for (const LineDef& line : levelData.lineDefArray) {
    if (line.tag > 0) used[line.tag] = true;
  }
  for (const Sector& sector : levelData.sectorArray) {
    if (sector.tag > 0) used[sector.tag] = true;
  }
  // The counter is wider than a tag because it must reach 32768 to end the loop.
  for (int32_t tag = 1; tag < 32768; ++tag) {
    if (!used[tag]) return static_cast<int16_t>(tag);
  }
  return -1;
}
