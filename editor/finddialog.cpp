// The find and replace menu: its entries rebuilt with the count of matches after every
// choice, the pickers and number boxes behind them, and the marking of what was found.
#include "editor/finddialog.h"

#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/typepickers.h"
#include "editor/clipboard.h"
#include "editor/navigate.h"
#include "frame/fatal.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/texturenames.h"
#include "map/lookup.h"
#include "ui/dialogs.h"
#include "ui/menus.h"
#include "ui/textures.h"
#include "wad/wad.h"

// Runs a menu loop that searches the level afresh each round, shows six entries built from the
// settings and the matches, and acts on the one picked. The settings live in this one global, so
// they outlast the menu; opening it over an object only overwrites what that object supplies.
// Choosing a kind, a value or a scope changes the settings and goes round again. Marking and
// replacing instead turn the matches into the session's selection, leave a notice and end the
// loop.
FindDialogState findDialogState;

namespace {

// Longer entries are cut here by snprintf, whose buffers hold one more character for the
// terminator.
constexpr size_t kEntryLength = 60;
// With the 15-character label before it, such a value takes at most 49 of an entry's 60
// characters.
constexpr size_t kValueLength = 34;  // characters of a value's text in an entry
constexpr int16_t kHighestNumber = 32767;
constexpr int16_t kHighestLight = 255;
const char* const kTitle = "Find and replace";

// Counted from 1 like the menu's choices, so entry n is text n - 1 in FindReplaceCommand; the two
// orders must change together.
enum Entry { kKindEntry = 1, kFindEntry, kReplaceEntry, kWhereEntry, kMarkEntry, kReplaceAllEntry };

std::string Cut(std::string text, size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}

// A number with the name the game definition gives it, for the entries.
std::string ValueText(FindKind kind, int16_t value) {
  std::string text = std::to_string(value);
  // Tags and light levels have no names, so they get nullptr here and show as the bare number.
  const char* name = kind == FindKind::kThingType     ? ThingNameOf(value)
                     : kind == FindKind::kLineDefType ? LineDefTypeNameOf(value)
                     : kind == FindKind::kSectorType  ? SectorTypeNameOf(value)
                                                      : nullptr;
  if (name != nullptr && name[0] != '\0') text += std::string(" ") + name;
  return Cut(text, kValueLength);
}

std::string FindText(const FindDialogState& state) {
  if (FindsName(state.kind)) return state.findName.empty() ? "(choose one)" : state.findName;
  return ValueText(state.kind, state.findValue);
}

// haveReplacement alone decides whether a replacement exists; the name and value beside it may be
// left over from an earlier one.
std::string ReplaceText(const FindDialogState& state) {
  if (!state.haveReplacement) return "(nothing yet)";
  return FindsName(state.kind) ? state.replaceName : ValueText(state.kind, state.replaceValue);
}

std::string Counted(size_t count, int16_t type) {
  const ObjectKind& kind = ObjectKindOf(type);
  return std::to_string(count) + " " + (count == 1 ? kind.name : kind.plural);
}

// "14 LineDefs (20 textures)", "2 LineDefs and 1 Sector", "nothing".
std::string MatchesText(const FindMatches& found, FindKind kind) {
  std::vector<std::string> parts;
  if (!found.things.empty()) parts.push_back(Counted(found.things.size(), OBJ_THINGS));
  if (!found.lineDefs.empty()) parts.push_back(Counted(found.lineDefs.size(), OBJ_LINEDEFS));
  if (!found.sectors.empty()) parts.push_back(Counted(found.sectors.size(), OBJ_SECTORS));
  if (parts.empty()) return "nothing";
  std::string text = parts[0];
  for (size_t k = 1; k < parts.size(); ++k) text += " and " + parts[k];
  // One object can hold the name in several places. The bracket appears only when the counts
  // differ: 14 LineDefs with 20 matching textures get it, 2 LineDefs with one each do not.
  if (FindsName(kind) && found.fields != found.Objects()) {
    text += " (" + std::to_string(found.fields) + (kind == FindKind::kFlat ? " flats)" : " textures)");
  }
  return text;
}

std::string WhereText(const FindDialogState& state, const EditorSession& session) {
  // Must test the same condition as QueryOf, or the entry would name another scope than the one
  // searched. inMarked may stay set with nothing marked; it takes effect again once something is.
  if (!state.inMarked || session.selection.empty()) return "the whole level";
  return "the " + Counted(session.selection.size(), session.activeMode) + " marked";
}

FindQuery QueryOf(const FindDialogState& state, const EditorSession& session) {
  FindQuery query;
  query.kind = state.kind;
  query.name = state.findName;
  query.value = state.findValue;
  query.inScope = state.inMarked && !session.selection.empty();
  query.scopeMode = session.activeMode;
  query.scope = session.selection;
  return query;
}

// The kind that suits the edit mode, for a dialog opened over an object of another kind.
bool KindSuitsMode(FindKind kind, int16_t mode) {
  switch (mode) {
    case OBJ_THINGS: return kind == FindKind::kThingType;
    case OBJ_LINEDEFS: return kind == FindKind::kWallTexture || kind == FindKind::kLineDefType || kind == FindKind::kTag;
    case OBJ_SECTORS:
      return kind == FindKind::kFlat || kind == FindKind::kSectorType || kind == FindKind::kTag ||
             kind == FindKind::kLightLevel;
    // In the remaining modes any kind may stay, and TakeCurrentObject then leaves the value to
    // find alone too.
    default: return true;
  }
}

// The value the object under the pointer holds for the dialog's kind, taken as the one to
// find; a kind that does not suit the edit mode gives way to one that does first.
void TakeCurrentObject(FindDialogState& state, const EditorSession& session) {
  const int16_t n = session.currentObject;
  const int16_t mode = session.activeMode;
  // Guards the array accesses below: there may be no current object, or its number may lie past
  // the end of the level's list.
  if (n < 0 || n > LastObjectNumber(mode)) return;
  if (!KindSuitsMode(state.kind, mode)) {
    state.kind = mode == OBJ_THINGS ? FindKind::kThingType : mode == OBJ_SECTORS ? FindKind::kFlat : FindKind::kWallTexture;
    // The replacement was chosen for the kind just given up, so it must not be written into fields
    // of the new one.
    state.haveReplacement = false;
  }
  if (mode == OBJ_THINGS) {
    state.findValue = levelData.thingArray[size_t(n)].type;
  } else if (mode == OBJ_LINEDEFS) {
    const LineDef& line = levelData.lineDefArray[size_t(n)];
    if (state.kind == FindKind::kLineDefType) state.findValue = line.type;
    if (state.kind == FindKind::kTag) state.findValue = line.tag;
    // A LineDef without a valid first side leaves the name to find as it was.
    if (state.kind == FindKind::kWallTexture && ValidSideDef(line.firstSideDef)) {
      const SideDef& s = levelData.sideDefArray[size_t(line.firstSideDef)];
      const std::string normal = EntryNameText(s.normalTexture);
      // A "-" means that no normal texture is set, so the upper one is offered instead.
      state.findName = normal != "-" && !normal.empty() ? normal : EntryNameText(s.upperTexture);
    }
  } else if (mode == OBJ_SECTORS) {
    const Sector& sector = levelData.sectorArray[size_t(n)];
    // Only the floor's flat is offered; a different one on the ceiling has to be picked by hand.
    if (state.kind == FindKind::kFlat) state.findName = EntryNameText(sector.floorTexture);
    if (state.kind == FindKind::kSectorType) state.findValue = sector.type;
    if (state.kind == FindKind::kTag) state.findValue = sector.tag;
    if (state.kind == FindKind::kLightLevel) state.findValue = sector.lightLevel;
  }
}

// A type: from the game's list, or typed as a number (0 included, for "no type").
bool AskType(FindKind kind, int16_t& value) {
  int16_t choice = NumberedMenu(-1, -1, FindKindName(kind), {"Choose from the list", "Enter a number"});
  // Stays -1 when the first menu is left without a choice. A negative number has to mean
  // "cancelled" because 0 is a valid type; value is written only after that test.
  int16_t picked = -1;
  if (choice == 1) {
    picked = kind == FindKind::kThingType     ? PickThingType()
             : kind == FindKind::kLineDefType ? PickLineDefType(-1, -1)
                                              : PickSectorType(-1, -1);
  } else if (choice == 2) {
    picked = AskNumber(-1, -1, 0, kHighestNumber, value);
  }
  if (picked < 0) return false;
  value = picked;
  return true;
}

// Asks for a name or a number of the dialog's kind; false when cancelled.
bool AskValue(FindKind kind, const char* prompt, std::string& name, int16_t& value) {
  switch (kind) {
    case FindKind::kWallTexture:
    case FindKind::kFlat: {
      // The picker works on a copy, so cancelling, which shows as an empty name, leaves the
      // caller's name untouched.
      std::string chosen = name;
      if (kind == FindKind::kWallTexture) {
        PickWallTexture(-1, -1, prompt, nameLists.wallTextureNames, chosen);
      } else {
        PickFlat(-1, -1, prompt, nameLists.flatNames, chosen);
      }
      if (chosen.empty()) return false;
      name = chosen;
      return true;
    }
    case FindKind::kThingType:
    case FindKind::kLineDefType:
    case FindKind::kSectorType:
      return AskType(kind, value);
    case FindKind::kTag:
    case FindKind::kLightLevel: {
      // Tags run from 0 to 32767 and light levels from 0 to 255; a negative answer means
      // cancelled.
      const int16_t typed = AskNumber(-1, -1, 0, kind == FindKind::kTag ? kHighestNumber : kHighestLight, value);
      if (typed < 0) return false;
      value = typed;
      return true;
    }
  }
  return false;
}

void ChooseKind(FindDialogState& state) {
  const char* texts[kFindKinds];
  // The menu lists the kinds in the order of their enum values, counted from 0, so choice 1 is
  // kind 0 and the cast below needs no table.
  for (int k = 0; k < kFindKinds; ++k) texts[k] = FindKindName(static_cast<FindKind>(k));
  const int16_t choice = NumberedMenu(-1, -1, "Look for", std::span<const char* const>(texts, kFindKinds));
  if (choice < 1) return;
  const FindKind kind = static_cast<FindKind>(choice - 1);
  // Picking the same kind again keeps the replacement.
  if (kind == state.kind) return;
  // A name stays a name: a texture becomes the flat of that name only when both are names.
  if (!(FindsName(kind) && FindsName(state.kind))) state.haveReplacement = false;
  state.kind = kind;
}

// The found objects of one kind become the selection of its edit mode; the view goes to the
// first of them.
void MarkFound(EditorSession& session, const FindMatches& found) {
  int16_t mode = OBJ_SECTORS;
  const MarkList* list = &found.sectors;
  if (!found.things.empty()) {
    mode = OBJ_THINGS, list = &found.things;
  } else if (!found.lineDefs.empty() && (found.sectors.empty() || session.activeMode != OBJ_SECTORS)) {
    mode = OBJ_LINEDEFS, list = &found.lineDefs;
  }
  session.activeMode = mode;
  session.selection = *list;
  session.currentObject = list->empty() ? int16_t(-1) : list->front();
  // The old number counted objects of the previous mode and would point at an unrelated one in the
  // new mode.
  session.shownObject = -1;
  // A drag still running would move the newly marked objects to the pointer in the next cycle of
  // the event loop.
  session.dragging = false;
  session.boxOpen = false;
  if (session.currentObject >= 0) JumpToObject(mode, list->back());
}

}  // namespace

