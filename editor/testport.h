// The game a test runs: the port chosen from the setting testport or found among the ports
// that suit the game definition, and the whole command line VORN gives it.
#pragma once

#include <string>
#include <vector>

// The ports tried, in order, when testport is empty: those the game definition names for
// testing, or when it names none (DOOM, DOOM II) chocolate-doom, crispy-doom, dsda-doom,
// woof, prboom-plus and gzdoom.
std::vector<std::string> DefaultPortNames(const std::vector<std::string>& definitionPorts);

// The port of a test: the program's path and its own arguments, and how VORN names it.
struct TestPort {
  std::vector<std::string> command;  // empty when none could be chosen
  std::string name;                  // the program's file name ("chocolate-doom"), or the
                                     // application of "flatpak run ID"
  std::vector<std::string> problem;  // why none was chosen: the lines of a notice
};

// The port from `testport` (a command line; its first word a path, or a name looked for in
// PATH's folders and then in `otherFolders`), or when that is blank the first of
// `portNames` found there.
TestPort ChooseTestPort(const std::string& testport, const std::vector<std::string>& portNames,
                        const std::vector<std::string>& otherFolders);

// -warp's words for a level name: ExMy gives "x y", MAPxy gives "xy"; none for other names.
std::vector<std::string> WarpArguments(const std::string& levelName);

// What a test gives the port besides its own arguments.
struct TestFiles {
  std::string mainWad;                 // -iwad
  std::vector<std::string> patchWads;  // -file, in their order, before the test copy
  std::string testCopy;
  std::string levelName;               // -warp
  int skill = 3;                       // -skill
  std::string testargs;                // the setting testargs, a command line
  std::vector<std::string> compatibility;  // the definition's compatibility switch and value
};

// The whole command line of a test: the port's words, -iwad, -file, -warp, -skill, the
// words of testargs, then the compatibility switch unless testargs or the port's words name
// that switch already. False with the reason in `why` when testargs cannot be read as a
// command line.
bool TestCommandLine(const TestPort& port, const TestFiles& files, std::vector<std::string>& line, std::string& why);
