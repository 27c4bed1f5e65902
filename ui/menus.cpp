// The menu engine: a raised panel with a column of numbered or hot-key entries, driven by
// the keyboard and the mouse, and the two front ends that build its argument arrays.
#include "ui/menus.h"

#include <cstring>

#include "frame/fatal.h"
#include "ui/graphics.h"

namespace {

constexpr int kMaxEntries = 30;
constexpr int kCharWidth = 8;    // pixels per character of the built-in font
constexpr int kLineHeight = 10;  // pixels per text line

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

// Extra width beyond the longest text: margins, plus the label column of numbered menus.
constexpr int kHotKeyExtraWidth = 19;
constexpr int kNumberedExtraWidth = 53;

struct MenuState {
  bool nextByPress = false;  // see OpenNextMenuByPress
};
MenuState menuState;

// The label in front of numbered entry `index`: "1".."9", then "A", "B", ...
char NumberLabel(int index) { return static_cast<char>(index < 9 ? '1' + index : index + 56); }

// Where a menu sits on the screen once centring and the right-edge clamp are applied.
struct MenuPlace {
  int x = 0;
  int y = 0;
  int y0 = 0;     // origin of the entry lines: entry i is at y0 + 8 + 10 i
  int width = 0;  // panel width in pixels minus one: the right edge is x + width
};

MenuPlace PlaceMenu(int x, int y, const char* title, int count, bool numbered,
                    const char* const* texts) {
  int longest = 0;
  for (int i = 0; i < count; ++i) {
    int length = static_cast<int>(strlen(texts[i]));
    if (length > longest) longest = length;
  }
  int minimum = title != nullptr ? static_cast<int>(strlen(title)) - 2 : 1;
  if (longest < minimum) longest = minimum;

  MenuPlace place;
  place.width = kCharWidth * longest + (numbered ? kNumberedExtraWidth : kHotKeyExtraWidth);
  int top = title != nullptr ? 28 : 12;
  if (x < 0) x = (screen.screenRight - place.width) / 2;
  if (y < 0) y = (screen.screenBottom - kLineHeight * count - top) / 2;
  if (x > screen.screenRight - place.width) x = screen.screenRight - place.width;
  place.x = x;
  place.y = y;
  place.y0 = title != nullptr ? y + 16 : y;
  return place;
}

struct Menu {
  MenuPlace place;
  int count = 0;
  const int16_t* hotKeys = nullptr;  // nullptr for a numbered menu
  const char* const* texts = nullptr;
  const int16_t* hotKeyPositions = nullptr;

  bool Numbered() const { return hotKeys == nullptr; }
  bool Valid(int index) const { return index >= 0 && index < count; }
};

// Paints entry `index` plain or highlighted; entries without a hot-key letter look disabled.
void PaintEntry(const Menu& menu, int index, bool highlighted) {
  if (!menu.Valid(index)) return;
  int16_t position = menu.Numbered() ? 0 : menu.hotKeyPositions[index];
  if (!menu.Numbered() && position < 1) {
    UseColor(DARKERGRAY);
  } else {
    UseColor(highlighted ? WHITE : BLACK);
  }
  PaintMenuEntry(static_cast<int16_t>(menu.place.x), static_cast<int16_t>(menu.place.y0),
                 static_cast<int16_t>(index), menu.texts[index], position, menu.Numbered());
}

// The entry a key moves to or picks; `done` is set when the key ends the menu.
int HandleMenuKey(const Menu& menu, KeyCode key, int current, bool& done) {
  int character = key & 0xff;
  KeyCode scan = key & 0xff00;
  int last = menu.count - 1;
  if (character == CHAR_ENTER) {
    done = true;
    return current;
  }
  if (character == CHAR_ESC) {
    done = true;
    return -1;
  }
  if (scan == KEY_UP) return current <= 0 ? last : current - 1;
  if (scan == KEY_DOWN) return current >= last ? 0 : current + 1;
  if (scan == KEY_HOME) return 0;
  if (scan == KEY_END) return last;
  if (scan == KEY_PGUP) return current <= 4 ? 0 : current - 5;
  if (scan == KEY_PGDN) return current >= menu.count - 5 ? last : current + 5;
  // Numbers and letters pick by position in hot-key menus too, before the hot keys count.
  if (character >= '1' && character <= '9' && character - '1' < menu.count) {
    done = true;
    return character - '1';
  }
  if (character >= 'A' && character <= 'Z' && character - 56 < menu.count) {
    done = true;
    return character - 56;
  }
  if (character >= 'a' && character <= 'z' && character - 88 < menu.count) {
    done = true;
    return character - 88;
  }
  if (!menu.Numbered()) {
    int wanted = character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character;
    for (int i = 0; i < menu.count; ++i) {
      if (menu.hotKeys[i] == wanted) {
        done = true;
        return i;
      }
    }
  }
  ErrorBeep();
  return current;
}

}  // namespace

