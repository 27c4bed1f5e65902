// The notice box of many lines: the layout of ShowNotice's box, as tall as its lines.
#include "ui/noticebox.h"

#include <algorithm>

#include "platform/platform.h"
#include "ui/graphics.h"

namespace {

constexpr int kCharWidth = 8;     // pixels per character of the built-in font
constexpr int kLineHeight = 10;   // pixels from one line to the next
constexpr int kMargin = 10;       // pixels from the box's edge to its text
constexpr int kScreenMargin = 8;  // pixels kept free around the box
constexpr int kKeyLineGap = 10;   // pixels between the last line and the key line
constexpr int kQuoteGap = 4;      // pixels between the headings and the quoted lines
const char* const kKeyLine = "Press any key to Continue...";

// One line of the box and whether it is a heading.
struct BoxLine {
  std::string text;
  bool heading;
};

// The line as the font shows it: control and other unprintable characters as '?'.
std::string Shown(const std::string& text) {
  std::string shown;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    shown += (u == '\t') ? ' ' : (u < 32 || u > 126) ? '?' : c;
  }
  return shown;
}

// Breaks a line into pieces of at most `width` characters, at the last blank when there is one.
void Break(const std::string& text, size_t width, bool heading, std::vector<BoxLine>& out) {
  std::string rest = Shown(text);
  while (rest.size() > width) {
    size_t cut = rest.rfind(' ', width);
    if (cut == std::string::npos || cut == 0) cut = width;
    out.push_back({rest.substr(0, cut), heading});
    rest = rest.substr(cut < rest.size() && rest[cut] == ' ' ? cut + 1 : cut);
  }
  out.push_back({rest, heading});
}

}  // namespace

void ShowLongNotice(const std::vector<std::string>& lines, size_t headingLines) {
  const int screenWidth = screen.screenRight + 1, screenHeight = screen.screenBottom + 1;
  const size_t widest = static_cast<size_t>(std::max(1, (screenWidth - 2 * kScreenMargin - 2 * kMargin) / kCharWidth));
  const size_t tallest = static_cast<size_t>(
      std::max(1, (screenHeight - 2 * kScreenMargin - 2 * kMargin - kKeyLineGap - kLineHeight) / kLineHeight));
  std::vector<BoxLine> shown;
  for (size_t i = 0; i < lines.size(); ++i) Break(lines[i], widest, i < headingLines, shown);
  if (shown.size() > tallest) shown.resize(tallest);

  size_t width = std::string(kKeyLine).size();
  for (const BoxLine& line : shown) width = std::max(width, line.text.size());
  const int boxWidth = static_cast<int>(width) * kCharWidth + 2 * kMargin + 2;
  const bool quotes = !shown.empty() && !shown.back().heading && shown.front().heading;
  const int keyLineY = kMargin - 2 + static_cast<int>(shown.size()) * kLineHeight + kKeyLineGap + (quotes ? kQuoteGap : 0);
  const int boxHeight = keyLineY + 15;
  const int x = (screen.screenRight - boxWidth) / 2, y = (screen.screenBottom - boxHeight) / 2;

  const bool pointer = screen.mousePresent;
  if (pointer) PointerOff();
  RaisedPanel(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + boxWidth),
              static_cast<int16_t>(y + boxHeight));
  for (size_t i = 0; i < shown.size(); ++i) {
    UseColor(shown[i].heading ? WHITE : BLACK);
    const int lineY = y + kMargin - 2 + static_cast<int>(i) * kLineHeight + (shown[i].heading ? 0 : kQuoteGap);
    PrintAt(static_cast<int16_t>(x + kMargin), static_cast<int16_t>(lineY), "%s", shown[i].text.c_str());
  }
  UseColor(YELLOW);
  PrintAt(static_cast<int16_t>(x + kMargin), static_cast<int16_t>(y + keyLineY), "%s", kKeyLine);
  BiosReadKey();
  if (pointer) PointerOn();
}
