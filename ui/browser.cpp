// The texture and flat browser: the use counts over the level, the filtered and sorted list,
// and the screen with the list, its switches and the picture of the name highlighted.
#include "ui/browser.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "frame/fatal.h"
#include "level/level.h"
#include "platform/platform.h"
#include "ui/graphics.h"
#include "wad/wad.h"

// Lets the user pick one name from a list that can be filtered, cut down to the used names and
// sorted in two ways. BrowseNames counts the uses once, then repeats one round: scroll, draw the
// list and the picture, read a key, act on it. A new filter or switch rebuilds the list through
// ShownNames, and PositionOf finds the highlighted name in it again. Lists hold positions in the
// caller's names, so names and uses must keep one common order. Only browserState outlives a call;
// the filter starts empty.
BrowserState browserState;

namespace {

constexpr int kCharWidth = 8;
constexpr int kLineHeight = 10;
constexpr int kMargin = 10;
constexpr size_t kFilterLength = 8;
constexpr int kListColumns = 28;      // characters of a list line
constexpr int kTexturePicture = 256;  // the picture area's most width and height
constexpr int kTexturePictureHeight = 128;
constexpr int kFlatPicture = 64;
constexpr int kFirstTyped = 33;  // characters from here on go into the filter
// The dash between a name and its uses.
constexpr char kDash = '-';

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string UpperText(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = Upper(c);
  return upper;
}

// A name of eight characters fills its field with no terminating null, so the field is taken as an
// array of known size and not as a C string. Upper case here matches the upper-cased lookup in
// UsesOf.
std::string FieldText(const char (&field)[8]) { return UpperText(EntryNameText(field)); }

std::string UsesText(int uses) {
  if (uses == 0) return "not used";
  return "used " + std::to_string(uses) + (uses == 1 ? " time" : " times");
}

// Where everything of the browser's screen lies.
struct Layout {
  int left, top, right, bottom;
  int listTop, lines;
  int pictureX, pictureY, pictureWidth, pictureHeight;  // width 0: no picture
};

// Works from the screen's edges, so one layout serves several resolutions. With screenRight 639
// the right edge is 629, the picture starts at 254 and has room for 365 pixels, so a texture gets
// its full 256.
Layout LayoutFor(BrowsedNames kind) {
  Layout l;
  l.left = kMargin;
  l.top = kMargin;
  l.right = screen.screenRight - kMargin;
  l.bottom = screen.screenBottom - kMargin;
  l.listTop = l.top + 62;
  // At least one line, as the scrolling in BrowseNames and the paging in MoveByKey count on it.
  // With screenBottom 199 this is (189 - 22 - 72) / 10 = 9 lines.
  l.lines = std::max(1, (l.bottom - 22 - l.listTop) / kLineHeight);
  l.pictureX = l.left + 20 + kCharWidth * kListColumns;
  l.pictureY = l.listTop;
  const int room = l.right - 10 - l.pictureX;
  const int most = kind == BrowsedNames::kFlats ? kFlatPicture : kTexturePicture;
  // Less room than a flat needs means no picture at all: with screenRight 319 only 45 pixels are
  // left, so the width is 0 and DrawPicture returns at once.
  l.pictureWidth = room >= kFlatPicture ? std::min(most, room) : 0;
  l.pictureHeight = kind == BrowsedNames::kFlats ? kFlatPicture : std::min(kTexturePictureHeight, l.bottom - 60 - l.pictureY);
  return l;
}

void DrawPicture(BrowserPicture picture, const Layout& l, const std::string& name, int uses) {
  if (l.pictureWidth <= 0) return;
  const int x2 = l.pictureX + l.pictureWidth - 1, y2 = l.pictureY + l.pictureHeight - 1;
  // Three boxes painted over each other make the frame: the black one covers all but a one-pixel
  // dark edge at the top and left and a light one at the bottom and right.
  UseColor(DARKERGRAY);
  FillBox(I16(l.pictureX - 1), I16(l.pictureY - 1), I16(x2), I16(y2));
  UseColor(LIGHTGRAY);
  FillBox(I16(l.pictureX), I16(l.pictureY), I16(x2 + 1), I16(y2 + 1));
  UseColor(BLACK);
  FillBox(I16(l.pictureX), I16(l.pictureY), I16(x2), I16(y2));
  // Clears both caption lines before anything can return, so that no text of the name shown before
  // stays behind.
  UseColor(DARKGRAY);
  FillBox(I16(l.pictureX), I16(y2 + 6), I16(l.right - 6), I16(y2 + 36));
  UseColor(BLACK);
  if (name.empty()) return;
  PrintAt(I16(l.pictureX), I16(y2 + 8), "%s %c %s", name.c_str(), kDash, UsesText(uses).c_str());
  // With another key already waiting the picture is skipped, so a held arrow key is not slowed by
  // drawing each one. The waiting key leads to another round, which draws the picture once the
  // keys run out.
  if (BiosKeyWaiting()) return;
  const std::string size = picture(name, l.pictureX, l.pictureY, l.pictureWidth, l.pictureHeight);
  if (size.empty()) {
    if (name != "-") PrintAt(I16(l.pictureX), I16(y2 + 20), "no picture in the WAD files");
    return;
  }
  PrintAt(I16(l.pictureX), I16(y2 + 20), "%s", size.c_str());
}

void DrawFrame(BrowsedNames kind, const Layout& l) {
  RaisedPanel(I16(l.left), I16(l.top), I16(l.right), I16(l.bottom));
  UseColor(YELLOW);
  PrintAt(I16(l.left + 10), I16(l.top + 8), "%s", kind == BrowsedNames::kFlats ? "Find a flat" : "Find a wall texture");
  UseColor(LIGHTGRAY);
  PrintAt(I16(l.left + 10), I16(l.top + 26), "Filter:");
  SunkenPanel(I16(l.left + 74), I16(l.top + 22), I16(l.left + 74 + kCharWidth * 9 + 6), I16(l.top + 35));
  PrintAt(I16(l.left + 10), I16(l.bottom - 14), "Type to filter, Enter: choose, Esc: back");
}

// Both indexes count places in `shown`, not in the names, so a name is reached in two steps:
// names[shown[current]]. With `shown` empty, `current` is 0 but points at nothing, and must be
// checked for before use.
struct Listing {
  std::vector<size_t> shown;
  size_t current = 0;  // in `shown`
  size_t first = 0;    // the first line's entry in `shown`
};

// Repaints only what can change between keys; DrawFrame has drawn the rest once. Each text is
// printed on a freshly filled box, since a shorter one would leave the end of the longer one
// visible. `uses` must have an entry for every name, as it is indexed here without a check.
void DrawList(const std::vector<std::string>& names, const std::vector<int>& uses, const std::string& filter,
              const Listing& listing, const Layout& l) {
  UseColor(BLACK);
  FillBox(I16(l.left + 75), I16(l.top + 23), I16(l.left + 74 + kCharWidth * 9 + 5), I16(l.top + 34));
  UseColor(WHITE);
  PrintAt(I16(l.left + 77), I16(l.top + 25), "%s", filter.c_str());
  UseColor(DARKGRAY);
  FillBox(I16(l.left + 160), I16(l.top + 22), I16(l.right - 6), I16(l.top + 36));
  FillBox(I16(l.left + 10), I16(l.top + 42), I16(l.right - 6), I16(l.top + 52));
  UseColor(BLACK);
  PrintAt(I16(l.left + 160), I16(l.top + 26), "%zu of %zu", listing.shown.size(), names.size());
  PrintAt(I16(l.left + 10), I16(l.top + 44), "Tab: %s   Shift+Tab: sorted by %s",
          browserState.usedOnly ? "only what the level uses" : "every name", browserState.byUse ? "use" : "name");
  UseColor(DARKGRAY);
  FillBox(I16(l.left + 10), I16(l.listTop), I16(l.left + 10 + kCharWidth * kListColumns),
          I16(l.listTop + kLineHeight * l.lines - 1));
  if (listing.shown.empty()) {
    UseColor(BLACK);
    PrintAt(I16(l.left + 11), I16(l.listTop + 1), "%s", browserState.usedOnly ? "The level uses none of these" : "No name holds this");
  }
  for (int row = 0; row < l.lines && listing.first + size_t(row) < listing.shown.size(); ++row) {
    const size_t at = listing.shown[listing.first + size_t(row)];
    const bool highlighted = listing.first + size_t(row) == listing.current;
    const int y = l.listTop + kLineHeight * row;
    if (highlighted) {
      UseColor(BLUE);
      FillBox(I16(l.left + 10), I16(y), I16(l.left + 10 + kCharWidth * kListColumns), I16(y + kLineHeight - 1));
    }
    // snprintf cuts a longer line at kListColumns, which keeps it clear of the picture. A padded
    // name with "used 14 times" takes 8 + 3 + 13 = 24 of the 28 characters.
    char line[kListColumns + 1];
    if (uses[at] > 0) {
      snprintf(line, sizeof line, "%-8s %c %s", names[at].c_str(), kDash, UsesText(uses[at]).c_str());
    } else {
      snprintf(line, sizeof line, "%s", names[at].c_str());
    }
    UseColor(highlighted ? WHITE : BLACK);
    PrintAt(I16(l.left + 11), I16(y + 1), "%s", line);
  }
}

// The list position of `name`, or the first one.
size_t PositionOf(const std::vector<size_t>& shown, const std::vector<std::string>& names, const std::string& name) {
  // The comparison is exact, case included. A result of 0 can also mean that the name is not in
  // the list or that the list is empty.
  for (size_t k = 0; k < shown.size(); ++k) {
    if (names[shown[k]] == name) return k;
  }
  return 0;
}

// Moves the current line by a key; false for another key.
bool MoveByKey(Listing& listing, KeyCode key, int lines) {
  const size_t count = listing.shown.size();
  // Leaves before `count - 1` can wrap around for an empty list.
  if (count == 0) return false;
  const KeyCode scan = ScanOf(key);
  // A page is one line less than the list shows, so that one line stays in view as a guide: 9
  // lines move by 8.
  const size_t page = size_t(std::max(1, lines - 1));
  // At either end the arrow and page keys fall through to false, which makes BrowseNames beep;
  // Home and End count as moves even there.
  if (scan == ScanOf(KEY_DOWN) && listing.current + 1 < count) {
    ++listing.current;
  } else if (scan == ScanOf(KEY_UP) && listing.current > 0) {
    --listing.current;
  } else if (scan == ScanOf(KEY_PGDN) && listing.current + 1 < count) {
    listing.current = std::min(count - 1, listing.current + page);
  } else if (scan == ScanOf(KEY_PGUP) && listing.current > 0) {
    // Compared before subtracting, because the unsigned position would wrap below zero.
    listing.current = listing.current > page ? listing.current - page : 0;
  } else if (scan == ScanOf(KEY_HOME)) {
    listing.current = 0;
  } else if (scan == ScanOf(KEY_END)) {
    listing.current = count - 1;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Counts every field into a map first and then looks each name up, so the level is walked once
// however many names there are. A SideDef with the same texture in all three fields adds 3. The
// result has one entry per name, in the order of `names`.
std::vector<int> UsesOf(BrowsedNames kind, const std::vector<std::string>& names) {
  std::map<std::string, int> counted;
  if (kind == BrowsedNames::kWallTextures) {
    for (const SideDef& side : levelData.sideDefArray) {
      ++counted[FieldText(side.upperTexture)];
      ++counted[FieldText(side.lowerTexture)];
      ++counted[FieldText(side.normalTexture)];
    }
  } else {
    for (const Sector& sector : levelData.sectorArray) {
      ++counted[FieldText(sector.floorTexture)];
      ++counted[FieldText(sector.ceilingTexture)];
    }
  }
  // "-" is no texture, however many fields hold it.
  counted.erase("-");
  std::vector<int> uses;
  uses.reserve(names.size());
  for (const std::string& name : names) {
    auto found = counted.find(UpperText(name));
    uses.push_back(found == counted.end() ? 0 : found->second);
  }
  return uses;
}

// An empty filter needs no case of its own, as find gives 0 for an empty text. Names beyond the
// end of `uses` count as unused.
std::vector<size_t> ShownNames(const std::vector<std::string>& names, const std::vector<int>& uses,
                               const std::string& filter, bool usedOnly, bool byUse) {
  const std::string wanted = UpperText(filter);
  std::vector<size_t> shown;
  for (size_t k = 0; k < names.size(); ++k) {
    const int used = k < uses.size() ? uses[k] : 0;
    if (usedOnly && used == 0) continue;
    if (UpperText(names[k]).find(wanted) == std::string::npos) continue;
    shown.push_back(k);
  }
  if (byUse) {
    // The stable sort is what keeps names with equal counts in their given order: uses of 3, 0, 3,
    // 7 give the positions 3, 0, 2, 1.
    std::stable_sort(shown.begin(), shown.end(), [&](size_t a, size_t b) {
      return (a < uses.size() ? uses[a] : 0) > (b < uses.size() ? uses[b] : 0);
    });
  }
  return shown;
}

bool BrowseNames(BrowsedNames kind, const std::vector<std::string>& names, std::string& name,
                 BrowserPicture picture) {
  HiddenPointer hidden;
  const std::vector<int> uses = UsesOf(kind, names);
  const Layout layout = LayoutFor(kind);
  std::string filter;
  Listing listing;
  listing.shown = ShownNames(names, uses, filter, browserState.usedOnly, browserState.byUse);
  listing.current = PositionOf(listing.shown, names, name);
  DrawFrame(kind, layout);
  for (;;) {
    // Scrolls just far enough to show the current line. With 9 lines and `first` 0, moving to
    // position 9 makes `first` 1.
    if (listing.current < listing.first) listing.first = listing.current;
    if (listing.current >= listing.first + size_t(layout.lines)) listing.first = listing.current + 1 - size_t(layout.lines);
    DrawList(names, uses, filter, listing, layout);
    const bool any = !listing.shown.empty();
    const size_t at = any ? listing.shown[listing.current] : 0;
    DrawPicture(picture, layout, any ? names[at] : std::string(), any ? uses[at] : 0);

    const KeyCode key = ReadKeyOrWheel();
    const int character = CharOf(key);
    // Remembered before the list changes. When nothing is listed the caller's name stands in, so
    // that widening the filter again leads back to it.
    const std::string highlighted = any ? names[at] : name;
    bool refilter = false;
    if (character == CHAR_ENTER && any) {
      name = names[at];
      return true;
    }
    if (character == CHAR_ESC) return false;
    if (character == CHAR_TAB) {
      browserState.usedOnly = !browserState.usedOnly;
      // A switch changes browserState itself, so it stays as set for the next browser, even after
      // Esc.
      refilter = true;
    } else if (ScanOf(key) == ScanOf(KEY_SHIFT_TAB) && character == 0) {
      browserState.byUse = !browserState.byUse;
      refilter = true;
    } else if (character >= kFirstTyped && character < 127 && filter.size() < kFilterLength) {
      filter += Upper(static_cast<char>(character));
      refilter = true;
    } else if (character == CHAR_BACKSPACE && !filter.empty()) {
      filter.pop_back();
      refilter = true;
    } else if (!MoveByKey(listing, key, layout.lines)) {
      ErrorBeep();
    }
    if (refilter) {
      listing.shown = ShownNames(names, uses, filter, browserState.usedOnly, browserState.byUse);
      listing.current = PositionOf(listing.shown, names, highlighted);
      // Scrolling starts again from the top, and the test at the head of the loop brings the
      // current line back into view: position 20 of 9 visible lines gives `first` 12.
      listing.first = 0;
    }
  }
}