void PaintMenuEntry(int16_t x, int16_t y0, int16_t index, const char* text,
                    int16_t hotKeyPosition, bool numbered) {
  HiddenPointer hidden;
  uint8_t entryColour = GfxGetColor();
  int line = y0 + 8 + kLineHeight * index;
  if (numbered) {
    PrintAt(static_cast<int16_t>(x + 26), static_cast<int16_t>(line), "- %s", text);
    UseColor(WHITE);
    PrintAt(static_cast<int16_t>(x + 10), static_cast<int16_t>(line), "%c", NumberLabel(index));
  } else {
    PrintAt(static_cast<int16_t>(x + 10), static_cast<int16_t>(line), "%s", text);
    // A position past the end of the text has no letter to show.
    if (hotKeyPosition >= 1 && hotKeyPosition <= static_cast<int>(strlen(text))) {
      UseColor(WHITE);
      PrintAt(static_cast<int16_t>(x + 2 + kCharWidth * hotKeyPosition),
              static_cast<int16_t>(line), "%c", text[hotKeyPosition - 1]);
    }
  }
  GfxSetColor(entryColour);
}

void OpenNextMenuByPress(bool byPress) { menuState.nextByPress = byPress; }

namespace {

// RunMenu with a preview beside it.
int16_t RunPreviewedMenu(int16_t x, int16_t y, const char* title, int16_t count, const int16_t* hotKeys,
                         const char* const* texts, const int16_t* hotKeyPositions, MenuPreview preview,
                         void* context) {
  const bool byPress = menuState.nextByPress;
  menuState.nextByPress = false;
  Menu menu;
  menu.count = count < 0 ? 0 : count;
  menu.hotKeys = hotKeys;
  menu.texts = texts;
  menu.hotKeyPositions = hotKeyPositions;
  menu.place = PlaceMenu(x, y, title, menu.count, menu.Numbered(), texts);
  const MenuPlace& place = menu.place;

  {
    HiddenPointer hidden;
    RaisedPanel(static_cast<int16_t>(place.x), static_cast<int16_t>(place.y),
                static_cast<int16_t>(place.x + place.width),
                static_cast<int16_t>(place.y + kLineHeight * menu.count + (title ? 28 : 12)));
    if (title != nullptr) {
      UseColor(YELLOW);
      PrintAt(static_cast<int16_t>(place.x + 10), static_cast<int16_t>(place.y + 8), "%s", title);
    }
  }
  for (int i = 0; i < menu.count; ++i) PaintEntry(menu, i, false);

  int current = 0;
  int highlighted = -1;
  // A menu opened by a press starts with that button down: its release may be the first
  // thing the mouse says.
  int previousButtons = byPress ? kLeftButton : 0;
  bool done = false;
  bool clickOpened = false;  // the click on the title opened the menu and it stays open
  while (!done) {
    bool news = false;
    if (screen.mousePresent) {
      int16_t oldX = screen.cursorX;
      int16_t oldY = screen.cursorY;
      int16_t buttons = 0;
      PollMouse(&screen.cursorX, &screen.cursorY, &buttons);
      bool inColumns = screen.cursorX >= place.x && screen.cursorX <= place.x + place.width;
      int row = (screen.cursorY - place.y0 - 8) / kLineHeight;
      bool moved = screen.cursorX != oldX || screen.cursorY != oldY;
      if (buttons & kRightButton) {
        current = -1;
        done = true;
      } else if (buttons == kLeftButton && inColumns) {
        current = row;
      } else if (buttons == 0 && previousButtons == kLeftButton) {
        if (byPress && !clickOpened && screen.cursorY < place.y) {
          clickOpened = true;
          current = -1;
        } else {
          done = true;
        }
      } else if (buttons == 0 && clickOpened && moved) {
        current = inColumns ? row : -1;
      }
      news = buttons != previousButtons || screen.cursorX != oldX || screen.cursorY != oldY;
      previousButtons = buttons;
      // The wheel moves the highlight as Up and Down do.
      if (int step = done ? 0 : MouseWheelStep()) {
        current = HandleMenuKey(menu, step > 0 ? KEY_UP : KEY_DOWN, current, done);
        news = true;
      }
    }
    // Once the mouse has ended the menu, a waiting key is left for the caller.
    if (!done && BiosKeyWaiting()) {
      current = HandleMenuKey(menu, BiosReadKey(), current, done);
      news = true;
    }
    if (current != highlighted) {
      PaintEntry(menu, highlighted, false);
      PaintEntry(menu, current, true);
      highlighted = current;
      if (preview != nullptr && !done) {
        HiddenPointer hidden;
        preview(static_cast<int16_t>(menu.Valid(current) ? current : -1), static_cast<int16_t>(place.x),
                static_cast<int16_t>(place.y), static_cast<int16_t>(place.x + place.width),
                static_cast<int16_t>(place.y + kLineHeight * menu.count + (title ? 28 : 12)), context);
      }
    }
    if (!news && !done) IdleWait();
  }
  return static_cast<int16_t>(menu.Valid(current) ? current + 1 : 0);
}

}  // namespace

