// The level checks: each scans the level as it stands and returns what it finds, in the
// order it meets it, with the repair each finding offers; and the repairs applied through
// the store's writers and the map's primitives. Nothing here draws or asks: the editor's
// Check menu shows the findings, and a command-line tool can print them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/selection.h"

// How a finding is met.
enum class FindingKind : uint8_t {
  kError,     // the game would crash on it; a check's errors come before all else it finds
  kWarning,   // a fault of one object
  kQuestion,  // a repair of every object of a list
};

// What accepting a finding does.
enum class RepairAction : uint8_t {
  kNone,
  kSetTexture,  // the texture of each SideDef listed becomes the name
  kSetFlag,     // the flag bit is set on each LineDef listed
  kClearFlag,   // the flag bit is cleared on each LineDef listed
  kDelete,      // the objects listed go, the others renumbered
};

// Which wall texture of a SideDef.
enum class TexturePart : uint8_t { kUpper, kLower, kNormal };

struct Repair {
  RepairAction action = RepairAction::kNone;
  int16_t type = 0;       // the kind of the objects listed (an ObjectType code)
  MarkList objects = {};  // the objects it changes
  int16_t flag = 0;       // kSetFlag, kClearFlag: the LineDef flag bit
  TexturePart part = TexturePart::kNormal;  // kSetTexture: the field
  char texture[8] = {};                     // kSetTexture: the name, NUL-padded to 8
};

struct Finding {
  FindingKind kind = FindingKind::kWarning;
  int16_t objectType = 0;              // the kind of object it is about (an ObjectType code)
  int16_t object = -1;                 // its number; -1 for a question, whose objects are its repair's
  std::vector<std::string> text = {};  // the lines shown, one or two
  Repair repair = {};
  // Where the scan met it, never less than the step of the finding before it. A repair
  // changes only what the findings of later steps see: after one, the check run again
  // goes on with the findings past its step.
  int32_t step = 0;
};

// Every Sector bordered all round, by SideDefs that face each other across it: warnings
// about vertices (where a border does not go on), then about LineDefs (a side facing
// another Sector than its own); no repairs.
std::vector<Finding> FindUnclosedSectors();

// The cross-reference check's questions, in the order it asks them; each is its finding's step.
enum ReferenceStep : int32_t {
  kDuplicateLineDefs = 1,
  kZeroLengthLineDefs,
  kPassableOneSided,
  kOneSidedMarkedTwoSided,
  kTwoSidedNotMarked,
  kUnusedVertices,
  kUnusedSideDefs,
  kUnusedSectors,
};
// References that would crash the game (an error for each LineDef with one, at step 0),
// then a question for each step whose list is not empty.
std::vector<Finding> FindReferenceFaults();

// Sector flats and heights that would crash the game (an error for each Sector with one),
// then a warning for each wall texture a LineDef side needs and lacks, whose repair sets
// the default of the settings.
std::vector<Finding> FindMissingTextures();

// A warning for each flat and wall texture name that is in no name list; no repairs.
std::vector<Finding> FindUnknownTextureNames();

// A warning for each Thing, LineDef and Sector type the game definition gives no meaning,
// in that order by object number, and for each LineDef whose action needs the objects of
// its tag (a transfer, scroller, pusher or line teleport of the Boom family, a generalized
// type not pushed open) when the tag is 0 or nothing else has it; no repairs.
std::vector<Finding> FindTypeAndTagFaults();

// Applies the repair to the level (objects out of range are passed over) and sets the
// change flags; nothing for kNone.
void ApplyRepair(const Repair& repair);

// True when the name (8 bytes, NUL-padded, not always ended by a NUL) equals an entry of
// the list over its first 8 characters, letter case aside. Reads no byte past the eighth.
bool NameInList(const char* name, const std::vector<std::string>& list);
