// A copy of the level for comparisons, and a search of the screen for a line of text.
#include "tests/ops/lineops_fixtures.h"

#include <cstring>

#include "platform/platform.h"
#include "ui/graphics.h"

namespace {

template <typename Record>
bool SameRecords(const std::vector<Record>& a, const std::vector<Record>& b) {
  // Compares bytes, so a Record must be plain data without padding. The size test comes first to
  // keep memcmp within both vectors, and empty ones skip it because their data() may be null.
  return a.size() == b.size() && (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0);
}

// Marks of the text's glyph pixels in its cells, row by row, as the font draws them.
std::vector<bool> GlyphMask(const std::string& text, int width) {
  // The text is drawn on the live screen, at its top left, so those pixels are kept and put back
  // below; left there, the drawing would be found by ScreenShowsText itself.
  std::vector<uint8_t> saved;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < width; ++column) saved.push_back(GfxGetPixel(column, row));
  }
  uint8_t oldColour = GfxGetColor();
  GfxSetColor(0);
  GfxBar(0, 0, width - 1, 7);
  GfxSetColor(1);
  GfxText(0, 0, text.c_str());
  std::vector<bool> mask;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < width; ++column) mask.push_back(GfxGetPixel(column, row) == 1);
  }
  size_t at = 0;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < width; ++column) {
      GfxSetColor(saved[at++]);
      GfxBar(column, row, column, row);
    }
  }
  GfxSetColor(oldColour);
  return mask;
}

}  // namespace

LevelSnapshot TakeSnapshot() {
  // The braces fill the fields by position, so their order must follow LevelSnapshot's.
  return {levelData.thingArray,  levelData.lineDefArray, levelData.sideDefArray, levelData.vertexArray,
          levelData.sectorArray, levelData.levelChanged, levelData.mapChanged};
}

bool SameAsSnapshot(const LevelSnapshot& s) {
  return SameRecords(s.things, levelData.thingArray) && SameRecords(s.lineDefs, levelData.lineDefArray) &&
         SameRecords(s.sideDefs, levelData.sideDefArray) && SameRecords(s.vertices, levelData.vertexArray) &&
         SameRecords(s.sectors, levelData.sectorArray) && s.levelChanged == levelData.levelChanged &&
         s.mapChanged == levelData.mapChanged;
}

bool ScreenShowsText(const std::string& text) {
  const int width = 8 * static_cast<int>(text.size());
  const std::vector<bool> mask = GlyphMask(text, width);
  size_t firstGlyph = 0;
  while (firstGlyph < mask.size() && !mask[firstGlyph]) ++firstGlyph;
  // Empty text or spaces alone have no pixel to take a colour from and count as not shown.
  if (firstGlyph == mask.size()) return false;
  const int gx = static_cast<int>(firstGlyph) % width, gy = static_cast<int>(firstGlyph) / width;
  for (int y = 0; y + 8 <= screen.screenBottom + 1; ++y) {
    for (int x = 0; x + width <= screen.screenRight + 1; ++x) {
      // At a candidate place the first glyph pixel gives the colour to test for, so the text is
      // found whatever colour it was drawn in.
      const uint8_t colour = GfxGetPixel(x + gx, y + gy);
      bool same = true;
      for (size_t at = 0; at < mask.size() && same; ++at) {
        const int column = static_cast<int>(at) % width, row = static_cast<int>(at) / width;
        same = (GfxGetPixel(x + column, y + row) == colour) == mask[at];
      }
      if (same) return true;
    }
  }
  return false;
}

void PutName8(char (&field)[8], const char* name) {
  // A name of eight characters fills the field without a closing zero; shorter ones such as
  // WALL128 are padded with zeros.
  memset(field, 0, sizeof field);
  memcpy(field, name, strnlen(name, sizeof field));
}
