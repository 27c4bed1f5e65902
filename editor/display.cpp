// The map display: the full picture in each edit mode's colours with grid, menu bar and
// information bar, the quick picture used while scrolling, and the XOR highlights.
#include "editor/display.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "editor/settings.h"
#include "editor/testplay.h"
#include "gamedef/levelnames.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "platform/platform.h"
#include "ui/graphics.h"
#include "ui/settings.h"
#include "wad/wad.h"

DisplayState displayState;

void ResetDisplayState() { displayState = DisplayState{}; }

namespace {

// Rows the information bar takes at the bottom of the screen, and its text row.
constexpr int16_t kInfoBarRows = 13;
constexpr int16_t kInfoBarTextRise = 9;
constexpr int16_t kCharWidth = 8;  // pixels per character of the built-in font
// Half the size of the plain Thing cross and of the Vertex highlight square, in map units.
constexpr int kPlainThingHalf = 14;
constexpr int kVertexHighlightHalf = 14;
// Free memory at or below these amounts is shown in warning colours.
constexpr long kMemoryLow = 49999;
constexpr long kMemoryVeryLow = 19999;
// In LineDefs mode the bar has room for eight digits and a gap between the free memory and
// the scale; today's machines have far more bytes free, and that far above the warning
// thresholds the figure only says "plenty", so larger amounts are shown as this.
constexpr long kMemoryShownMost = 99999999;

// Map coordinates are added and subtracted in 32 bits; the drawing takes 16-bit map units,
// and the view never shows anything past the 16-bit range, so points beyond it are put on
// its edge instead of wrapping to the other side of the map.
int16_t Saturate(long value) { return int16_t(std::clamp<long>(value, INT16_MIN, INT16_MAX)); }

void MapLine(long x1, long y1, long x2, long y2) {
  PlotMapLine(Saturate(x1), Saturate(y1), Saturate(x2), Saturate(y2));
}

void MapArrow(long x1, long y1, long x2, long y2) {
  PlotMapArrow(Saturate(x1), Saturate(y1), Saturate(x2), Saturate(y2));
}

// The map square with corners (x - h, y - h) and (x + h, y + h), as four lines.
void MapSquare(long x, long y, long h) {
  MapLine(x - h, y - h, x - h, y + h);
  MapLine(x - h, y + h, x + h, y + h);
  MapLine(x + h, y + h, x + h, y - h);
  MapLine(x + h, y - h, x - h, y - h);
}

void MapCross(long x, long y, long h) {
  MapLine(x - h, y, x + h, y);
  MapLine(x, y - h, x, y + h);
}

bool LineDefEnds(const LineDef& line, const Vertex** start, const Vertex** end) {
  if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) return false;
  *start = &levelData.vertexArray[size_t(line.startVertex)];
  *end = &levelData.vertexArray[size_t(line.endVertex)];
  return true;
}

int16_t SectorsModeColour(const LevelData& level, const LineDef& line) {
  int16_t front = SectorOfSide(level, line.firstSideDef);
  if (front < 0) return LIGHTRED;
  const Sector& s = level.sectorArray[size_t(front)];
  int16_t colour = LineDefFlagColour(line.flags);
  if (s.tag > 0)
    colour = LIGHTGREEN;
  else if (s.type > 0)
    colour = LIGHTCYAN;
  if (!ValidSideDef(level, line.secondSideDef)) return colour;
  int16_t back = SectorOfSide(level, line.secondSideDef);
  if (back < 0) return LIGHTRED;
  const Sector& k = level.sectorArray[size_t(back)];
  if (k.tag > 0) return LIGHTGREEN;
  if (k.type > 0) return LIGHTCYAN;
  return colour;
}