void FindReplaceCommand(EditorSession& session) {
  FindDialogState& state = findDialogState;
  // Done once, before the loop, so that it does not undo what the user chooses in the menu.
  TakeCurrentObject(state, session);
  // Set before the loop so that every way out, Esc included, repaints the map where the menus
  // stood.
  session.redraw = kRedrawFull;
  for (;;) {
    const FindMatches found = FindObjects(QueryOf(state, session));
    // The menu gets pointers into these buffers, so they must live until it returns.
    char entries[6][kEntryLength + 1];
    snprintf(entries[0], sizeof entries[0], "Look for:      %s", FindKindName(state.kind));
    snprintf(entries[1], sizeof entries[1], "Find:          %s", FindText(state).c_str());
    snprintf(entries[2], sizeof entries[2], "Replace with:  %s", ReplaceText(state).c_str());
    snprintf(entries[3], sizeof entries[3], "Look in:       %s", WhereText(state, session).c_str());
    snprintf(entries[4], sizeof entries[4], "Mark them:     %s", MatchesText(found, state.kind).c_str());
    snprintf(entries[5], sizeof entries[5], "Replace in all of them");
    const char* texts[6] = {entries[0], entries[1], entries[2], entries[3], entries[4], entries[5]};
    const int16_t choice = NumberedMenu(-1, -1, kTitle, std::span<const char* const>(texts, 6));
    switch (choice) {
      case kKindEntry:
        ChooseKind(state);
        break;
      case kFindEntry:
        // The result can be ignored: a cancelled question changes neither the name nor the value.
        AskValue(state.kind, "Find which?", state.findName, state.findValue);
        break;
      case kReplaceEntry: {
        // Asks on copies that start from the present replacement, or from the value to find when
        // there is none; the settings change only once an answer is given.
        std::string name = state.haveReplacement ? state.replaceName : state.findName;
        int16_t value = state.haveReplacement ? state.replaceValue : state.findValue;
        if (AskValue(state.kind, "Replace it with?", name, value)) {
          state.haveReplacement = true;
          state.replaceName = name;
          state.replaceValue = value;
        }
        break;
      }
      case kWhereEntry:
        if (session.selection.empty()) {
          ErrorBeep();
          // With nothing marked there is no narrower scope to switch to, so the choice falls back
          // to the whole level.
          state.inMarked = false;
        } else {
          state.inMarked = !state.inMarked;
        }
        break;
      case kMarkEntry:
        if (found.Objects() == 0) {
          ErrorBeep();
          break;
        }
        MarkFound(session, found);
        SetCommandNotice(session, "Found " + MatchesText(found, state.kind) + ": " + Cut(FindText(state), 20));
        return;
      case kReplaceAllEntry: {
        if (found.Objects() == 0 || !state.haveReplacement) {
          ErrorBeep();
          break;
        }
        // The settings and the selection are unchanged since the count, so this query is the one
        // whose matches the menu showed.
        const FindMatches replaced =
            ReplaceInObjects(QueryOf(state, session), state.replaceName, state.replaceValue);
        // Both texts must be taken before the settings change below, after which they would read
        // as the new value and "(nothing yet)".
        const std::string from = Cut(FindText(state), 20), to = Cut(ReplaceText(state), 20);
        MarkFound(session, replaced);
        SetCommandNotice(session, "Replaced " + from + " by " + to + " in " + MatchesText(replaced, state.kind));
        // After replacing tag 5 by 9, the dialog holds 9 as the value to find and no replacement,
        // so the change can be followed up but not repeated by accident.
        state.findName = state.replaceName;
        state.findValue = state.replaceValue;
        state.haveReplacement = false;
        return;
      }
      default:
        // Leaves the level and the selection alone, but the choices made in the menu stay for the
        // next opening.
        return;
    }
  }
}
