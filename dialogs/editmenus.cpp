// The object edit menus: one numbered menu per edit mode, its entries built afresh from the
// reference object each time it opens, every change written into each listed object through
// the level store's writers.
#include "dialogs/editmenus.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/askobject.h"
#include "dialogs/typepickers.h"
#include "map/objects.h"
#include "frame/fatal.h"
#include "gamedef/engine.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "level/texturenames.h"
#include "ui/dialogs.h"
#include "ui/menus.h"
#include "ui/textures.h"

namespace {

// Runs the menus that edit the selected Things, Vertices, LineDefs or Sectors. EditSelectionMenu
// reduces the selection to a list of valid numbers and passes it to the menu of the edit mode,
// whose first element supplies the current values and proposals. The Change helpers then copy each
// record, let a lambda alter the copy and write it back with the store's setters. Afterwards the
// level is marked, with MarkMapChanged for vertices and cross-references and with MarkLevelChanged
// for the rest. The menus index the first element unchecked, so they must not be given an empty
// list.
constexpr int kEntryBytes = 60;  // a menu entry holds at most 59 characters
constexpr int kNameBytes = 8;    // texture and flat names in the records
const char* const kDecimalEntry = "(Enter a Decimal Value)";

// The objects being edited: the valid numbers of the selection, each once, newest first, so
// that the first is the reference object.
using ObjectList = std::vector<int16_t>;

ObjectList ValidObjects(const MarkList& selection, int16_t count) {
  ObjectList objects;
  // A negative count is raised to 0, since converting it to size_t would ask for a huge vector.
  std::vector<bool> seen(static_cast<size_t>(std::max<int16_t>(count, 0)), false);
  for (int16_t n : selection) {
    // The range test must come before seen[n]. Dropping repeats matters for the edits that depend
    // on the old value: an object listed twice would have a flag toggled back or be moved by twice
    // the step. With a count of 5, the selection 7, 2, 2, -1 leaves just 2.
    if (n < 0 || n >= count || seen[n]) continue;
    seen[n] = true;
    objects.push_back(n);
  }
  return objects;
}

// One menu entry, formatted into its 60 bytes.
std::string Entry(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Entry(const char* format, ...) {
  char text[kEntryBytes];
  va_list arguments;
  va_start(arguments, format);
  // Longer text is cut to 59 characters and still terminated, so a long type name loses its tail
  // instead of overrunning the buffer.
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

int16_t Menu(int16_t x, int16_t y, const std::string& title, const std::vector<std::string>& entries) {
  // These pointers borrow the characters of the caller's strings, so `entries` must stay unchanged
  // until the menu has returned.
  std::vector<const char*> texts;
  for (const std::string& entry : entries) texts.push_back(entry.c_str());
  return NumberedMenu(x, y, title.c_str(), std::span<const char* const>(texts));
}

int16_t At(int base, int offset) { return static_cast<int16_t>(base + offset); }

// A name of eight characters fills its field with no terminator, so the length is bounded by the
// field.
std::string NameOf(const char (&field)[kNameBytes]) { return std::string(field, strnlen(field, kNameBytes)); }

// The field is cleared first so that nothing of the old name survives: writing "-" over an
// eight-letter name leaves the dash and seven zeros. Names beyond eight characters are cut.
void PutName(char (&field)[kNameBytes], const std::string& name) {
  memset(field, 0, kNameBytes);
  memcpy(field, name.data(), std::min<size_t>(name.size(), kNameBytes));
}

// The argument is 32 bits wide so that a sum of two 16-bit values arrives whole and can be judged
// before it is narrowed.
bool Fits16(int32_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

// What a later engine's definition adds to the flag menus: its own flags, then each bit of
// the reference's flags that no definition names (choosing one clears it), before the
// number entry. Empty for DOOM's definitions.
struct ExtraFlag {
  int16_t mask;
  std::string text;
};
std::vector<ExtraFlag> ExtraFlagEntries(int16_t flags, const std::vector<FlagDef>& defined, int16_t known) {
  std::vector<ExtraFlag> entries;
  if (GameFamily() == EngineFamily::Vanilla) return entries;
  // Defined flags are listed whether or not the reference has them, while the loop below adds an
  // unnamed bit only when it is set there. The length of the list can therefore change from one
  // opening to the next.
  for (const FlagDef& flag : defined) entries.push_back({flag.mask, flag.text});
  for (int bit = 0; bit < 16; ++bit) {
    // For bit 15 the cast gives -32768, and flags & mask is then negative. The tests below compare
    // with 0 for inequality so that this bit is found too.
    const int16_t mask = static_cast<int16_t>(1 << bit);
    if ((flags & mask) != 0 && (known & mask) == 0) entries.push_back({mask, UnknownFlagText(mask)});
  }
  return entries;
}

// The bits a typed flag value replaces: those the number box can take (DOOM's under DOOM's
// definitions, all but the sign bit otherwise); the others stay as they were.
int16_t TypedFlagBits(int16_t doomBits) { return GameFamily() == EngineFamily::Vanilla ? doomBits : INT16_MAX; }

// The type entries name the type under a later engine's definition.
std::string TypeEntry(int16_t type, const char* name) {
  if (GameFamily() == EngineFamily::Vanilla) return Entry("Change Type             (Current: %d)", type);
  return Entry("Change Type             (Current: %d %s)", type, name);
}

// ---- Things --------------------------------------------------------------------------------

const int16_t kAngles[] = {90, 45, 0, 315, 270, 225, 180, 135};

template <typename Change>
void ChangeThings(const ObjectList& things, Change change) {
  for (int16_t n : things) {
    Thing thing = levelData.thingArray[n];
    change(thing);
    SetThing(levelData, n, thing);
  }
  MarkLevelChanged(levelData);
}

// Moves every Thing by the step that brings the reference Thing's coordinate to `value`;
// refused with a beep when a Thing would leave the 16-bit range.
void MoveThings(const ObjectList& things, int16_t Thing::*coordinate, int16_t value) {
  // The step is taken once, before any write, because the reference Thing is itself the first to
  // move. With the reference at 100 and a value of 164 the step is 64, and a Thing at -20 goes to
  // 44.
  const int32_t step = int32_t(value) - levelData.thingArray[things[0]].*coordinate;
  for (int16_t n : things) {
    // The whole list is tested before anything is written, so a refusal leaves every Thing where
    // it was. A Thing at 32760 with a step of 64 would reach 32824, above 32767, and stops the
    // move.
    if (!Fits16(levelData.thingArray[n].*coordinate + step)) {
      ErrorBeep();
      return;
    }
  }
  ChangeThings(things, [&](Thing& t) { t.*coordinate = static_cast<int16_t>(t.*coordinate + step); });
}

constexpr int16_t kSkillBits = 7;
// The three skill bits (7) plus the deaf bit (8) and the multi-player bit (16).
constexpr int16_t kDoomThingFlags = 31;
constexpr int kDifficultyEntries = 9;  // before the definition's own flags and the number entry

void ThingFlagsMenu(int16_t x, int16_t y, const ObjectList& things) {
  const int16_t reference = levelData.thingArray[things[0]].flags;
  std::vector<std::string> entries = {
      "12     Easy", "  3    Medium", "123    Easy and Medium", "   45  Hard", "12 45  Easy and Hard",
      "  345  Medium and Hard", "12345  Easy, Medium and Hard", "Toggle Deaf bit", "Toggle Multi-player bit"};
  // The same list builds the entries and later decodes the choice, so it is made once, before any
  // flag changes.
  const std::vector<ExtraFlag> extra = ExtraFlagEntries(reference, gameDef.engine.thingFlags, KnownThingFlags());
  for (const ExtraFlag& flag : extra) {
    entries.push_back(Entry(ThingFlagDefOf(flag.mask) != nullptr ? "Toggle %s" : "Clear %s", flag.text.c_str()));
  }
  entries.push_back(kDecimalEntry);
  const int16_t choice = Menu(At(x, 42), At(y, 54), "Choose the Difficulty Level(s)", entries);
  const int extraCount = static_cast<int>(extra.size());
  // The first seven entries are ordered so that the menu number is itself the value of the skill
  // bits: entry 5, Easy and Hard, is 1 + 4. Reordering the texts would set the wrong levels.
  if (choice >= 1 && choice <= 7) {
    // Only the skill bits change: deaf, multi-player and every later engine's bit stay.
    ChangeThings(things, [&](Thing& t) { t.flags = static_cast<int16_t>((t.flags & ~kSkillBits) | choice); });
  } else if (choice == 8 || choice == 9) {
    // The toggle works on each Thing's own bit, not the reference's: if one of two Things is deaf,
    // the two swap states.
    const int16_t bit = choice == 8 ? 8 : 16;
    ChangeThings(things, [&](Thing& t) { t.flags = static_cast<int16_t>(t.flags ^ bit); });
  } else if (choice > kDifficultyEntries && choice <= kDifficultyEntries + extraCount) {
    // The extra entries follow the nine fixed ones, so choice 10 is extra[0].
    const ExtraFlag& flag = extra[static_cast<size_t>(choice - kDifficultyEntries - 1)];
    // A bit with no definition is cleared rather than toggled, since toggling would set it on the
    // listed Things that lack it.
    const bool defined = ThingFlagDefOf(flag.mask) != nullptr;
    ChangeThings(things, [&](Thing& t) {
      t.flags = static_cast<int16_t>(defined ? t.flags ^ flag.mask : t.flags & ~flag.mask);
    });
  } else if (choice == kDifficultyEntries + extraCount + 1) {
    const int16_t bits = TypedFlagBits(kDoomThingFlags);
    // The proposal is masked with the same bits that limit the box, which keeps it from exceeding
    // the upper limit. A result below 1 counts as cancelled, so this entry cannot set all the bits
    // to 0.
    const int16_t flags = AskNumber(At(x, 84), At(y, 158), 1, bits, static_cast<int16_t>(reference & bits));
    if (flags >= 1) ChangeThings(things, [&](Thing& t) { t.flags = ReplaceKnownFlags(t.flags, flags, bits); });
  }
}

void EditThings(int16_t x, int16_t y, const ObjectList& things) {
  const Thing reference = levelData.thingArray[things[0]];
  const std::vector<std::string> entries = {
      Entry("Change Type          (Current: %s)", ThingNameOf(reference.type)),
      Entry("Change Angle         (Current: %s)", AngleNameOf(reference.angle)),
      Entry("Change Flags         (Current: %s)", ThingFlagsTextOf(reference.flags)),
      Entry("Change X position    (Current: %d)", reference.x),
      Entry("Change Y position    (Current: %d)", reference.y),
  };
  switch (Menu(x, y, Entry("Edit Thing #%d", things[0]), entries)) {
    case 1: {
      const int16_t type = PickThingType();
      // -1 means that no type was picked.
      if (type != -1) ChangeThings(things, [&](Thing& t) { t.type = type; });
      break;
    }
    case 2: {
      const int16_t choice = NumberedMenu(
          At(x, 42), At(y, 44), "Select Angle",
          {"North", "North East", "East", "South East", "South", "South West", "West", "North West"});
      // The menu counts from 1 and kAngles from 0, in the same order as the texts: choice 4, South
      // East, takes kAngles[3], which is 315. A result below 1 changes nothing.
      if (choice >= 1) ChangeThings(things, [&](Thing& t) { t.angle = kAngles[choice - 1]; });
      break;
    }
    case 3:
      ThingFlagsMenu(x, y, things);
      break;
    case 4: {
      const int16_t value = AskNumber(At(x, 42), At(y, 64), levelData.boundMinX, levelData.boundMaxX, reference.x);
      // A result below the lower limit counts as cancelled. The limits apply to the reference
      // Thing alone; the others move by the same step and may end outside the bounds, held only by
      // the 16-bit test in MoveThings.
      if (value >= levelData.boundMinX) MoveThings(things, &Thing::x, value);
      break;
    }
    case 5: {
      const int16_t value = AskNumber(At(x, 42), At(y, 74), levelData.boundMinY, levelData.boundMaxY, reference.y);
      if (value >= levelData.boundMinY) MoveThings(things, &Thing::y, value);
      break;
    }
    default:
      break;
  }
}

// ---- Vertices ------------------------------------------------------------------------------

// The vertex prompts reach at least this far from the origin, whatever the bounds.
constexpr int16_t kVertexReach = 10000;

void MoveVertices(const ObjectList& vertices, int16_t Vertex::*coordinate, int16_t value) {
  // As in MoveThings, one step is applied to the whole list, so the selected vertices keep their
  // places relative to each other.
  const int32_t step = int32_t(value) - levelData.vertexArray[vertices[0]].*coordinate;
  for (int16_t n : vertices) {
    // A first pass without writes makes the move all or nothing; stopping halfway would distort
    // the LineDefs between moved and unmoved vertices.
    if (!Fits16(levelData.vertexArray[n].*coordinate + step)) {
      ErrorBeep();
      return;
    }
  }
  for (int16_t n : vertices) {
    Vertex vertex = levelData.vertexArray[n];
    vertex.*coordinate = static_cast<int16_t>(vertex.*coordinate + step);
    SetVertex(levelData, n, vertex);
  }
  MarkMapChanged(levelData);
}

void EditVertices(int16_t x, int16_t y, const ObjectList& vertices) {
  const Vertex reference = levelData.vertexArray[vertices[0]];
  const std::vector<std::string> entries = {
      Entry("Change X position (Current: %d)", reference.x),
      Entry("Change Y position (Current: %d)", reference.y),
  };
  // This menu opens at a fixed place; x and y position just the number boxes.
  const int16_t choice = Menu(0, 30, Entry("Edit Vertex #%d", vertices[0]), entries);
  if (choice == 1) {
    // With bounds of -500 to 2000 the box accepts -10000 to 10000, while a lower bound of -12000
    // is kept as it is. The cast is needed because negating an int16_t gives an int, and std::min
    // wants both arguments of one type.
    const int16_t low = std::min(levelData.boundMinX, static_cast<int16_t>(-kVertexReach));
    const int16_t high = std::max(levelData.boundMaxX, kVertexReach);
    const int16_t value = AskNumber(At(x, 42), At(y, 34), low, high, reference.x);
    if (value >= low) MoveVertices(vertices, &Vertex::x, value);
  } else if (choice == 2) {
    const int16_t low = std::min(levelData.boundMinY, static_cast<int16_t>(-kVertexReach));
    const int16_t high = std::max(levelData.boundMaxY, kVertexReach);
    const int16_t value = AskNumber(At(x, 42), At(y, 44), low, high, reference.y);
    if (value >= low) MoveVertices(vertices, &Vertex::y, value);
  }
}

// ---- LineDefs and their SideDefs -------------------------------------------------------------

constexpr int16_t kTwoSidedOnly = 4;  // the flags of a LineDef given its second side
constexpr int kLineDefFlagBits = 9;

template <typename Change>
void ChangeLineDefs(const ObjectList& lines, Change change) {
  // No change mark is set here. The caller adds it, MarkLevelChanged for flags, type and tag or
  // MarkMapChanged for vertex and SideDef references, and a new caller has to do the same.
  for (int16_t n : lines) {
    LineDef line = levelData.lineDefArray[n];
    change(line);
    SetLineDef(levelData, n, line);
  }
}

// The lowest nine bits, 2^9 - 1, which must stay in step with kLineDefFlagBits.
constexpr int16_t kDoomLineDefFlags = 511;

void LineDefFlagsMenu(int16_t x, int16_t y, const ObjectList& lines) {
  for (;;) {
    // The menu opens again after each change, so the flags and the entries are read afresh on
    // every turn; otherwise the marks would show the state before the last choice.
    const int16_t reference = levelData.lineDefArray[lines[0]].flags;
    std::vector<std::string> entries;
    for (int16_t bit = 1; bit <= kLineDefFlagBits; ++bit) entries.push_back(FlagToggleText(lines[0], bit));
    const std::vector<ExtraFlag> extra =
        ExtraFlagEntries(reference, gameDef.engine.lineDefFlags, KnownLineDefFlags());
    for (const ExtraFlag& flag : extra) {
      entries.push_back(std::string((reference & flag.mask) != 0 ? "\x04 " : "  ") + flag.text);
    }
    entries.push_back(kDecimalEntry);
    const int16_t choice = Menu(At(x, 84), At(y, 68), "Toggle the flags:", entries);
    if (choice < 1) return;
    const int extraCount = static_cast<int>(extra.size());
    if (choice <= kLineDefFlagBits + extraCount) {
      // Entry 3 gives 1 << 2, which is 4, and entry 10 gives the mask of extra[0].
      const int16_t mask = choice <= kLineDefFlagBits ? static_cast<int16_t>(1 << (choice - 1))
                                                      : extra[static_cast<size_t>(choice - kLineDefFlagBits - 1)].mask;
      // An unknown bit is listed only while the reference has it: choosing it clears it.
      const bool clear = LineDefFlagDefOf(mask) == nullptr && choice > kLineDefFlagBits;
      ChangeLineDefs(lines, [&](LineDef& l) {
        l.flags = static_cast<int16_t>(clear ? l.flags & ~mask : l.flags ^ mask);
      });
    } else {
      // Unlike the toggles, a typed number makes these bits alike in all the listed LineDefs. The
      // bits outside `bits` keep their value in each.
      const int16_t bits = TypedFlagBits(kDoomLineDefFlags);
      const int16_t flags = AskNumber(At(x, 126), At(y, 182), 0, bits, static_cast<int16_t>(reference & bits));
      // Cancelling the number box leaves the flags menu as well, with nothing written by this
      // choice.
      if (flags < 0) return;
      ChangeLineDefs(lines, [&](LineDef& l) { l.flags = ReplaceKnownFlags(l.flags, flags, bits); });
    }
    MarkLevelChanged(levelData);
  }
}

// A vertex or SideDef reference asked for and written into every LineDef, unless cancelled
// (a result below `lowest`).
void ChangeLineDefLink(int16_t x, int16_t y, const ObjectList& lines, int16_t LineDef::*field,
                       int16_t objectType, bool noneAllowed) {
  const int16_t value = AskObjectLink(x, y, objectType, noneAllowed, levelData.lineDefArray[lines[0]].*field);
  // Where none is allowed, -1 is a real answer and must get through. Esc gives kObjectCancelled,
  // -32767, which is below both limits.
  if (value < (noneAllowed ? -1 : 0)) return;
  ChangeLineDefs(lines, [&](LineDef& l) { l.*field = value; });
  MarkMapChanged(levelData);
}

void EditLineDefFields(int16_t x, int16_t y, const ObjectList& lines) {
  const LineDef reference = levelData.lineDefArray[lines[0]];
  const std::vector<std::string> entries = {
      Entry("Change Flags            (Current: %d)", reference.flags),
      TypeEntry(reference.type, LineDefTypeNameOf(reference.type)),
      Entry("Change Sector Tag       (Current: %d)", reference.tag),
      Entry("Change Starting Vertex  (Current: #%d)", reference.startVertex),
      Entry("Change Ending Vertex    (Current: #%d)", reference.endVertex),
      Entry("Change 1st SideDef ref. (Current: #%d)", reference.firstSideDef),
      Entry("Change 2nd SideDef ref. (Current: #%d)", reference.secondSideDef),
  };
  switch (Menu(At(x, 42), At(y, 34), Entry("Edit LineDef #%d", lines[0]), entries)) {
    case 1:
      LineDefFlagsMenu(x, y, lines);
      break;
    case 2: {
      const int16_t type = PickLineDefTypeFor(At(x, 84), At(y, 78), reference.type);
      if (type == -1) break;
      ChangeLineDefs(lines, [&](LineDef& l) { l.type = type; });
      MarkLevelChanged(levelData);
      break;
    }
    case 3: {
      const int16_t tag = AskNumber(At(x, 84), At(y, 88), 0, 255, reference.tag);
      if (tag < 0) break;
      ChangeLineDefs(lines, [&](LineDef& l) { l.tag = tag; });
      MarkLevelChanged(levelData);
      break;
    }
    case 4: ChangeLineDefLink(At(x, 84), At(y, 98), lines, &LineDef::startVertex, OBJ_VERTEXES, false); break;
    case 5: ChangeLineDefLink(At(x, 84), At(y, 108), lines, &LineDef::endVertex, OBJ_VERTEXES, false); break;
    // A SideDef reference may be -1 for none, whereas the two vertex references above must name a
    // vertex.
    case 6: ChangeLineDefLink(At(x, 84), At(y, 118), lines, &LineDef::firstSideDef, OBJ_SIDEDEFS, true); break;
    case 7: ChangeLineDefLink(At(x, 84), At(y, 128), lines, &LineDef::secondSideDef, OBJ_SIDEDEFS, true); break;
    default: break;
  }
}

template <typename Change>
void ChangeSideDefs(const MarkList& sides, Change change) {
  // As with ChangeLineDefs, marking the level is left to the caller, because a new Sector
  // reference needs a different mark from a texture or an offset.
  for (int16_t n : sides) {
    SideDef side = levelData.sideDefArray[n];
    change(side);
    SetSideDef(levelData, n, side);
  }
}

void ChangeSideDefTexture(int16_t x, int16_t y, const MarkList& sides, char (SideDef::*field)[kNameBytes]) {
  std::string name = NameOf(levelData.sideDefArray[sides.front()].*field);
  PickWallTexture(x, y, "Choose a wall texture", nameLists.wallTextureNames, name);
  // The picker gets the reference's name and answers in the same string; when that comes back
  // empty, nothing is written.
  if (name.empty()) return;
  ChangeSideDefs(sides, [&](SideDef& s) { PutName(s.*field, name); });
  MarkLevelChanged(levelData);
}

void ChangeSideDefOffset(int16_t x, int16_t y, const MarkList& sides, int16_t SideDef::*field) {
  const int16_t offset = AskNumber(x, y, -255, 255, levelData.sideDefArray[sides.front()].*field);
  // Negative offsets are valid, so the test for a cancelled box is against the lower limit and not
  // against 0.
  if (offset < -255) return;
  ChangeSideDefs(sides, [&](SideDef& s) { s.*field = offset; });
  MarkLevelChanged(levelData);
}

// The SideDef menu on `sides`, whose front (the one listed last) is the reference.
void EditSideDefs(int16_t x, int16_t y, const MarkList& sides) {
  // The list must hold at least one side, which EditSidesOf checks before the call. The copy keeps
  // the values that the entries and the Sector prompt show.
  const SideDef reference = levelData.sideDefArray[sides.front()];
  const std::vector<std::string> entries = {
      Entry("Change Normal Texture   (Current: %s)", NameOf(reference.normalTexture).c_str()),
      Entry("Change Upper Texture    (Current: %s)", NameOf(reference.upperTexture).c_str()),
      Entry("Change Lower Texture    (Current: %s)", NameOf(reference.lowerTexture).c_str()),
      Entry("Change Texture X offset (Current: %d)", reference.xOffset),
      Entry("Change Texture Y offset (Current: %d)", reference.yOffset),
      Entry("Change Sector ref.      (Current: #%d)", reference.sector),
  };
  switch (Menu(At(x, 42), At(y, 54), Entry("Edit SideDef #%d", sides.front()), entries)) {
    case 1: ChangeSideDefTexture(At(x, 84), At(y, 88), sides, &SideDef::normalTexture); break;
    case 2: ChangeSideDefTexture(At(x, 84), At(y, 98), sides, &SideDef::upperTexture); break;
    case 3: ChangeSideDefTexture(At(x, 84), At(y, 108), sides, &SideDef::lowerTexture); break;
    case 4: ChangeSideDefOffset(At(x, 84), At(y, 118), sides, &SideDef::xOffset); break;
    case 5: ChangeSideDefOffset(At(x, 84), At(y, 128), sides, &SideDef::yOffset); break;
    case 6: {
      const int16_t sector = AskObjectLink(At(x, 84), At(y, 138), OBJ_SECTORS, false, reference.sector);
      if (sector < 0) break;
      ChangeSideDefs(sides, [&](SideDef& s) { s.sector = sector; });
      // Which Sector a side faces is a cross-reference the derived entries depend on.
      MarkMapChanged(levelData);
      break;
    }
    default: break;
  }
}

// The SideDef menu on one side of every LineDef: the first side, or (secondSide) the second
// one falling back to the first. LineDefs with no usable side are passed over.
void EditSidesOf(int16_t x, int16_t y, const ObjectList& lines, bool secondSide) {
  // Two LineDefs may share a SideDef. Listing it twice would do no more than write it twice, as
  // the SideDef edits set values and do not toggle or add.
  MarkList sides;
  for (int16_t n : lines) {
    const LineDef& line = levelData.lineDefArray[n];
    // With secondSide set, a LineDef that has just a first side contributes that one, so a mixed
    // selection can edit first and second sides together.
    int16_t side = secondSide && ValidSideDef(line.secondSideDef) ? line.secondSideDef : line.firstSideDef;
    if (ValidSideDef(side)) SelectObject(sides, side);
  }
  if (!sides.empty()) EditSideDefs(x, y, sides);
  ClearSelection(sides);
}

// A new SideDef with AddObject's defaults, or -1 when the array is full (AddObject beeps).
int16_t NewSideDef() { return AddObject(OBJ_SIDEDEFS, kDefaultSource, 0, 0); }

void AddFirstSideDefs(const ObjectList& lines) {
  for (int16_t n : lines) {
    LineDef line = levelData.lineDefArray[n];
    if (ValidSideDef(line.firstSideDef)) continue;
    line.firstSideDef = NewSideDef();
    // When the array is full the loop ends without writing this LineDef. The ones before it keep
    // their new sides.
    if (line.firstSideDef < 0) return;
    SetLineDef(levelData, n, line);
    // The mark is set inside the loop so that the sides already added are recorded even if a later
    // LineDef ends it early.
    MarkMapChanged(levelData);
  }
}

void AddSecondSideDefs(const ObjectList& lines) {
  for (int16_t n : lines) {
    LineDef line = levelData.lineDefArray[n];
    // A LineDef gains at most one side per call: if it has no first side it gets that one, and
    // choosing the entry again adds the second.
    if (!ValidSideDef(line.firstSideDef)) {
      line.firstSideDef = NewSideDef();
      if (line.firstSideDef < 0) return;
    } else if (!ValidSideDef(line.secondSideDef)) {
      line.secondSideDef = NewSideDef();
      // Returning here drops the local copy, so the LineDef keeps its flags and its first side's
      // texture when no second side could be made.
      if (line.secondSideDef < 0) return;
      // Both sides lose their normal texture, since "-" stands for none and a wall texture would
      // otherwise fill the new opening. The other fields of the two records are kept.
      for (int16_t side : {line.firstSideDef, line.secondSideDef}) {
        SideDef record = levelData.sideDefArray[side];
        PutName(record.normalTexture, "-");
        SetSideDef(levelData, side, record);
      }
      // The flags are rewritten just in this branch; a LineDef that receives its first side keeps
      // its own.
      line.flags = RewriteLineDefFlags(line.flags, kTwoSidedOnly);
    } else {
      // A LineDef with both sides is neither written nor marked.
      continue;
    }
    SetLineDef(levelData, n, line);
    MarkMapChanged(levelData);
  }
}

void EditLineDefs(int16_t x, int16_t y, const ObjectList& lines) {
  const LineDef& reference = levelData.lineDefArray[lines[0]];
  // The reference alone decides between editing and adding, for the whole list. If it has a second
  // side, LineDefs without one are edited on their first; if it has none, AddSecondSideDefs passes
  // over those that already have both.
  const bool hasFirst = ValidSideDef(reference.firstSideDef);
  const bool hasSecond = ValidSideDef(reference.secondSideDef);
  const int16_t choice =
      NumberedMenu(x, y, "Choose the object to edit:",
                   {"Edit the LineDef", hasFirst ? "Edit the 1st SideDef" : "Add a 1st SideDef",
                    hasSecond ? "Edit the 2nd SideDef" : "Add a 2nd SideDef"});
  if (choice == 1) {
    EditLineDefFields(x, y, lines);
  } else if (choice == 2) {
    if (hasFirst) {
      EditSidesOf(x, y, lines, false);
    } else {
      AddFirstSideDefs(lines);
    }
  } else if (choice == 3) {
    if (hasSecond) {
      EditSidesOf(x, y, lines, true);
    } else {
      AddSecondSideDefs(lines);
    }
  }
}

// ---- Sectors -------------------------------------------------------------------------------

template <typename Change>
void ChangeSectors(const ObjectList& sectors, Change change) {
  for (int16_t n : sectors) {
    Sector sector = levelData.sectorArray[n];
    change(sector);
    SetSector(levelData, n, sector);
  }
  // Every Sector field edited here takes this mark, so unlike ChangeLineDefs the helper sets it
  // itself and its callers need not.
  MarkLevelChanged(levelData);
}

void ChangeSectorNumber(int16_t x, int16_t y, const ObjectList& sectors, int16_t Sector::*field, int16_t low,
                        int16_t high) {
  const int16_t value = AskNumber(x, y, low, high, levelData.sectorArray[sectors[0]].*field);
  // A cancelled box is told by a result below `low`. That also works for the lowest range passed
  // in, from -16384, because Esc is reported as -32767.
  if (value >= low) ChangeSectors(sectors, [&](Sector& s) { s.*field = value; });
}

void ChangeSectorFlat(int16_t x, int16_t y, const char* prompt, const ObjectList& sectors,
                      char (Sector::*field)[kNameBytes]) {
  std::string name = NameOf(levelData.sectorArray[sectors[0]].*field);
  PickFlat(x, y, prompt, nameLists.flatNames, name);
  // As with wall textures, an empty name ends the choice with no change.
  if (!name.empty()) ChangeSectors(sectors, [&](Sector& s) { PutName(s.*field, name); });
}

void EditSectors(int16_t x, int16_t y, const ObjectList& sectors) {
  const Sector reference = levelData.sectorArray[sectors[0]];
  const std::vector<std::string> entries = {
      Entry("Change Floor Height     (Current: %d)", reference.floorHeight),
      Entry("Change Ceiling Height   (Current: %d)", reference.ceilingHeight),
      Entry("Change Floor Texture    (Current: %s)", NameOf(reference.floorTexture).c_str()),
      Entry("Change Ceiling Texture  (Current: %s)", NameOf(reference.ceilingTexture).c_str()),
      Entry("Change Light Level      (Current: %d)", reference.lightLevel),
      TypeEntry(reference.type, SectorTypeNameOf(reference.type)),
      Entry("Change LineDef Tag      (Current: %d)", reference.tag),
  };
  switch (Menu(x, y, Entry("Edit Sector #%d", sectors[0]), entries)) {
    // The two heights are set separately and not compared here, so a floor can be put above its
    // ceiling; FindMissingTextures reports such a Sector as an error.
    case 1: ChangeSectorNumber(At(x, 42), At(y, 34), sectors, &Sector::floorHeight, -16384, 16383); break;
    case 2: ChangeSectorNumber(At(x, 42), At(y, 44), sectors, &Sector::ceilingHeight, -16384, 16383); break;
    case 3: ChangeSectorFlat(At(x, 42), At(y, 54), "Choose a Floor Texture", sectors, &Sector::floorTexture); break;
    case 4:
      ChangeSectorFlat(At(x, 42), At(y, 64), "Choose a Ceiling Texture", sectors, &Sector::ceilingTexture);
      break;
    case 5: ChangeSectorNumber(At(x, 42), At(y, 74), sectors, &Sector::lightLevel, 0, 255); break;
    case 6: {
      const int16_t type = PickSectorTypeFor(At(x, 84), At(y, 78), reference.type);
      if (type != -1) ChangeSectors(sectors, [&](Sector& s) { s.type = type; });
      break;
    }
    case 7: ChangeSectorNumber(At(x, 42), At(y, 94), sectors, &Sector::tag, 0, 999); break;
    default: break;
  }
}

}  // namespace

void EditSelectionMenu(int16_t x, int16_t y, int16_t editMode, const MarkList& selection) {
  // The selection is checked against the current count of its kind, so numbers beyond the array
  // are dropped before a menu indexes with them. If none remains no menu opens, and an edit mode
  // outside these four does nothing.
  switch (editMode) {
    case OBJ_THINGS: {
      ObjectList things = ValidObjects(selection, levelData.thingCount());
      if (!things.empty()) EditThings(x, y, things);
      break;
    }
    case OBJ_VERTEXES: {
      ObjectList vertices = ValidObjects(selection, levelData.vertexCount());
      if (!vertices.empty()) EditVertices(x, y, vertices);
      break;
    }
    case OBJ_LINEDEFS: {
      ObjectList lines = ValidObjects(selection, levelData.lineDefCount());
      if (!lines.empty()) EditLineDefs(x, y, lines);
      break;
    }
    case OBJ_SECTORS: {
      ObjectList sectors = ValidObjects(selection, levelData.sectorCount());
      if (!sectors.empty()) EditSectors(x, y, sectors);
      break;
    }
    default:
      break;
  }
}

std::string FlagToggleText(int16_t lineDef, int16_t bit) {
  // Bits are counted from 1, so bit 3 gives the mask 4. A number outside 1 to 9 gives 0, which
  // reads as not set.
  const int16_t mask = static_cast<int16_t>(bit >= 1 && bit <= kLineDefFlagBits ? 1 << (bit - 1) : 0);
  // The range of lineDef is tested before the array is read; a LineDef that does not exist shows
  // its flags as not set.
  const bool set = lineDef >= 0 && lineDef < levelData.lineDefCount() && mask != 0 &&
                   (levelData.lineDefArray[lineDef].flags & mask) != 0;
  // Both prefixes are two characters wide so that the descriptions line up. The space also ends
  // the hex escape, which would otherwise take in any hex digit that followed.
  return std::string(set ? "\x04 " : "  ") + LineDefFlagDescriptionOf(mask);
}
