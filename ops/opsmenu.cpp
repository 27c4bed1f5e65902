// The operations menu: one table of entries per edit mode, the selection rule each entry
// needs, and the call of the operation behind it.
#include "ops/opsmenu.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "frame/fatal.h"
#include "frame/settings.h"
#include "gamedef/types.h"
#include "ops/align.h"
#include "ops/lineops.h"
#include "ops/sectorops.h"
#include "ops/shapes.h"
#include "ops/vertexmerge.h"
#include "ui/dialogs.h"
#include "ui/menus.h"

namespace {

// Beeps before showing the notice; the second line may be left out.
void Notice(const char* line1, const char* line2 = nullptr) {
  ErrorBeep();
  ShowNotice(-1, -1, line1, line2);
}

// The singular kind name of an edit mode, as the selection notices use it.
const char* SingularName(int16_t mode) {
  // Only the four object modes have a name here; the default is a visible marker for a mode
  // without one.
  switch (mode) {
    case OBJ_THINGS: return "Thing";
    case OBJ_LINEDEFS: return "LineDef";
    case OBJ_VERTEXES: return "Vertex";
    case OBJ_SECTORS: return "Sector";
    default: return "< Bug! >";
  }
}

// Entries 1 and 2 come first in every mode; these follow them, numbered from 3.
const char* const kVertexEntries[] = {"Delete Vertex and join LineDefs", "Merge several Vertices into one",
                                      "Add a LineDef and split Sector"};
// The position decides the number: the first text is choice 3, so "Flip LineDef", the fourth,
// arrives as case 6 in LineDefEntry. Adding or moving a text means changing the cases there.
const char* const kLineDefEntries[] = {"Split LineDef (add new Vertex)", "Split LineDefs and add a Sector",
                                       "Delete LineDefs and join Sectors", "Flip LineDef", "Swap SideDefs",
                                       "Align Textures Intelligently on Y",
                                       "Align Textures Intelligently on X"};
// Choices 3 to 7 of SectorEntry; the last three must also stay in the order of its kFields.
const char* const kSectorEntries[] = {"Make Door from Sector", "Make Lift from Sector",
                                      "Distribute Sector Floor Heights", "Distribute Sector Ceiling Heights",
                                      "Distribute Sector Light Levels"};

// The wording differs by mode, but choice 1 does the same in all of them.
const char* FreeTagEntry(int16_t mode) {
  switch (mode) {
    case OBJ_THINGS: return "Find First Free Tag Number";
    case OBJ_LINEDEFS: return "Find first free Tag number";
    default: return "Find first free tag number";
  }
}

// Holds only pointers, so the caller's `rotateEntry` buffer must outlive the returned list. A mode
// without its own table, such as Things, gets just the two common entries.
std::vector<const char*> EntriesOf(int16_t mode, const char* rotateEntry) {
  std::vector<const char*> entries{FreeTagEntry(mode), rotateEntry};
  // Taking the table by reference keeps its array type, and with it the length that std::end
  // needs.
  auto add = [&entries](const auto& more) { entries.insert(entries.end(), std::begin(more), std::end(more)); };
  if (mode == OBJ_VERTEXES) add(kVertexEntries);
  if (mode == OBJ_LINEDEFS) add(kLineDefEntries);
  if (mode == OBJ_SECTORS) add(kSectorEntries);
  return entries;
}

// Whether exactly `count` objects are selected; otherwise the notice.
bool Exactly(const MarkList& selection, size_t count, const char* notice) {
  if (selection.size() == count) return true;
  Notice(notice);
  return false;
}

// Called with a choice of 3 or more and a selection that is not empty; OperationsMenu has dealt
// with the rest.
bool VertexEntry(int16_t choice, MarkList& selection) {
  switch (choice) {
    case 3: {
      bool joined = JoinAtVertex(selection);
      // JoinAtVertex renumbers only the entries still to come, so those already handled may name
      // deleted or shifted vertices. The selection is therefore dropped, even when nothing was
      // joined.
      ClearSelection(selection);
      return joined;
    }
    case 4:
      MergeVertexGroup(selection);
      return true;
    case 5: {
      // The count is checked before the two elements are read; a wrong count keeps the selection
      // so that the user can correct it.
      if (!Exactly(selection, 2, "You must select exactly two Vertices")) return false;
      bool cut = CutSectorAlongPath(selection[0], selection[1]);
      ClearSelection(selection);
      return cut;
    }
    default: return false;
  }
}

// As VertexEntry, for the LineDef table. The two align choices return true whatever happens in
// their submenus, since those report nothing back.
bool LineDefEntry(int16_t choice, MarkList& selection) {
  switch (choice) {
    case 3: return InsertMidpointVertices(selection);
    case 4: {
      if (!Exactly(selection, 2, "You must select exactly two LineDefs")) return false;
      // The selection is cleared whether or not the cut succeeds, but not when the count was
      // wrong.
      bool cut = CutSectorBetweenLineDefs(selection[0], selection[1]);
      ClearSelection(selection);
      return cut;
    }
    case 5: return JoinSectorsAcross(selection);
    case 6:
      // Exchanging vertices and SideDefs together turns the LineDef round while each SideDef keeps
      // facing the same Sector area.
      ReverseLineDefs(selection, true);
      return true;
    case 7:
      // Here the vertices stay, so each SideDef ends up on the opposite side of the line, taking
      // its Sector reference along. That is why this choice asks first, except in expert mode.
      if (!settings.expert && !AskConfirm(-1, -1, "Warning: the Sector references are also swapped",
                                          "You may get strange results if you don't know what you are doing...")) {
        return false;
      }
      ReverseLineDefs(selection, false);
      return true;
    case 8:
      AlignYMenu(selection);
      return true;
    case 9:
      AlignXMenu(selection);
      return true;
    default: return false;
  }
}

bool SectorEntry(int16_t choice, MarkList& selection) {
  // Indexed by choice - 5: choice 6, for example, picks kFields[1], the ceiling height.
  static const SectorField kFields[] = {SectorField::kFloorHeight, SectorField::kCeilingHeight,
                                        SectorField::kLightLevel};
  switch (choice) {
    case 3:
      // The && matters: with any other count the notice appears, and neither selection[0] is read
      // nor BuildDoor called.
      return Exactly(selection, 1, "You must select exactly one Sector") && BuildDoor(selection[0]);
    case 4:
      return Exactly(selection, 1, "You must select exactly one Sector") && BuildLift(selection[0]);
    case 5:
    case 6:
    case 7:
      if (selection.size() < 3) {
        Notice("You must select three or more Sectors");
        return false;
      }
      return SpreadSectorField(selection, kFields[choice - 5]);
    default: return false;
  }
}

}  // namespace

