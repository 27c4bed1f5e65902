// The ground of the editor loop and command tests: a headless 640x480 screen with the DOOM
// II definitions, a clean level store, settings and view, and an editor session to drive.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "editor/commands.h"
#include "editor/editor.h"
#include "editor/session.h"
#include "platform/keys.h"
#include "tests/support/testsupport.h"

struct EditorLoopTest : testing::Test {
  FatalTrap trap;
  EditorSession session;

  void SetUp() override;
  void TearDown() override;

  // Hands one key to the dispatcher as the loop would (the character computed from it).
  void Press(KeyCode key, uint8_t shift = 0);
  // The key that a script line "key NAME" gives, with the modifiers it implies.
  void PressNamed(const std::string& name);
  // The input that dialogs opened by a command read; also resets the beep count.
  static void Script(const std::string& script);
  static int Beeps();
  // Starts the loop's session on the level in the store (zoom from the setting, the view
  // centred on the map, the pointer at the screen centre).
  void Start(bool newLevel = false);
  // Runs loop cycles until the session ends; the script must end the loop (a script that
  // runs dry is a fatal "input script ended").
  void RunLoop();
  // The map point under the pointer.
  static int MapXAtPointer();
  static int MapYAtPointer();
};

// Levels built in code (their bounds set as loading sets them).
// Three Things in a row at x = -200, 0, 200 on y = 0, and no map lines.
void MakeThreeThings();
// The square room (0,0)-(128,128) of the builder tests with a Thing at its centre.
void MakeRoomWithThing();
// Sets the bounds to those of the vertices (and of the Things when there are none).
void FitLevelBounds();
