// The boxes of the level checks: the statistics, the notice asking to wait, the failure
// report.
#include "editor/checkboxes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "frame/fatal.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "ui/graphics.h"

namespace {

// Draws the boxes of a level check: the record counts, a wait notice and a single finding. Each
// function turns a coordinate of -1 into a centred one, paints a raised panel and prints its text
// at offsets from the panel's corner. The counts and the finding hold until a key is read, while
// the notice returns with its panel still on the screen. A finding also goes to the log, and its
// result tells the caller whether Esc was pressed.
constexpr int kCharWidth = 8;  // pixels per character of the built-in font

// A null line counts as length 0, so a finding without a second line is measured like any other.
int Length(const char* text) { return text != nullptr ? static_cast<int>(strlen(text)) : 0; }

// One line of the statistics: the count, the bytes of one record in the WAD entry.
struct CountLine {
  const char* format;
  size_t count;
  unsigned long recordBytes;
};

}  // namespace

void ShowObjectCounts(int16_t x, int16_t y) {
  if (x == -1) x = I16((screen.screenRight - 270) / 2);
  if (y == -1) y = I16((screen.screenBottom - 100) / 2);
  const CountLine lines[] = {
      {"Number of Things:   %4d (%lu K)", levelData.thingArray.size(), kThingBytes},
      {"Number of Vertices: %4d (%lu K)", levelData.vertexArray.size(), kVertexBytes},
      {"Number of LineDefs: %4d (%lu K)", levelData.lineDefArray.size(), kLineDefBytes},
      {"Number of SideDefs: %4d (%lu K)", levelData.sideDefArray.size(), kSideDefBytes},
      {"Number of Sectors:  %4d (%lu K)", levelData.sectorArray.size(), kSectorBytes},
  };
  HiddenPointer hidden;
  RaisedPanel(x, y, I16(x + 270), I16(y + 100));
  UseColor(WHITE);
  PrintAt(I16(x + 10), I16(y + 5), "Statistics");
  // The five rows run from y + 25 to y + 65, clear of the prompt at y + 85.
  for (size_t i = 0; i < std::size(lines); ++i) {
    const CountLine& line = lines[i];
    UseColor(line.count > 0 ? BLACK : DARKGRAY);
    // Adding 512 rounds to the nearest K: 1000 bytes show as 1 K, 500 bytes as 0 K.
    PrintAt(I16(x + 10), I16(y + 25 + 10 * static_cast<int>(i)), line.format, static_cast<int>(line.count),
            (line.recordBytes * line.count + 512) / 1024);
  }
  UseColor(YELLOW);
  PrintAt(I16(x + 10), I16(y + 85), "Press any key to continue...");
  BiosReadKey();
}

void ShowCheckingNotice(int16_t x, int16_t y) {
  if (x == -1) x = I16((screen.screenRight - 172) / 2);
  if (y == -1) y = I16((screen.screenBottom - 30) / 2);
  HiddenPointer hidden;
  RaisedPanel(x, y, I16(x + 172), I16(y + 30));
  UseColor(WHITE);
  PrintAt(I16(x + 10), I16(y + 5), "Checking objects...");
  PrintAt(I16(x + 10), I16(y + 15), "   Please wait");
}

bool ShowVerifyFailure(int16_t x, int16_t y, const char* line1, const char* line2, bool fatal) {
  // Counted in characters: a warning whose longest line has 40 gets a panel 8 * 40 + 22 = 342
  // pixels wide.
  const int width = std::max({fatal ? 44 : 27, Length(line1), Length(line2)});
  const int height = line2 != nullptr ? 73 : 63;
  const int shift = line2 != nullptr ? 0 : -10;  // the lines below line 2 move up without it
  if (x == -1) x = I16((screen.screenRight - kCharWidth * width - 22) / 2);
  if (y == -1) y = I16((screen.screenBottom - height) / 2);
  const int16_t right = I16(x + kCharWidth * width + 22);
  const int16_t bottom = I16(y + height);

  HiddenPointer hidden;
  RaisedPanel(x, y, right, bottom);
  UseColor(RED);
  PrintAt(I16(x + 10), I16(y + 8), "Verification failed:");
  ErrorBeep();
  UseColor(WHITE);
  PrintAt(I16(x + 10), I16(y + 18), "%s", line1 != nullptr ? line1 : "");
  WriteLog("\t%s\n", line1 != nullptr ? line1 : "");
  if (line2 != nullptr) {
    PrintAt(I16(x + 10), I16(y + 28), "%s", line2);
    WriteLog("\t%s\n", line2);
  }
  if (fatal) {
    PrintAt(I16(x + 10), I16(y + 38 + shift), "The game will crash if you play with this level.");
    UseColor(YELLOW);
    PrintAt(I16(x + 10), I16(y + 58 + shift), "Press any key to see the object");
    WriteLog("\n");
  } else {
    UseColor(YELLOW);
    PrintAt(I16(x + 10), I16(y + 48 + shift), "Press Esc to see the object,");
    PrintAt(I16(x + 10), I16(y + 58 + shift), "or any other key to continue");
  }
  const KeyCode key = BiosReadKey();
  if (CharOf(key) == CHAR_ESC) return true;
  // Repainting the same rectangle wipes the finding, and the new text stays up while the caller
  // goes on.
  RaisedPanel(x, y, right, bottom);
  UseColor(BLACK);
  // Roughly centred: 26 characters take 208 pixels, so at width 27 the text starts at x + 14 in a
  // panel of 238.
  PrintAt(I16(x + 4 * width - 94), I16(y + 28), "Verifying other objects...");
  return false;
}