// Runs the checks in order: leaving the menu, the free tag search, the empty selection, then the
// operations. `mode` decides both the texts and the function that interprets the number, so the
// two always refer to the same table.
bool OperationsMenu(int16_t x, int16_t y, int16_t mode, MarkList& selection) {
  char rotateEntry[64];
  snprintf(rotateEntry, sizeof rotateEntry, "Rotate and scale %s", EditModeNameOf(mode));
  const std::vector<const char*> entries = EntriesOf(mode, rotateEntry);
  // The title is shown only when x is -1; otherwise the menu has none.
  const int16_t choice = NumberedMenu(x, y, x == -1 ? "Misc. Operations" : nullptr, entries);
  if (choice <= 0) return false;
  // Comes before the test for an empty selection because finding a tag needs no objects. It
  // returns false as it only shows a number.
  if (choice == 1) {
    char line[64];
    snprintf(line, sizeof line, "First Free Tag Number: %d", LowestUnusedTag());
    Notice(line);
    return false;
  }
  if (selection.empty()) {
    char line[64];
    snprintf(line, sizeof line, "You must select at least one %s", SingularName(mode));
    Notice(line);
    return false;
  }
  // Rotating and scaling is common to all modes, so it is handled before the split by mode.
  if (choice == 2) return RotateAndScaleByValues(mode, selection);
  switch (mode) {
    case OBJ_VERTEXES: return VertexEntry(choice, selection);
    case OBJ_LINEDEFS: return LineDefEntry(choice, selection);
    case OBJ_SECTORS: return SectorEntry(choice, selection);
    default: return false;
  }
}
