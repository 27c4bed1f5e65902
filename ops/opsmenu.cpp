// The operations menu: one table of its entries with the edit modes that offer each, the
// selection rule each needs and the operation behind it.
#include "ops/opsmenu.h"

#include <cstdio>
#include <string>
#include <vector>

#include "frame/fatal.h"
#include "gamedef/types.h"
#include "ops/align.h"
#include "ops/lineops.h"
#include "ops/sectorops.h"
#include "ops/shapes.h"
#include "ops/vertexmerge.h"
#include "ui/dialogs.h"
#include "ui/menus.h"
#include "ui/settings.h"

namespace {

// Builds a numbered menu from one table, filtered by edit mode, and runs the chosen entry through
// a function pointer. OperationsMenu collects the rows that Offered lets through, maps the answer
// back to its row, has SelectionFits check the selection and only then calls run. The small
// functions in between fit operations of differing signatures to that one shape and turn their
// outcome into the "may have changed" result. Those that index the selection do so without
// checking its size, so they rely on the Needs rule in their row.
void Notice(const char* line1, const char* line2 = nullptr) {
  ErrorBeep();
  ShowNotice(-1, -1, line1, line2);
}

// The edit modes an entry is offered in, one bit per ObjectType code.
using Modes = uint32_t;
// Mode 3, for example, gives 8. A negative shift or one of 32 and more is undefined for this
// 32-bit type, so a mode from outside must pass the range check in Offered first.
constexpr Modes ModeBit(int16_t mode) { return Modes{1} << mode; }
constexpr Modes kAllModes = ~Modes{0};
constexpr Modes kThingsMode = ModeBit(OBJ_THINGS);
constexpr Modes kLineDefsMode = ModeBit(OBJ_LINEDEFS);
constexpr Modes kVerticesMode = ModeBit(OBJ_VERTEXES);
constexpr Modes kSectorsMode = ModeBit(OBJ_SECTORS);

// The selection an entry needs; any rule but kNothing first needs at least one object.
enum class Needs : uint8_t { kNothing, kSome, kExactlyOne, kExactlyTwo, kThreeOrMore };

// One entry: its text ("%s" stands for the edit mode's name), the modes showing it, the
// selection it needs and the operation, true when the level may have changed.
struct Operation {
  const char* title;
  Modes modes;
  Needs needs;
  // Called only once the selection meets `needs`. The selection comes by reference, so an
  // operation can empty it for the caller.
  bool (*run)(int16_t mode, MarkList& selection);
};

// Returns false because it only looks up a number and shows it; the level stays as it was.
bool FreeTag(int16_t, MarkList&) {
  char line[64];
  snprintf(line, sizeof line, "First Free Tag Number: %d", LowestUnusedTag());
  Notice(line);
  return false;
}

bool RotateAndScale(int16_t mode, MarkList& selection) { return RotateAndScaleByValues(mode, selection); }

bool JoinLineDefsAtVertex(int16_t, MarkList& selection) {
  bool joined = JoinAtVertex(selection);
  ClearSelection(selection);
  return joined;
}

bool MergeVertices(int16_t, MarkList& selection) {
  MergeVertexGroup(selection);
  return true;
}

// The order of selection counts: the first vertex becomes the start of the new LineDef and the
// second its end. The selection is emptied after a refused cut too.
bool SplitSectorAlongLineDef(int16_t, MarkList& selection) {
  bool cut = CutSectorAlongPath(selection[0], selection[1]);
  ClearSelection(selection);
  return cut;
}

bool SplitLineDefs(int16_t, MarkList& selection) { return InsertMidpointVertices(selection); }

bool SplitLineDefsAddSector(int16_t, MarkList& selection) {
  bool cut = CutSectorBetweenLineDefs(selection[0], selection[1]);
  ClearSelection(selection);
  return cut;
}

bool JoinSectors(int16_t, MarkList& selection) { return JoinSectorsAcross(selection); }

// Exchanging the vertices together with the SideDefs turns the LineDef round while each SideDef
// still faces the same way on the map. SwapSideDefs leaves the vertices alone, so there the
// SideDefs and their Sector references change places.
bool FlipLineDefs(int16_t, MarkList& selection) {
  ReverseLineDefs(selection, true);
  return true;
}

bool SwapSideDefs(int16_t, MarkList& selection) {
  // Expert mode skips the question. A declined warning returns before anything has been touched,
  // hence false.
  if (!uiSettings.expert && !AskConfirm(-1, -1, "Warning: the Sector references are also swapped",
                                      "You may get strange results if you don't know what you are doing...")) {
    return false;
  }
  ReverseLineDefs(selection, false);
  return true;
}

bool AlignY(int16_t, MarkList& selection) {
  AlignYMenu(selection);
  return true;
}

bool AlignX(int16_t, MarkList& selection) {
  AlignXMenu(selection);
  return true;
}

bool MakeDoor(int16_t, MarkList& selection) { return BuildDoor(selection[0]); }
bool MakeLift(int16_t, MarkList& selection) { return BuildLift(selection[0]); }

// The field is a template argument, so each instance is a plain function with the signature that
// `run` needs, and one body serves all three rows.
template <SectorField field>
bool Distribute(int16_t, MarkList& selection) {
  return SpreadSectorField(selection, field);
}

// The entries in menu order: for every mode the free tag and the rotation first, then the
// mode's own operations.
const Operation kOperations[] = {
    {"Find First Free Tag Number", kThingsMode, Needs::kNothing, FreeTag},
    {"Find first free Tag number", kLineDefsMode, Needs::kNothing, FreeTag},
    {"Find first free tag number", kAllModes & ~(kThingsMode | kLineDefsMode), Needs::kNothing, FreeTag},
    {"Rotate and scale %s", kAllModes, Needs::kSome, RotateAndScale},
    {"Delete Vertex and join LineDefs", kVerticesMode, Needs::kSome, JoinLineDefsAtVertex},
    {"Merge several Vertices into one", kVerticesMode, Needs::kSome, MergeVertices},
    {"Add a LineDef and split Sector", kVerticesMode, Needs::kExactlyTwo, SplitSectorAlongLineDef},
    {"Split LineDef (add new Vertex)", kLineDefsMode, Needs::kSome, SplitLineDefs},
    {"Split LineDefs and add a Sector", kLineDefsMode, Needs::kExactlyTwo, SplitLineDefsAddSector},
    {"Delete LineDefs and join Sectors", kLineDefsMode, Needs::kSome, JoinSectors},
    {"Flip LineDef", kLineDefsMode, Needs::kSome, FlipLineDefs},
    {"Swap SideDefs", kLineDefsMode, Needs::kSome, SwapSideDefs},
    {"Align Textures Intelligently on Y", kLineDefsMode, Needs::kSome, AlignY},
    {"Align Textures Intelligently on X", kLineDefsMode, Needs::kSome, AlignX},
    {"Make Door from Sector", kSectorsMode, Needs::kExactlyOne, MakeDoor},
    {"Make Lift from Sector", kSectorsMode, Needs::kExactlyOne, MakeLift},
    {"Distribute Sector Floor Heights", kSectorsMode, Needs::kThreeOrMore, Distribute<SectorField::kFloorHeight>},
    {"Distribute Sector Ceiling Heights", kSectorsMode, Needs::kThreeOrMore,
     Distribute<SectorField::kCeilingHeight>},
    {"Distribute Sector Light Levels", kSectorsMode, Needs::kThreeOrMore, Distribute<SectorField::kLightLevel>},
};

bool Offered(const Operation& operation, int16_t mode) {
  // The range test must come before ModeBit, since && stops there for a mode that cannot be
  // shifted.
  return mode >= 0 && mode < 32 && (operation.modes & ModeBit(mode)) != 0;
}

// Whether the selection meets the entry's rule; otherwise its notice.
bool SelectionFits(Needs needs, int16_t mode, const MarkList& selection) {
  const char* format = nullptr;
  bool plural = true;
  if (needs == Needs::kNothing) return true;
  // Emptiness is tested before the exact counts, so an entry needing two objects says "at least
  // one" when none is selected and "exactly two" when there are one or three.
  if (selection.empty()) {
    format = "You must select at least one %s";
    plural = false;
  } else if (needs == Needs::kExactlyOne && selection.size() != 1) {
    format = "You must select exactly one %s";
    plural = false;
  } else if (needs == Needs::kExactlyTwo && selection.size() != 2) {
    format = "You must select exactly two %s";
  } else if (needs == Needs::kThreeOrMore && selection.size() < 3) {
    format = "You must select three or more %s";
  } else {
    return true;
  }
  char line[64];
  snprintf(line, sizeof line, format, plural ? ObjectKindOf(mode).plural : ObjectKindOf(mode).name);
  Notice(line);
  return false;
}

}  // namespace

