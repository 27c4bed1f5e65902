// The editor's view: the map centre and zoom kept inside the 16-bit map, zoom steps anchored
// at the pointer, page and edge scrolling, the pointer keys, the grid keys and grid snapping.
#include "editor/session.h"

#include <algorithm>
#include <cmath>

#include "editor/settings.h"
#include "level/level.h"
#include "ui/settings.h"

EditorView editorView;

namespace {

constexpr int32_t kMapMin = -32768;
constexpr int32_t kMapMax = 32767;

// The zoom limits, compared in double precision as the steps are.
constexpr double kMaxZoom = 16.0;
constexpr double kMinZoom = 0.05;

// Without a mouse the keyboard cursor scrolls inside this border of the screen (pixels).
constexpr int kKeyboardEdge = 20;

// The pointer step's limits (pixels).
constexpr int16_t kMinLargeScroll = 1;
constexpr int16_t kMaxLargeScroll = 100;

// The rubber box is shown this long before it is erased again (ms).
constexpr int kRubberBoxMs = 50;

int32_t Trunc(double value) { return static_cast<int32_t>(std::trunc(value)); }

// Map units covered by `pixels` screen pixels at the current zoom, rounded up so that a
// view clamped with it never shows a point past the 16-bit map.
int32_t UnitsCovering(int pixels) {
  double units = std::ceil(pixels / static_cast<double>(screen.pixelsPerUnit));
  return static_cast<int32_t>(std::min(units, double(kMapMax)));
}

// The centre kept so that `below` units on its low side and `above` units on its high side
// stay inside the map (the middle of the map when the screen is wider than the map).
int16_t ClampCentre(int32_t centre, int32_t below, int32_t above) {
  int32_t low = kMapMin + below, high = kMapMax - above;
  if (low > high) return static_cast<int16_t>((low + high) / 2);
  return static_cast<int16_t>(std::clamp(centre, low, high));
}

void SetCentre(int32_t x, int32_t y) {
  // Screen x grows with map x; screen y grows downwards, against map y.
  screen.mapCenterX = ClampCentre(x, UnitsCovering(screen.screenMidX),
                                  UnitsCovering(screen.screenRight - screen.screenMidX));
  screen.mapCenterY = ClampCentre(y, UnitsCovering(screen.screenBottom - screen.screenMidY),
                                  UnitsCovering(screen.screenMidY));
}

}  // namespace

void StartMoveStep() {
  editorSettings.largescroll = std::clamp(editorSettings.largescroll, kMinLargeScroll, kMaxLargeScroll);
  editorView.moveStep = editorSettings.largescroll;
}

void ClampViewCentre() { SetCentre(screen.mapCenterX, screen.mapCenterY); }

void CenterMapAt(int16_t x, int16_t y) {
  SetCentre(x, y);
  screen.cursorX = screen.screenMidX;
  screen.cursorY = screen.screenMidY;
}

float ZoomedIn(float pixelsPerUnit) {
  long double p = pixelsPerUnit;
  if (p >= 1.0L) return static_cast<float>(p * 2.0L);
  return static_cast<float>(1.0L / (1.0L / p - 1.0L));
}

float ZoomedOut(float pixelsPerUnit) {
  long double p = pixelsPerUnit;
  if (p >= 1.0L) return static_cast<float>(p / 2.0L);
  return static_cast<float>(1.0L / (1.0L / p + 1.0L));
}

void ZoomAroundPointer(float newPixelsPerUnit) {
  // The same single-precision quotients as ScreenToMapX and ScreenToMapY, so that the map
  // point they find under the pointer stays exactly where it was.
  float dx = static_cast<float>(screen.cursorX - screen.screenMidX);
  float dy = static_cast<float>(screen.screenMidY - screen.cursorY);
  int32_t x = screen.mapCenterX + Trunc(dx / screen.pixelsPerUnit);
  int32_t y = screen.mapCenterY + Trunc(dy / screen.pixelsPerUnit);
  screen.pixelsPerUnit = newPixelsPerUnit;
  x -= Trunc(dx / screen.pixelsPerUnit);
  y -= Trunc(dy / screen.pixelsPerUnit);
  SetCentre(x, y);
}

bool MovePointerByKey(EditorSession&, KeyCode scan) {
  int x = screen.cursorX, y = screen.cursorY;
  int step = editorView.moveStep;
  if (scan == KEY_UP) y -= step;
  else if (scan == KEY_DOWN) y += step;
  else if (scan == KEY_LEFT) x -= step;
  else if (scan == KEY_RIGHT) x += step;
  else return false;
  if (x < 0 || y < 0 || x > screen.screenRight || y > screen.screenBottom) return false;
  if (screen.mousePresent) {
    WarpPointer(static_cast<int16_t>(x), static_cast<int16_t>(y));
  } else {
    screen.cursorX = static_cast<int16_t>(x);
    screen.cursorY = static_cast<int16_t>(y);
  }
  return true;
}