void DrawLineDefs(int16_t mode) {
  if (mode != kModeThings && mode != kModeLineDefs && mode != kModeVertices &&
      mode != kModeSectors)
    return;
  int16_t lastColour = -1;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[size_t(i)];
    const Vertex *start, *end;
    if (!LineDefEnds(line, &start, &end)) continue;
    int16_t colour = LineDefColour(mode, i);
    if (colour != lastColour) {
      UseColor(colour);
      lastColour = colour;
    }
    if (mode == kModeVertices)
      PlotMapArrow(start->x, start->y, end->x, end->y);
    else
      PlotMapLine(start->x, start->y, end->x, end->y);
  }
}

void DrawVertices() {
  UseColor(LIGHTGREEN);
  for (const Vertex& v : levelData.vertexArray) {
    long x = v.x, y = v.y;
    MapLine(x - 1, y - 1, x + 1, y - 1);
    MapLine(x + 1, y - 1, x + 1, y + 1);
    MapLine(x - 1, y - 1, x - 1, y + 1);
    MapLine(x - 1, y + 1, x + 1, y + 1);
  }
}

// The arrow of a Thing facing one of the eight compass angles; false for other angles.
bool ThingArrow(const Thing& thing, long r) {
  double x = thing.x, y = thing.y, d = double(r) / 1.4;
  auto t = [](double v) { return long(std::trunc(v)); };
  switch (thing.angle) {
    case 0: MapArrow(t(x - r), t(y), t(x + r), t(y)); return true;
    case 45: MapArrow(t(x - d), t(y - d), t(x + d), t(y + d)); return true;
    case 90: MapArrow(t(x), t(y - r), t(x), t(y + r)); return true;
    case 135: MapArrow(t(x + d), t(y - d), t(x - d), t(y + d)); return true;
    case 180: MapArrow(t(x + r), t(y), t(x - r), t(y)); return true;
    case 225: MapArrow(t(x + d), t(y + d), t(x - d), t(y - d)); return true;
    case 270: MapArrow(t(x), t(y + r), t(x), t(y - r)); return true;
    case 315: MapArrow(t(x - d), t(y + d), t(x + d), t(y - d)); return true;
    default: return false;
  }
}

void DrawThings(int16_t mode) {
  if (mode != kModeThings) {
    UseColor(DARKGRAY);
    for (const Thing& thing : levelData.thingArray) MapCross(thing.x, thing.y, kPlainThingHalf);
    return;
  }
  for (const Thing& thing : levelData.thingArray) {
    int16_t r = ThingRadiusOf(thing.type);
    UseColor(ThingColourOf(thing.type));
    if (editorSettings.thingangle)
      ThingArrow(thing, r);
    else
      MapCross(thing.x, thing.y, r);
    PlotMapCircle(thing.x, thing.y, r);
  }
}

// The level's name from its marker, or the name it was opened under when it has none.
std::string LevelName() {
  DirIndex entry = levelData.levelEntry;
  if (entry >= 0 && size_t(entry) < wads.masterDir.size()) {
    const char* name = wads.masterDir[size_t(entry)].name;
    return std::string(name, strnlen(name, 8));
  }
  return currentLevelName;
}

void HighlightThing(int16_t n) {
  const Thing& thing = levelData.thingArray[size_t(n)];
  long f = (3L * ThingRadiusOf(thing.type)) / 2;
  MapSquare(thing.x, thing.y, f);
  if (!editorSettings.thingangle) PlotMapHeading(thing.x, thing.y, uint16_t((long(thing.angle) * 182) & 0xffff));
}

void HighlightLineDef(int16_t n, int16_t colour) {
  const LineDef& line = levelData.lineDefArray[size_t(n)];
  const Vertex *start, *end;
  if (LineDefEnds(line, &start, &end)) {
    long xs = start->x, ys = start->y, xe = end->x, ye = end->y;
    long mx = (xs + xe) / 2, my = (ys + ye) / 2;
    MapLine(mx, my, mx + (ye - ys) / 3, my + (xs - xe) / 3);
    GfxSetLineThickness(2);
    PlotMapArrow(start->x, start->y, end->x, end->y);
    GfxSetLineThickness(1);
  }
  if (colour == LIGHTRED || line.tag <= 0) return;
  for (int16_t s = 0; s < levelData.sectorCount(); ++s)
    if (levelData.sectorArray[size_t(s)].tag == line.tag) HighlightOne(kModeSectors, s, LIGHTRED);
}