bool OperationsMenu(int16_t x, int16_t y, int16_t mode, MarkList& selection) {
  std::vector<const Operation*> offered;
  std::vector<std::string> titles;
  for (const Operation& operation : kOperations) {
    if (!Offered(operation, mode)) continue;
    std::string title = operation.title;
    if (const size_t at = title.find("%s"); at != std::string::npos) title.replace(at, 2, EditModeNameOf(mode));
    // Both vectors grow in step, so position i in the menu text is position i in `offered`.
    offered.push_back(&operation);
    titles.push_back(std::move(title));
  }
  std::vector<const char*> entries;
  // The pointers are taken only after `titles` is complete: a growing vector moves its strings,
  // which could leave earlier c_str() pointers dangling.
  for (const std::string& title : titles) entries.push_back(title.c_str());
  const int16_t choice = NumberedMenu(x, y, x == -1 ? "Misc. Operations" : nullptr, entries);
  // Choices count from 1 and follow the filtered list, not the table. In LineDefs mode choice 3 is
  // offered[2], "Split LineDef (add new Vertex)". Zero, negative or too large answers run nothing.
  if (choice <= 0 || choice > static_cast<int16_t>(offered.size())) return false;
  const Operation& operation = *offered[choice - 1];
  if (!SelectionFits(operation.needs, mode, selection)) return false;
  return operation.run(mode, selection);
}
