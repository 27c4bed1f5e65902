// Whole-program runs of the editor: the real binary, headless, on Freedoom's IWADs, with its
// shots decoded and probed at screen coordinates, and texts compared with the built-in font.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

// A shot as written by the program: palette indexes, row by row.
struct Shot {
  int width = 0, height = 0;
  Bytes pixels;
  Bytes palette;  // 256 * 3 bytes
  uint8_t At(int x, int y) const { return pixels.at(size_t(y) * width + x); }
  // Pixels of palette index `index` in the rectangle, corners included.
  int Count(int x1, int y1, int x2, int y2, uint8_t index) const;
};

// Decodes a PNG the program wrote (8-bit palette, no filters); an empty Shot when the file
// is missing or not such a picture.
Shot ReadShot(const std::string& path);

// Whether `text` drawn in the built-in font at (x, y) shows in palette index `index`: every
// pixel of its glyphs has it and no other pixel of its character cells does.
bool ShotShowsText(const Shot& shot, int x, int y, const std::string& text, uint8_t index);

// ShotShowsText at some place of the shot: true when `text` shows anywhere in index `index`.
// Like ShotShowsText it sets a graphics mode of its own, so it comes after what the screen
// of the caller still had to show.
bool ShotShowsTextSomewhere(const Shot& shot, const std::string& text, uint8_t index);

// The palette index of a program colour in the game definition `gamedef` ("doom2").
uint8_t PaletteIndexOf(const std::string& gamedef, int16_t colour);

// Script lines that move the pointer to (x, y) and let the program see it.
std::string At(int x, int y);

// Runs vorn in the current folder (a TempFolder) with VORN_BACKEND=headless, the input
// script `script` as VORN_INPUT, `shell` on standard input and `arguments`; a VORN.INI
// without the welcome box is written first, with `extraConfig` lines after it. Rescue and
// autosave files go to "state/vorn" in that folder unless `environment` sets XDG_STATE_HOME.
RunResult RunEditorScript(const std::vector<std::string>& arguments, const std::string& shell,
                          const std::string& script, const std::string& extraConfig = "",
                          const std::vector<std::string>& environment = {});

// A Thing read from a level of a WAD file.
struct WadThing {
  int16_t x, y, angle, type, flags;
};
// The Things of level `level` in the WAD at `path` (empty when it is not there).
std::vector<WadThing> ReadWadThings(const std::string& path, const std::string& level);
