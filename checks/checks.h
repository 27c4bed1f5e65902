// The level checks: the Check menu, the statistics box, the closure, cross-reference,
// missing-texture and texture-name checks with their repairs, and the boxes they report in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A screen position of -1 (either coordinate) centres the box on that axis.

// The Check menu ("Check Level Consistency" as its title when x is -1); runs the chosen
// entry, nothing when left without a choice.
void LevelCheckMenu(int16_t x, int16_t y);

// The statistics box with the count and size of each kind of record; waits for a key.
void ShowObjectCounts(int16_t x, int16_t y);

// The box that asks the user to wait while a check runs; returns at once.
void ShowCheckingNotice(int16_t x, int16_t y);

// The failure box of one report (line2 may be nullptr), logged line by line; waits for a key.
// True when that key was Esc (for a fatal report the caller shows the object whatever the key).
bool ShowVerifyFailure(int16_t x, int16_t y, const char* line1, const char* line2, bool fatal);

// Each walks the level in object-number order and reports its faults one at a time; a report
// that ends the check brings its object into view. Repairs go through the level store's
// writers and set the change flags.
// Every Sector bordered all round, by SideDefs that face each other across it.
void VerifySectorsClosed();
// References that would crash the game (fatal), then the seven repairs: duplicate LineDefs,
// the three flag mismatches, unused vertices, SideDefs and Sectors.
void VerifyReferences();
// Sector flats and heights that would crash the game (fatal), then the wall textures a
// LineDef side needs, each with the default of the settings offered.
void VerifyMissingTextures();
// Every flat and wall texture name is in the name lists.
void VerifyTextureNames();

// True when the name (8 bytes, NUL-padded, not always ended by a NUL) equals an entry of
// the list over its first 8 characters, letter case aside. Reads no byte past the eighth.
bool NameInList(const char* name, const std::vector<std::string>& list);