void HighlightSector(int16_t n, int16_t colour) {
  GfxSetLineThickness(2);
  for (const LineDef& line : levelData.lineDefArray) {
    if (SectorOfSide(line.firstSideDef) != n && SectorOfSide(line.secondSideDef) != n) continue;
    const Vertex *start, *end;
    if (LineDefEnds(line, &start, &end)) PlotMapLine(start->x, start->y, end->x, end->y);
  }
  int16_t tag = levelData.sectorArray[size_t(n)].tag;
  if (colour == LIGHTRED || tag <= 0) return;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    if (levelData.lineDefArray[size_t(i)].tag != tag) continue;
    GfxSetLineThickness(1);
    HighlightOne(kModeLineDefs, i, LIGHTRED);
  }
}

// The information bar's panel; returns the row of its text.
int16_t InfoBarPanel() {
  const int16_t bottom = screen.screenBottom;
  RaisedPanel(0, int16_t(bottom - 12), screen.screenRight, bottom);
  return int16_t(bottom - kInfoBarTextRise);
}

// The scale and the grid step at the right of the information bar.
void PrintScale(int16_t textY, int16_t gridStep) {
  int16_t scaleX = int16_t(screen.screenRight - 176);
  float ppu = screen.pixelsPerUnit;
  if (ppu < 1)
    PrintAt(scaleX, textY, "Scale: 1/%d  Grid: %d", int(std::trunc(1 / ppu + 0.5f)), gridStep);
  else
    PrintAt(scaleX, textY, "Scale: %d/1  Grid: %d", int(std::trunc(ppu)), gridStep);
}

}  // namespace

int16_t LineDefFlagColour(int16_t flags) {
  if (flags & 0x01) return LIGHTGRAY;
  if (flags & 0x02) return DARKGREEN;
  if (flags & 0x20) return DARKMAGENTA;
  if (flags & 0x40) return DARKRED;
  if (flags & 0x80) return ORANGE;
  return DARKGRAY;
}

int16_t LineDefColour(int16_t mode, int16_t lineDef) { return LineDefColourIn(levelData, mode, lineDef); }

int16_t LineDefColourIn(const LevelData& level, int16_t mode, int16_t lineDef) {
  if (lineDef < 0 || lineDef >= level.lineDefCount()) return DARKGRAY;
  const LineDef& line = level.lineDefArray[size_t(lineDef)];
  switch (mode) {
    case kModeLineDefs:
      if (line.type > 0) return line.tag > 0 ? LIGHTMAGENTA : LIGHTGREEN;
      if (line.tag > 0) return LIGHTRED;
      return LineDefFlagColour(line.flags);
    case kModeVertices:
      return DARKGRAY;
    case kModeSectors:
      return SectorsModeColour(level, line);
    default:
      return LineDefFlagColour(line.flags);
  }
}

std::string EditorTitle(int16_t mode) {
  std::string title = std::string("Editing ") + EditModeNameOf(mode) + " on " + LevelName();
  if (levelData.mapChanged)
    title += " #";
  else if (levelData.levelChanged)
    title += " *";
  return title;
}

void DrawGrid(int16_t gridStep) {
  if (gridStep <= 0) return;
  // Counted in 32 bits and kept to the 16-bit range: -32768 is on every power-of-two grid,
  // and no line lies past 32767, so both loops end wherever the view is. Each bound is the
  // first grid line at or beyond its screen edge, so the lines reach every edge of the map
  // area (rounding the top edge down would leave the rows under the menu bar bare).
  long step = gridStep, mask = -step;
  auto inRange = [](long v) { return std::clamp<long>(v, INT16_MIN, INT16_MAX); };
  long x0 = inRange(long(MapXOf(0)) & mask);
  long x1 = inRange((long(MapXOf(screen.screenRight)) + step) & mask);
  long y0 = inRange((long(MapYOf(screen.screenBottom)) - step) & mask);
  long y1 = inRange((long(MapYOf(0)) + step) & mask);
  UseColor(DARKBLUE);
  for (long x = x0; x <= x1; x += step) MapLine(x, y0, x, y1);
  for (long y = y0; y <= y1; y += step) MapLine(x0, y, x1, y);
}

