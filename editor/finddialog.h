// Ctrl+F, find and replace: a menu that sets what to look for (a wall texture, a flat, a
// Thing, LineDef or Sector type, a tag or a light level), what to put in its place and where
// to look, shows how many objects match, marks them or replaces the value in all of them as
// one step.
#pragma once

#include <cstdint>
#include <string>

#include "editor/session.h"
#include "ops/findreplace.h"

// What the dialog showed last, kept for the whole run (tests reset it by assigning
// FindDialogState{}).
struct FindDialogState {
  FindKind kind = FindKind::kWallTexture;
  std::string findName;        // a texture or flat
  int16_t findValue = 0;       // a type, tag or light level
  bool haveReplacement = false;
  std::string replaceName;
  int16_t replaceValue = 0;
  bool inMarked = false;       // look among the marked objects only
};
extern FindDialogState findDialogState;

// Opens the dialog with the value the object under the pointer holds as the one to find (the
// kind shown last, or one that suits the edit mode). Marking or replacing closes it with a notice and
// the objects found marked (the edit mode changing to theirs); Esc leaves everything as it was.
void FindReplaceCommand(EditorSession& session);