int16_t RunMenu(int16_t x, int16_t y, const char* title, int16_t count, const int16_t* hotKeys,
                const char* const* texts, const int16_t* hotKeyPositions) {
  return RunPreviewedMenu(x, y, title, count, hotKeys, texts, hotKeyPositions, nullptr, nullptr);
}

int16_t NumberedMenu(int16_t x, int16_t y, const char* title, std::span<const char* const> texts) {
  return NumberedMenu(x, y, title, texts, nullptr, nullptr);
}

int16_t NumberedMenu(int16_t x, int16_t y, const char* title, std::span<const char* const> texts,
                     MenuPreview preview, void* context) {
  const char* collected[kMaxEntries];
  int16_t count = 0;
  for (const char* text : texts) {
    if (text == nullptr || count == kMaxEntries) break;
    collected[count++] = text;
  }
  return RunPreviewedMenu(x, y, title, count, nullptr, collected, nullptr, preview, context);
}

int16_t NumberedMenu(int16_t x, int16_t y, const char* title,
                     std::initializer_list<const char*> texts) {
  return NumberedMenu(x, y, title, std::span<const char* const>(texts.begin(), texts.size()));
}

int16_t PullDownMenu(int16_t x, int16_t y, std::span<const PullDownEntry> entries) {
  const char* texts[kMaxEntries];
  int16_t returnCodes[kMaxEntries];
  int16_t hotKeys[kMaxEntries];
  int16_t positions[kMaxEntries];
  int16_t count = 0;
  for (const PullDownEntry& entry : entries) {
    if (entry.text == nullptr || count == kMaxEntries) break;
    if (entry.returnCode == 0 || entry.hotKey == 0 || entry.hotKeyPosition == 0) {
      FatalError("BUG: PullDownMenu() called with invalid arguments");
    }
    texts[count] = entry.text;
    returnCodes[count] = entry.returnCode;
    hotKeys[count] = entry.hotKey;
    positions[count] = entry.hotKeyPosition;
    ++count;
  }
  int16_t chosen = RunMenu(x, y, nullptr, count, hotKeys, texts, positions);
  return chosen == 0 ? 0 : returnCodes[chosen - 1];
}

int16_t PullDownMenu(int16_t x, int16_t y, std::initializer_list<PullDownEntry> entries) {
  return PullDownMenu(x, y, std::span<const PullDownEntry>(entries.begin(), entries.size()));
}