void DrawMenuBar() {
  RaisedPanel(0, 0, screen.screenRight, 16);
  UseColor(WHITE);
  PrintAt(20, 4, "File  Edit  Search  Modes  Misc  Objects  Check");
  PrintAt(20, 6, "_     _     _       _       _    _        _    ");
  PrintAt(int16_t(screen.screenRight - 45), 4, "Help");
  PrintAt(int16_t(screen.screenRight - 45), 6, "_   ");
}

namespace {

// The information bar's text for the game of a running test, in the place of the free
// memory and cut to the room before the scale; "" when no game runs.
std::string GameText(int16_t mode) {
  const std::string& game = RunningTestGame();
  if (game.empty()) return {};
  const int16_t memoryX = int16_t(screen.screenMidX - (mode == kModeLineDefs ? 10 : 50));
  const size_t room = size_t(std::max(0, (screen.screenRight - 176 - memoryX) / kCharWidth - 1));
  std::string text = "Game: " + game;
  return text.size() > room ? text.substr(0, room) : text;
}

}  // namespace

void DrawInfoBar(int16_t mode, int16_t gridStep) {
  const int16_t textY = InfoBarPanel();
  PrintAt(5, textY, "%s", EditorTitle(mode).c_str());
  PrintScale(textY, gridStep);
  int16_t memoryX = int16_t(screen.screenMidX - (mode == kModeLineDefs ? 10 : 50));
  // While a test runs, its game takes the place of the free memory.
  if (const std::string game = GameText(mode); !game.empty()) {
    UseColor(WHITE);
    PrintAt(memoryX, textY, "%s", game.c_str());
    return;
  }
  long freeMemory = (displayState.freeMemory ? displayState.freeMemory : FreeMemoryBytes)();
  if (freeMemory <= kMemoryLow) UseColor(freeMemory > kMemoryVeryLow ? RED : LIGHTRED);
  PrintAt(memoryX, textY, "Free mem: %lu",
          static_cast<unsigned long>(std::clamp(freeMemory, 0L, kMemoryShownMost)));
}

namespace {

// Characters of the free memory text at its longest ("Free mem: " and eight digits).
constexpr int16_t kMemoryTextLongest = 18;
// The tab that holds the count of marked objects when the bar has no room for it: under the
// menu bar's right end (the object panels take the bottom corners), this many rows high.
constexpr int16_t kMarkTabTop = 17;
constexpr int16_t kMarkTabRows = 14;

std::string MarkCountText(size_t marked) { return std::to_string(marked) + " marked"; }

// The stretch of the bar's row between the free memory and the scale, one character clear
// of each.
void MarkCountRoom(int16_t mode, int16_t* left, int16_t* right) {
  int16_t memoryX = int16_t(screen.screenMidX - (mode == kModeLineDefs ? 10 : 50));
  const int16_t used = std::max<int16_t>(kMemoryTextLongest, int16_t(GameText(mode).size()));
  *left = int16_t(memoryX + kCharWidth * (used + 1));
  *right = int16_t(screen.screenRight - 176 - kCharWidth);
}

}  // namespace

bool MarkCountOnTab(int16_t mode, size_t marked) {
  if (marked == 0) return false;
  int16_t left = 0, right = 0;
  MarkCountRoom(mode, &left, &right);
  return int(MarkCountText(marked).size()) * kCharWidth > right - left;
}

