// The edit menu tests' ground under a definition for the Boom family: the small game
// definition of EditMenuTest, with the family and Boom's flags added.
#pragma once

#include "tests/dialogs/editmenus_fixture.h"

class BoomMenuTest : public EditMenuTest {
 protected:
  void SetUp() override {
    EditMenuTest::SetUp();
    gameDef.engine.family = "boom";
    gameDef.engine.lineDefFlags = {{0x0200, "PassUse", "Pass use through (Boom)"}};
    gameDef.engine.thingFlags = {{0x0020, "!DM", "Not in deathmatch (Boom)"},
                                 {0x0040, "!Coop", "Not in cooperative (Boom)"}};
  }
};
