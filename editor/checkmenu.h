// The Check menu and the checks as the user meets them: each check's findings shown one at
// a time in the failure box or as a question, the repairs accepted applied, the object a
// finding is about brought into view when the user asks or when the check ends on it.
#pragma once

#include <cstdint>

// The Check menu ("Check Level Consistency" as its title when x is -1); runs the chosen
// entry, nothing when left without a choice.
void LevelCheckMenu(int16_t x, int16_t y);

// Each logs its heading and walks its check's findings in order. An error ends the check
// and shows its object; Esc on a warning does the same; any other key passes a warning
// over, accepting its repair; a question is asked unless expert is set. After a repair the
// check runs again and goes on with the findings past it.
// Every Sector bordered all round.
void VerifySectorsClosed();
// References that would crash the game, then the seven questions of repairs.
void VerifyReferences();
// Sector flats and heights that would crash the game, then the wall textures LineDef sides
// need, each with the default of the settings offered.
void VerifyMissingTextures();
// Every flat and wall texture name is in the name lists.
void VerifyTextureNames();
// Type numbers the game definition does not know, and Boom actions whose tag reaches
// nothing; in the menu only under a later engine's definition.
void VerifyTypesAndTags();