void DrawMarkCount(int16_t mode, size_t marked) {
  const std::string text = MarkCountText(marked);
  const int16_t width = int16_t(text.size() * kCharWidth);
  const int16_t bottom = screen.screenBottom;
  if (MarkCountOnTab(mode, marked)) {
    const int16_t x = int16_t(screen.screenRight - width - 12);
    RaisedPanel(x, kMarkTabTop, screen.screenRight, int16_t(kMarkTabTop + kMarkTabRows - 1));
    PrintAt(int16_t(x + 6), int16_t(kMarkTabTop + 3), "%s", text.c_str());
    return;
  }
  int16_t left = 0, right = 0;
  MarkCountRoom(mode, &left, &right);
  const int16_t textY = int16_t(bottom - kInfoBarTextRise);
  if (right < left) return;
  UseColor(DARKGRAY);
  FillBox(left, textY, right, int16_t(textY + 7));
  if (marked == 0) return;
  UseColor(BLACK);
  PrintAt(int16_t(left + (right - left + 1 - width) / 2), textY, "%s", text.c_str());
}

void DrawInfoBarState(const std::string& state, int16_t gridStep) {
  const int16_t textY = InfoBarPanel();
  // Cut to the room before the scale.
  const size_t room = size_t(std::max(0, (screen.screenRight - 176 - 5) / kCharWidth - 1));
  PrintAt(5, textY, "%s", state.substr(0, room).c_str());
  PrintScale(textY, gridStep);
}

int16_t MapAreaBottom() { return uiSettings.infobar ? int16_t(screen.screenBottom - kInfoBarRows) : screen.screenBottom; }

void DrawFullMap(int16_t mode, int16_t gridStep, bool gridVisible) {
  WipeMapArea(uiSettings.infobar ? kInfoBarRows : 0);
  if (gridVisible && gridStep > 0) DrawGrid(gridStep);
  DrawLineDefs(mode);
  if (mode == kModeVertices) DrawVertices();
  DrawThings(mode);
  DrawMenuBar();
  if (uiSettings.infobar) DrawInfoBar(mode, gridStep);
}

void DrawMapQuick() {
  WipeMapArea(uiSettings.infobar ? kInfoBarRows : 0);
  int16_t bottom = uiSettings.infobar ? int16_t(screen.screenBottom - kInfoBarRows) : screen.screenBottom;
  GfxSetViewport(0, 0, screen.screenRight, bottom, true);
  UseColor(LIGHTGRAY);
  for (const LineDef& line : levelData.lineDefArray) {
    const Vertex *start, *end;
    if (LineDefEnds(line, &start, &end)) PlotMapLine(start->x, start->y, end->x, end->y);
  }
  UseColor(DARKGRAY);
  for (const Thing& thing : levelData.thingArray) MapCross(thing.x, thing.y, kPlainThingHalf);
  GfxSetViewport(0, 0, screen.screenRight, screen.screenBottom, false);
}

void HighlightOne(int16_t mode, int16_t number, int16_t colour) {
  if (number < 0) return;
  GfxSetWriteMode(GfxWriteMode::Xor);
  UseColor(colour);
  switch (mode) {
    case kModeThings:
      if (number < levelData.thingCount()) HighlightThing(number);
      break;
    case kModeLineDefs:
      if (number < levelData.lineDefCount()) HighlightLineDef(number, colour);
      break;
    case kModeVertices:
      if (number < levelData.vertexCount()) {
        const Vertex& v = levelData.vertexArray[size_t(number)];
        MapSquare(v.x, v.y, kVertexHighlightHalf);
      }
      break;
    case kModeSectors:
      if (number < levelData.sectorCount()) HighlightSector(number, colour);
      break;
    default:
      break;
  }
  GfxSetLineThickness(1);
  GfxSetWriteMode(GfxWriteMode::Copy);
}

void HighlightMarked(int16_t mode, const MarkList& list) {
  for (int16_t n : list) HighlightOne(mode, n, GREEN);
}
