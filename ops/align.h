// Texture alignment along a chain of joined LineDefs, taken in the order they were
// selected: on X the offsets run on from side to side, on Y they make up for the ceilings.
#pragma once

#include <cstdint>

#include "map/selection.h"

// Sets the xOffset of the side along which the chain runs on each listed LineDef (the list
// newest first, so the chain is its reverse). Without `checkTextures` all sides run on
// together; with it a change of texture starts again at 0. `askOffset` asks the first
// side's offset. Changes nothing for one LineDef; stops at two LineDefs that are not joined
// (with a notice; sides already aligned keep their offsets). True when it ran to the end.
bool ChainAlignX(const MarkList& selection, bool checkTextures, bool askOffset);

// As ChainAlignX for the yOffset: each side makes up for the difference between its
// reference height and the first side's; with `checkTextures` a change of texture makes
// that side the new reference and keeps its offset.
bool ChainAlignY(const MarkList& selection, bool checkTextures, bool askOffset);

// The ceiling height Y alignment measures side `sideDef` from: its Sector's ceiling, or the
// lower ceiling of the Sector across the first LineDef using it when that ceiling lies
// between this Sector's floor and ceiling; 0 when it faces no Sector.
int16_t SideReferenceHeight(int16_t sideDef);

// The box for the first side's offset: 0 up to `max`, starting at 0; Enter or Esc leave it
// with the value shown, any other key beeps.
int16_t AskInitialOffset(int16_t max);

// The "Y Texture Alignment" and "X Texture Alignment" menus over the four ways of aligning;
// leaving them without a choice does nothing.
void AlignYMenu(const MarkList& selection);
void AlignXMenu(const MarkList& selection);