bool PageScroll(EditorSession& session, KeyCode scan) {
  int32_t x = screen.mapCenterX, y = screen.mapCenterY;
  int32_t across = Trunc(screen.screenMidX / static_cast<double>(screen.pixelsPerUnit));
  int32_t down = Trunc(screen.screenMidY / static_cast<double>(screen.pixelsPerUnit));
  if (scan == KEY_PGUP && y < levelData.boundMaxY) y += down;
  else if (scan == KEY_PGDN && y > levelData.boundMinY) y -= down;
  else if (scan == KEY_HOME && x > levelData.boundMinX) x -= across;
  else if (scan == KEY_END && x < levelData.boundMaxX) x += across;
  else return false;
  SetCentre(x, y);
  session.redraw = kRedrawFull;
  return true;
}

bool ZoomIn(EditorSession& session) {
  if (!(static_cast<double>(screen.pixelsPerUnit) < kMaxZoom)) return false;
  ZoomAroundPointer(ZoomedIn(screen.pixelsPerUnit));
  session.redraw = kRedrawFull;
  return true;
}

bool ZoomOut(EditorSession& session) {
  if (!(static_cast<double>(screen.pixelsPerUnit) > kMinZoom)) return false;
  ZoomAroundPointer(ZoomedOut(screen.pixelsPerUnit));
  session.redraw = kRedrawFull;
  return true;
}

void ZoomToDigit(EditorSession& session, int digit) {
  ZoomAroundPointer(digit == '0' ? 0.1f : static_cast<float>(1.0L / (digit - '0')));
  session.redraw = kRedrawFull;
}

void SwitchMoveStep() {
  editorView.moveStep = editorView.moveStep == 2 ? editorSettings.largescroll : int16_t(2);
}

void GridKey(EditorSession& session, int character, bool withShift) {
  if (character == 'G') {
    session.gridStep = GridStepAfterG(session.gridStep, withShift);
  } else if (character == 'K') {
    if (!withShift) session.gridStep = 0;
  } else if (character == 'H') {
    if (withShift) {
      session.gridStep = 0;
    } else {
      session.gridVisible = !session.gridVisible;
    }
  }
  session.redraw = kRedrawFull;
}

void SwitchRuler(EditorSession& session) { session.rulerShown = !session.rulerShown; }

void SwitchInfoBar(EditorSession& session) {
  uiSettings.infobar = uiSettings.infobar ? 0 : 1;
  session.redraw = kRedrawFull;
}

void EdgeScroll(EditorSession& session) {
  bool mouse = screen.mousePresent;
  int edge = mouse ? 0 : kKeyboardEdge;
  int16_t step = editorView.moveStep;
  int32_t s = Trunc((step + step) / static_cast<double>(screen.pixelsPerUnit));
  int32_t x = screen.mapCenterX, y = screen.mapCenterY;
  bool scrolled = false;
  auto push = [&](int16_t& cursor, int by) {
    if (!mouse) cursor = static_cast<int16_t>(cursor + by);
  };
  if (screen.cursorY <= edge) {
    push(screen.cursorY, step);
    if (y < levelData.boundMaxY) y += s, scrolled = true;
  }
  if (screen.cursorY >= screen.screenBottom - edge) {
    push(screen.cursorY, -step);
    if (y > levelData.boundMinY) y -= s, scrolled = true;
  }
  if (screen.cursorX <= edge) {
    push(screen.cursorX, step);
    if (x > levelData.boundMinX) x -= s, scrolled = true;
  }
  if (screen.cursorX >= screen.screenRight - edge) {
    push(screen.cursorX, -step);
    if (x < levelData.boundMaxX) x += s, scrolled = true;
  }
  if (!scrolled) return;
  SetCentre(x, y);
  session.redraw = kRedrawQuick;
}

void DrawRubberBox(const EditorSession& session) {
  int16_t x = ScreenToMapX(screen.cursorX), y = ScreenToMapY(screen.cursorY);
  auto draw = [&] {
    PlotMapLine(session.boxX, session.boxY, session.boxX, y);
    PlotMapLine(session.boxX, y, x, y);
    PlotMapLine(x, y, x, session.boxY);
    PlotMapLine(x, session.boxY, session.boxX, session.boxY);
  };
  HiddenPointer hidden;
  GfxSetWriteMode(GfxWriteMode::Xor);
  UseColor(CYAN);
  draw();
  DelayMs(kRubberBoxMs);
  draw();
  GfxSetWriteMode(GfxWriteMode::Copy);
}
