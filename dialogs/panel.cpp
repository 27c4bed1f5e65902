// The information panel: the fields of the current object in raised panels at the bottom
// left, with the LineDef's two SideDefs and whether their upper and lower textures are needed.
#include "dialogs/panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "gamedef/gamedef.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "map/lookup.h"
#include "ui/graphics.h"
#include "ui/settings.h"

namespace {

// The information bar's rows, kept free below the panels when it is shown.
constexpr int16_t kInfoBarRows = 13;
// The column of the LineDef panel's flag letters after "Flags:" and a number of up to 3 digits.
constexpr size_t kFlagLettersColumn = 13;
// Characters of the Thing panel's flag words, after "Flags:         ", within its 360 pixels.
constexpr size_t kThingFlagsWidth = 29;

// A stored 8-byte name with its terminator added.
std::string NameText(const char name[8]) { return std::string(name, strnlen(name, 8)); }

int16_t PanelTop(int16_t height) {
  int16_t bottom = uiSettings.infobar ? int16_t(screen.screenBottom - kInfoBarRows) : screen.screenBottom;
  return int16_t(bottom - height);
}

void ThingPanel(int16_t n, int16_t top) {
  RaisedPanel(0, top, 360, int16_t(top + 72));
  if (n < 0) {
    UseColor(BLACK);
    PrintAt(112, int16_t(top + 30), "Use the cursor to");
    PrintAt(124, int16_t(top + 40), "select a Thing  ");
    return;
  }
  const Thing& thing = levelData.thingArray[size_t(n)];
  UseColor(YELLOW);
  PrintAt(5, int16_t(top + 5), "Selected Thing (#%d)", n);
  UseColor(RED);
  PrintAt(5, int16_t(top + 20), "Thing Number:  (%4d)", thing.type);
  UseColor(BLACK);
  PrintAt(-1, -1, "Coordinates:   (%d, %d)", thing.x, thing.y);
  PrintAt(-1, -1, "Type:          %s", ThingNameOf(thing.type));
  PrintAt(-1, -1, "Angle:         %s", AngleNameOf(thing.angle));
  // A later engine's flags can make the words longer than the panel: cut them, with '|'.
  std::string flags = ThingFlagsTextOf(thing.flags);
  if (flags.size() > kThingFlagsWidth) flags = flags.substr(0, kThingFlagsWidth - 1) + "|";
  PrintAt(-1, -1, "Flags:         %s", flags.c_str());
}

void LineDefPanel(int16_t n, int16_t top) {
  RaisedPanel(0, top, 258, int16_t(top + 80));
  if (n < 0) {
    UseColor(LIGHTGRAY);
    PrintAt(25, int16_t(top + 35), "(No LineDef selected)");
    return;
  }
  const LineDef& line = levelData.lineDefArray[size_t(n)];
  UseColor(YELLOW);
  PrintAt(5, int16_t(top + 5), "Selected LineDef (#%d)", n);
  UseColor(BLACK);
  if (gameDef.engine.lineDefFlags.empty()) {
    PrintAt(5, int16_t(top + 20), "Flags:%3d    %s", line.flags, LineDefFlagsTextOf(line.flags));
  } else {
    // The later engines' flags make the letters longer and the number wider: the letters
    // keep their column after any number, so that they fit the panel.
    char number[16];
    snprintf(number, sizeof number, "Flags:%3d", line.flags);
    std::string text = number;
    text.resize(std::max(text.size() + 1, kFlagLettersColumn), ' ');
    PrintAt(5, int16_t(top + 20), "%s%s", text.c_str(), LineDefFlagsTextOf(line.flags));
  }
  PrintAt(-1, -1, "Type: %3d %s", line.type, LineDefTypeNameOf(line.type));
  int16_t tagged = -1;
  for (int16_t s = 0; line.tag > 0 && s < levelData.sectorCount(); ++s) {
    if (levelData.sectorArray[size_t(s)].tag == line.tag) {
      tagged = s;
      break;
    }
  }
  if (tagged >= 0)
    PrintAt(5, int16_t(top + 40), "Sector Tag:  %d (#%d)", line.tag, tagged);
  else
    PrintAt(5, int16_t(top + 40), "Sector Tag:  %d (none)", line.tag);
  PrintAt(-1, -1, "Vertexes:    (#%d, #%d)", line.startVertex, line.endVertex);
  PrintAt(-1, -1, "1st SideDef: #%d", line.firstSideDef);
  PrintAt(-1, -1, "2nd SideDef: #%d", line.secondSideDef);
  PrintAt(160, int16_t(top + 60), "Length:");
  if (ValidVertex(line.startVertex) && ValidVertex(line.endVertex)) {
    // In 32 bits: the ends of a line may lie more than 32767 units apart.
    const Vertex& a = levelData.vertexArray[size_t(line.startVertex)];
    const Vertex& b = levelData.vertexArray[size_t(line.endVertex)];
    double dx = int32_t(b.x) - int32_t(a.x), dy = int32_t(b.y) - int32_t(a.y);
    PrintAt(170, int16_t(top + 70), "%d", int(std::sqrt(dx * dx + dy * dy) + 0.5));
  }
}

// GRAY for a texture that is not needed, RED for a needed one that is missing.
int16_t TextureColour(bool needed, const char name[8]) {
  // Need is tested first, so an unneeded texture is gray whether or not it has a name.
  if (!needed) return GRAY;
  return NameText(name) == "-" ? RED : BLACK;
}

// Called once per side with the same front and back sectors; the flag decides which of the two
// counts as this side's own sector in the comparisons.
void SideDefPanel(bool first, int16_t sideDef, int16_t front, int16_t back, int16_t top) {
  int16_t x1 = first ? 259 : 450, x2 = first ? 449 : 640;
  RaisedPanel(x1, top, x2, int16_t(top + 80));
  if (!ValidSideDef(sideDef)) {
    UseColor(LIGHTGRAY);
    if (first)
      PrintAt(279, int16_t(top + 35), "(No first SideDef)");
    else
      PrintAt(470, int16_t(top + 35), "(No second SideDef)");
    return;
  }
  const SideDef& side = levelData.sideDefArray[size_t(sideDef)];
  bool upperNeeded = false, lowerNeeded = false;
  // Heights can be compared only when both sides lead to a sector. On a one-sided line both flags
  // stay false and both names are drawn gray.
  if (front >= 0 && back >= 0) {
    const Sector& f = levelData.sectorArray[size_t(front)];
    const Sector& k = levelData.sectorArray[size_t(back)];
    // The side whose sector has the higher ceiling needs the upper texture. With ceilings of 128
    // in front and 72 behind, the first side needs it and the second does not; equal ceilings need
    // none.
    upperNeeded = first ? k.ceilingHeight < f.ceilingHeight : f.ceilingHeight < k.ceilingHeight;
    // The side with the lower floor needs the lower texture: floors of 0 in front and 24 behind
    // make it the first side's.
    lowerNeeded = first ? k.floorHeight > f.floorHeight : f.floorHeight > k.floorHeight;
  }
  int16_t x = int16_t(x1 + 5);
  UseColor(YELLOW);
  PrintAt(x, int16_t(top + 5), first ? "First SideDef (#%d)" : "Second SideDef (#%d)", sideDef);
  UseColor(BLACK);
  PrintAt(x, int16_t(top + 20), "Norm Texture:  %s", NameText(side.normalTexture).c_str());
  UseColor(TextureColour(upperNeeded, side.upperTexture));
  PrintAt(-1, -1, first ? "Upper texture: %s" : "Upper Texture: %s", NameText(side.upperTexture).c_str());
  UseColor(TextureColour(lowerNeeded, side.lowerTexture));
  PrintAt(-1, -1, "Lower Texture: %s", NameText(side.lowerTexture).c_str());
  UseColor(BLACK);
  PrintAt(-1, -1, "Tex. X offset: %d", side.xOffset);
  PrintAt(-1, -1, "Tex. Y offset: %d", side.yOffset);
  // The number as stored, so that a reference that points nowhere can be seen.
  PrintAt(-1, -1, "Sector:        #%d", side.sector);
}

void LineDefPanels(int16_t n, int16_t top) {
  LineDefPanel(n, top);
  int16_t firstSide = -1, secondSide = -1;
  // With no LineDef both numbers stay -1, which makes SideDefPanel draw its two empty panels.
  if (n >= 0) {
    firstSide = levelData.lineDefArray[size_t(n)].firstSideDef;
    secondSide = levelData.lineDefArray[size_t(n)].secondSideDef;
  }
  // Both sectors are found before either side is drawn, because each side's panel compares the
  // two.
  int16_t front = SectorOfSide(firstSide), back = SectorOfSide(secondSide);
  SideDefPanel(true, firstSide, front, back, top);
  SideDefPanel(false, secondSide, front, back, top);
}

void VertexPanel(int16_t n, int16_t top) {
  RaisedPanel(0, top, 220, int16_t(top + 30));
  if (n < 0) {
    UseColor(LIGHTGRAY);
    PrintAt(30, int16_t(top + 12), "(No Vertex selected)");
    return;
  }
  const Vertex& v = levelData.vertexArray[size_t(n)];
  UseColor(YELLOW);
  PrintAt(5, int16_t(top + 5), "Selected Vertex (#%d)", n);
  UseColor(BLACK);
  PrintAt(5, int16_t(top + 20), "Coordinates: (%d, %d)", v.x, v.y);
}

void SectorPanel(int16_t n, int16_t top) {
  RaisedPanel(0, top, 300, int16_t(top + 100));
  if (n < 0) {
    UseColor(LIGHTGRAY);
    PrintAt(73, int16_t(top + 48), "(No Sector selected)");
    return;
  }
  const Sector& s = levelData.sectorArray[size_t(n)];
  UseColor(YELLOW);
  PrintAt(5, int16_t(top + 5), "Selected Sector (#%d)", n);
  UseColor(BLACK);
  PrintAt(5, int16_t(top + 20), "Floor Height:    %d", s.floorHeight);
  PrintAt(-1, -1, "Ceiling Height:  %d", s.ceilingHeight);
  // Computed as int, because 32767 over -32768 is 65535, more than int16_t holds. A ceiling below
  // the floor shows as a negative height.
  PrintAt(-1, -1, "Sector Height:   %d", int(s.ceilingHeight) - int(s.floorHeight));
  PrintAt(-1, -1, "Floor Texture:   %s", NameText(s.floorTexture).c_str());
  PrintAt(-1, -1, "Ceiling Texture: %s", NameText(s.ceilingTexture).c_str());
  PrintAt(-1, -1, "Light Level:     %d", s.lightLevel);
  PrintAt(-1, -1, "Type: %3d        %s", s.type, SectorTypeNameOf(s.type));
  int16_t tagged = -1;
  for (int16_t i = 0; s.tag != 0 && i < levelData.lineDefCount(); ++i) {
    if (levelData.lineDefArray[size_t(i)].tag == s.tag) {
      tagged = i;
      break;
    }
  }
  // The special meanings of a tag are tried only when no LineDef carries it: tag 666 shows "(#12)"
  // if LineDef 12 has it, and "(Lower at End)" if none does.
  if (tagged >= 0)
    PrintAt(-1, -1, "LineDef Tag:     %d (#%d)", s.tag, tagged);
  else if (s.tag == 99 || s.tag == 999)
    PrintAt(-1, -1, "LineDef Tag:     %d (Stairs?)", s.tag);
  else if (s.tag == 666)
    PrintAt(-1, -1, "LineDef Tag:     %d (Lower at End)", s.tag);
  else
    PrintAt(-1, -1, "LineDef Tag:     %d (none)", s.tag);
}

// The panels of each kind: their size and what draws them for object n (-1: none) from `top`.
struct Panel {
  int16_t objectType;
  int16_t width;  // of the whole group of panels
  int16_t height;
  void (*draw)(int16_t n, int16_t top);
};
constexpr Panel kPanels[] = {
    {OBJ_THINGS, 360, 72, ThingPanel},
    {OBJ_LINEDEFS, 640, 80, LineDefPanels},
    {OBJ_VERTEXES, 220, 30, VertexPanel},
    {OBJ_SECTORS, 300, 100, SectorPanel},
};

const Panel* PanelOf(int16_t objectType) {
  for (const Panel& panel : kPanels) {
    if (panel.objectType == objectType) return &panel;
  }
  return nullptr;
}

}  // namespace

PanelBox ObjectPanelBox(int16_t objectType) {
  const Panel* panel = PanelOf(objectType);
  if (panel == nullptr) return PanelBox{};
  const int16_t top = PanelTop(panel->height);
  return PanelBox{0, top, panel->width, int16_t(top + panel->height)};
}

void ShowObjectPanel(int16_t objectType, int16_t number) {
  const Panel* panel = PanelOf(objectType);
  if (panel == nullptr) return;
  // Numbers that name no object of the kind show the empty panel.
  const bool exists = number >= 0 && number < ObjectCountOf(objectType);
  panel->draw(exists ? number : int16_t(-1), PanelTop(panel->height));
}
