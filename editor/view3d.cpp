// The 3D view's loop: the camera moved by keys and the mouse (relative mode), the frame
// drawn by the renderer with the crosshair and the readouts on top, and every key that
// edits handed to the command dispatcher.
#include "editor/view3d.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor/rescue.h"
#include "editor/settings.h"
#include "editor/view3dwalk.h"
#include "frame/fatal.h"
#include "gamedef/levelnames.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "map/lookup.h"
#include "platform/platform.h"
#include "platform/keys.h"
#include "ui/graphics.h"

View3DState view3dState;

namespace {

constexpr double kPi = 3.14159265358979323846;
// One press of a movement key: this many map units, or degrees of turn.
constexpr double kStepUnits = 16;
constexpr double kTurnDegrees = 7.5;
// Held keys (where the backend tells): map units and degrees per second; Shift doubles them.
constexpr double kWalkSpeed = 320;
constexpr double kTurnSpeed = 150;
// The mouse: degrees of turn per count, and look slope per count.
constexpr double kMouseTurn = 0.15;
constexpr double kMouseLook = 0.004;
constexpr double kMostLook = 1.2;
// A frame longer than this (ms) is taken as this long, so that a stall does not fling the eye.
constexpr double kLongestFrameMs = 50;
// The game keeps the eye this far below the ceiling.
constexpr int kEyeBelowCeiling = 4;
// The game's tics, and the most a stall of the program is made up for.
constexpr int kTicsPerSecond = 35;
constexpr int64_t kMostTicsAtOnce = 4;
// How often the animated textures and flats of the game change frame.
constexpr uint32_t kTicsPerFrameChange = 8;
// The screen's palette, and the brightness levels' steps of gamma.
constexpr size_t kPaletteBytes = 256 * 3;
constexpr double kGammaStep = 0.2;
constexpr int kBrightnessLevels = 5;
// F11 brightens as in the game, Shift+F11 darkens.
constexpr KeyCode kKeyF11 = 0x8500, kKeyShiftF11 = 0x8700;
// The crosshair's arms, in pixels.
constexpr int kCrosshairArm = 4;

// The mouse buttons as PollMouse gives them.
constexpr int16_t kLeftButton = 1, kRightButton = 2;

// The keys that move the camera, by scan code.
constexpr uint8_t kScanW = 0x11, kScanA = 0x1e, kScanS = 0x1f, kScanD = 0x20, kScanQ = 0x10, kScanE = 0x12;
constexpr uint8_t kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4b, kScanRight = 0x4d;

struct Motion {
  uint8_t scan;
  double forward, side, up, turn;  // per step
};
const Motion kMotions[] = {
    {kScanW, 1, 0, 0, 0},  {kScanUp, 1, 0, 0, 0},    {kScanS, -1, 0, 0, 0}, {kScanDown, -1, 0, 0, 0},
    {kScanA, 0, 1, 0, 0},  {kScanD, 0, -1, 0, 0},    {kScanE, 0, 0, 1, 0},  {kScanQ, 0, 0, -1, 0},
    {kScanLeft, 0, 0, 0, 1}, {kScanRight, 0, 0, 0, -1},
};

// The letter of a key, in upper case; 0 for keys without a printable character.
int LetterOf(KeyCode key) {
  const int c = CharOf(key);
  if (c < 32 || c > 126) return 0;
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// The motion of a key: only the plain key (with or without Shift) moves; with Ctrl or Alt it
// is a command.
const Motion* MotionOf(KeyCode key, uint8_t shift) {
  if (shift & (kCtrlBit | kAltBit)) return nullptr;
  const uint8_t scan = static_cast<uint8_t>(key >> 8);
  const int c = LetterOf(key);
  for (const Motion& m : kMotions) {
    if (m.scan != scan) continue;
    // Letters count by their character, so that the keypad's digits do not walk.
    if (scan == kScanUp || scan == kScanDown || scan == kScanLeft || scan == kScanRight ? c == 0 : c != 0) return &m;
  }
  return nullptr;
}

int16_t ClampToInt16(double v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L)); }

void FindCameraSector(View3D& view) {
  const int16_t x = ClampToInt16(view.camera.x), y = ClampToInt16(view.camera.y);
  view.camera.sector = FindObjectAt(OBJ_SECTORS, x, y, x, y);
}

// The eye of a walking body: its height above the feet, kept below the ceiling.
void EyeOfBody(View3D& view) {
  RenderCamera& c = view.camera;
  c.x = view.body.x;
  c.y = view.body.y;
  FindCameraSector(view);
  const WalkSpot spot = CheckWalkSpot(view.body.x, view.body.y, view.body.z);
  double z = view.body.z + kPlayerEyeHeight;
  if (spot.inside && spot.ceiling - kEyeBelowCeiling > view.body.z) z = std::min(z, spot.ceiling - kEyeBelowCeiling);
  c.z = z;
}

// Walking, the eye follows the body, which stands on the floor or falls to it; flying, the
// body follows the eye.
void KeepEyeOnFloor(View3D& view) {
  if (view3dState.fly) {
    view.body = WalkBody{view.camera.x, view.camera.y, view.camera.z - kPlayerEyeHeight, 0};
    return;
  }
  if (view.body.z < CheckWalkSpot(view.body.x, view.body.y, view.body.z).floor) WalkFall(view.body);
  EyeOfBody(view);
}

void Move(View3D& view, const Motion& m, double amount, double turnAmount) {
  RenderCamera& c = view.camera;
  const double a = c.angle * kPi / 180;
  const double dx = (std::cos(a) * m.forward - std::sin(a) * m.side) * amount;
  const double dy = (std::sin(a) * m.forward + std::cos(a) * m.side) * amount;
  if (m.up != 0) {
    view3dState.fly = true;
    c.z = std::clamp(c.z + m.up * amount, -32767.0, 32767.0);
  }
  if (view3dState.fly) {
    c.x = std::clamp(c.x + dx, -32767.0, 32767.0);
    c.y = std::clamp(c.y + dy, -32767.0, 32767.0);
    FindCameraSector(view);
  } else if (dx != 0 || dy != 0) {
    WalkMove(view.body, dx, dy);
    view.body.x = std::clamp(view.body.x, -32767.0, 32767.0);
    view.body.y = std::clamp(view.body.y, -32767.0, 32767.0);
  }
  c.angle = std::fmod(c.angle + m.turn * turnAmount + 360.0, 360.0);
  KeepEyeOnFloor(view);
  view.redraw = true;
}

struct Screen3D {
  GfxImage image;
  bool viewerMode = false;  // the 16-colour editor screen was swapped for the viewers' one
  std::vector<uint8_t> palette;  // the screen's colours when the view opened
};

// The screen's colours brightened as the game's gamma levels do, from those it had.
void ApplyBrightness(const Screen3D& screen3d) {
  if (screen3d.palette.size() < kPaletteBytes) return;
  const double gamma = 1 + kGammaStep * view3dState.brightness;
  for (int i = 0; i < 256; ++i) {
    uint8_t c[3];
    for (int k = 0; k < 3; ++k) {
      const double v = screen3d.palette[static_cast<size_t>(i) * 3 + k] / 255.0;
      c[k] = static_cast<uint8_t>(std::lround(255 * std::pow(v, 1 / gamma)));
    }
    GfxSetPaletteEntry(i, c[0], c[1], c[2]);
  }
}

void SetUpScreen(Screen3D& screen3d) {
  // The game's colours need a 256-colour mode: the 16-colour screen gives way to 320x200.
  if (screen.screenMode > 0) screen3d.viewerMode = EnterViewerMode();
  screen3d.image.x = screen3d.image.y = 0;
  screen3d.image.width = GfxWidth();
  screen3d.image.height = GfxHeight();
  screen3d.image.pixels.assign(static_cast<size_t>(GfxWidth()) * GfxHeight(), 0);
  if (screen3d.palette.empty() && GfxPalette() != nullptr) screen3d.palette.assign(GfxPalette(), GfxPalette() + kPaletteBytes);
  if (view3dState.brightness != 0) ApplyBrightness(screen3d);
}

void Shadowed(int16_t x, int16_t y, const char* text) {
  UseColor(BLACK);
  PrintAt(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), "%s", text);
  UseColor(WHITE);
  PrintAt(x, y, "%s", text);
}

// What the crosshair points at, in words.
std::string TargetText(const Surface& t) {
  char text[120];
  switch (t.kind) {
    case SurfaceKind::Wall: {
      if (!ValidSideDef(t.sideDef)) return "";
      const SideDef& side = levelData.sideDefArray[t.sideDef];
      const char* part = t.part == WallPart::Upper ? "Upper" : t.part == WallPart::Lower ? "Lower" : "Middle";
      const std::string name = PartName(side, t.part);
      snprintf(text, sizeof text, "%s %s %d,%d LineDef #%d", part, name.c_str(), side.xOffset, side.yOffset, t.lineDef);
      return text;
    }
    case SurfaceKind::Floor:
    case SurfaceKind::Ceiling:
    case SurfaceKind::Sky: {
      if (!ValidSector(t.sector)) return "";
      const Sector& s = levelData.sectorArray[t.sector];
      const bool floor = t.kind == SurfaceKind::Floor;
      snprintf(text, sizeof text, "%s %s %d Sector #%d", floor ? "Floor" : "Ceiling",
               Name8(floor ? s.floorTexture : s.ceilingTexture).c_str(), floor ? s.floorHeight : s.ceilingHeight,
               t.sector);
      return text;
    }
    case SurfaceKind::Thing:
      if (t.thing < 0 || t.thing >= levelData.thingCount()) return "";
      snprintf(text, sizeof text, "Thing #%d %s", t.thing, ThingNameOf(levelData.thingArray[t.thing].type));
      return text;
    default:
      return "";
  }
}

void DrawReadouts(const View3D& view) {
  const RenderCamera& c = view.camera;
  char line[120];
  const int16_t bottom = static_cast<int16_t>(screen.screenBottom - 9);
  if (!view3dState.texts) {
    if (!view.notice.empty()) Shadowed(2, bottom, view.notice.c_str());
  } else if (ValidSector(c.sector)) {
    const Sector& s = levelData.sectorArray[c.sector];
    snprintf(line, sizeof line, "Sector #%d %s", c.sector, view3dState.fly ? "(fly)" : "(walk)");
    Shadowed(2, 2, line);
    const int n = snprintf(line, sizeof line, "Floor %d Ceiling %d Light %d", s.floorHeight, s.ceilingHeight, s.lightLevel);
    if (!view.picked.empty() && n > 0) snprintf(line + n, sizeof line - n, "  Picked: %zu", view.picked.size());
    Shadowed(2, 12, line);
  } else {
    Shadowed(2, 2, "Outside the map");
  }
  if (view3dState.texts) {
    const std::string target = TargetText(view.target);
    Shadowed(2, view.notice.empty() ? bottom : static_cast<int16_t>(bottom - 10), target.c_str());
    if (!view.notice.empty()) Shadowed(2, bottom, view.notice.c_str());
  }
  if (!view3dState.crosshair) return;
  // The crosshair, with a gap at the point it picks.
  const int16_t cx = static_cast<int16_t>(GfxWidth() / 2), cy = static_cast<int16_t>(GfxHeight() / 2);
  UseColor(WHITE);
  PlotLine(static_cast<int16_t>(cx - kCrosshairArm), cy, static_cast<int16_t>(cx - 2), cy);
  PlotLine(static_cast<int16_t>(cx + 2), cy, static_cast<int16_t>(cx + kCrosshairArm), cy);
  PlotLine(cx, static_cast<int16_t>(cy - kCrosshairArm), cx, static_cast<int16_t>(cy - 2));
  PlotLine(cx, static_cast<int16_t>(cy + 2), cx, static_cast<int16_t>(cy + kCrosshairArm));
}

void DrawFrame(View3D& view, Screen3D& screen3d) {
  RenderTarget target;
  target.pixels = screen3d.image.pixels.data();
  target.width = screen3d.image.width;
  target.height = screen3d.image.height;
  target.pitch = target.width;
  // The game's own 320x200 keeps its projection; every other screen has square pixels.
  target.squarePixels = !(target.width == 320 && target.height == 200);
  RenderOptions options;
  options.things = view3dState.things;
  options.gameLights = view3dState.things == ThingsShown::Game;
  options.sky = SkyTextureOf(currentLevelName);
  options.pickX = target.width / 2;
  options.pickY = target.height / 2;
  options.highlight = view.target;
  options.marked = view.picked;
  options.motion = view3dState.animate ? &view.motion : nullptr;
  RenderResult result = RenderFrame(levelData, view.camera, options, target);
  if (!(result.picked == view.target)) {
    // The crosshair moved onto another surface: that one is the one to highlight.
    view.target = result.picked;
    options.highlight = view.target;
    RenderFrame(levelData, view.camera, options, target);
  }
  GfxRestoreRect(screen3d.image);
  DrawReadouts(view);
  view.redraw = false;
}

// A click picks the surface under the crosshair alone (a click on the only one picked lets it
// go); with Ctrl or Shift it joins the surfaces picked, or leaves them.
void PickSurface(View3D& view, bool adding) {
  view.redraw = true;
  const Surface t = view.target;
  const auto same = [&t](const Surface& s) { return SameSurface(s, t); };
  const bool picked = std::any_of(view.picked.begin(), view.picked.end(), same);
  if (!adding) {
    const bool alone = picked && view.picked.size() == 1;
    view.picked.clear();
    if (!alone && t.kind != SurfaceKind::None) view.picked.push_back(t);
    return;
  }
  if (picked) view.picked.erase(std::remove_if(view.picked.begin(), view.picked.end(), same), view.picked.end());
  else if (t.kind != SurfaceKind::None) view.picked.push_back(t);
}

// The view keys the loop keeps to itself; false for the keys that go to the dispatcher.
bool ViewKey(View3D& view, const Screen3D& screen3d, KeyCode key, uint8_t shift, bool& leaving) {
  const int c = LetterOf(key);
  if (ScanOf(key) == KEY_F7 || CharOf(key) == CHAR_ESC) {
    leaving = true;
    return true;
  }
  if (const Motion* m = MotionOf(key, shift)) {
    // A key still held moves smoothly from the next frame on; a tap is one step.
    if (!BiosKeyHeld(m->scan)) {
      const double factor = WithShift(shift) ? 2 : 1;
      Move(view, *m, kStepUnits * factor, kTurnDegrees * factor);
    }
    return true;
  }
  if (c == 'M' && !(shift & (kCtrlBit | kAltBit))) {
    PickSurface(view, true);
    return true;
  }
  if (CharOf(key) == CHAR_BACKSPACE) {
    if (view.picked.empty()) ErrorBeep();
    view.picked.clear();
    return true;
  }
  if ((c == 'H' || c == 'I') && !(shift & (kCtrlBit | kAltBit))) {
    bool& shown = c == 'H' ? view3dState.crosshair : view3dState.texts;
    shown = !shown;
    view.redraw = true;
    return true;
  }
  if (ScanOf(key) == kKeyF11 || ScanOf(key) == kKeyShiftF11) {
    const int step = ScanOf(key) == kKeyF11 ? 1 : kBrightnessLevels - 1;
    view3dState.brightness = (view3dState.brightness + step) % kBrightnessLevels;
    ApplyBrightness(screen3d);
    static char text[40];
    snprintf(text, sizeof text, "Brightness %d of %d", view3dState.brightness, kBrightnessLevels - 1);
    view.notice = text;
    view.redraw = true;
    return true;
  }
  if (c == 'P' && !(shift & (kCtrlBit | kAltBit))) {
    view3dState.animate = !view3dState.animate;
    view.notice = view3dState.animate ? "Animation on: the level moves as in the game"
                                      : "Animation off: textures and lights as given";
    view.redraw = true;
    return true;
  }
  if (c == 'G') {
    view3dState.fly = !view3dState.fly;
    KeepEyeOnFloor(view);
    view.notice = view3dState.fly ? "Fly: the eye keeps its height" : "Walk: as the player, walls stop you";
    view.redraw = true;
    return true;
  }
  if (CharOf(key) == CHAR_TAB) {
    view3dState.things = view3dState.things == ThingsShown::All    ? ThingsShown::Game
                         : view3dState.things == ThingsShown::Game ? ThingsShown::None
                                                                   : ThingsShown::All;
    view.notice = view3dState.things == ThingsShown::All    ? "Things: all"
                  : view3dState.things == ThingsShown::Game ? "Things and lights as in the game"
                                                            : "Things: none";
    view.redraw = true;
    return true;
  }
  if (ScanOf(key) == KEY_HOME && !(shift & (kCtrlBit | kAltBit))) {
    view.camera.look = 0;
    view.redraw = true;
    return true;
  }
  return false;
}

// Motion of the keys held down, over `seconds`.
bool MoveHeld(View3D& view, double seconds) {
  bool moved = false;
  double factor = 0;
  for (const Motion& m : kMotions) {
    if (!BiosKeyHeld(m.scan)) continue;
    if (factor == 0) factor = WithShift(BiosShiftState()) ? 2 : 1;
    Move(view, m, kWalkSpeed * factor * seconds, kTurnSpeed * factor * seconds);
    moved = true;
  }
  return moved;
}

// The mouse: its motion looks around; a press of the picking button picks, one of the other
// button is the key `editKey` (the edit menu). The buttons swap with swapbuttons.
bool MouseInput(View3D& view, KeyCode& editKey) {
  if (!screen.mousePresent) return false;
  int16_t x = 0, y = 0, buttons = 0;
  PollMouse(&x, &y, &buttons);
  const int16_t pressed = static_cast<int16_t>(buttons & ~view.lastButtons);
  view.lastButtons = buttons;
  const int16_t pickButton = editorSettings.swapbuttons ? kRightButton : kLeftButton;
  const int16_t editButton = editorSettings.swapbuttons ? kLeftButton : kRightButton;
  bool news = false;
  if (pressed & pickButton) {
    PickSurface(view, (BiosShiftState() & kCtrlBit) || WithShift(BiosShiftState()));
    news = true;
  }
  if (pressed & editButton) {
    editKey = KEY_ENTER;
    news = true;
  }
  // The wheel raises and lowers what is looked at, as PgUp and PgDn.
  if (editKey == 0) {
    if (const int step = MouseWheelStep()) {
      editKey = step > 0 ? KEY_PGUP : KEY_PGDN;
      news = true;
    }
  }
  int dx = 0, dy = 0;
  MouseTakeMotion(&dx, &dy);
  if (dx == 0 && dy == 0) return news;
  RenderCamera& c = view.camera;
  c.angle = std::fmod(c.angle - dx * kMouseTurn + 360.0, 360.0);
  c.look = std::clamp(c.look - dy * kMouseLook, -kMostLook, kMostLook);
  view.redraw = true;
  return true;
}

// The game's time in tics (35 a second) as it passes in a real window; headless, a tic passes
// each time the loop finds nothing new, so that scripts see the same frames every run.
struct GameClock {
  bool scripted = std::strcmp(PlatformBackendName(), "headless") == 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  int64_t counted = 0;
  // The tics that passed since the last call.
  int TicsDue(bool news) {
    if (scripted) return news ? 0 : 1;
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                            .count() * kTicsPerSecond / 1000;
    // After a stall (a dialog, a chooser) the game goes on from where it was.
    const int64_t due = std::min<int64_t>(now - counted, kMostTicsAtOnce);
    counted = now;
    return static_cast<int>(due);
  }
};

// Picks that an edit made stale (a count changed) are let go.
void DropStalePicks(View3D& view) {
  const int16_t counts[4] = {levelData.thingCount(), levelData.lineDefCount(), levelData.sideDefCount(),
                             levelData.sectorCount()};
  if (std::equal(counts, counts + 4, view.counts)) return;
  std::copy(counts, counts + 4, view.counts);
  view.picked.clear();
}

// The LineDef types that scroll walls or flats.
bool Scrolls(int16_t type) { return type == 48 || type == 85 || type == 250 || type == 251 || type == 253 || type == 255; }

// The level's lights from their start again, the textures and scrollers at the same tic,
// after an edit (a light level or a type may have changed what it does).
void RestartMotion(View3D& view) {
  const uint32_t tic = view.motion.tic;
  StartLevelMotion(view.motion, levelData);
  view.motion.tic = tic;
  view.scrolls = std::any_of(levelData.lineDefArray.begin(), levelData.lineDefArray.end(),
                             [](const LineDef& line) { return Scrolls(line.type); });
}

// One tic of the game: a walking body in the air falls; the level moves.
bool Tick(View3D& view) {
  ++view.tic;
  bool news = false;
  if (view3dState.animate) {
    const bool lights = AdvanceLevelMotion(view.motion);
    // The animated textures change every few tics; scrollers move every tic.
    if (lights || view.scrolls || view.motion.tic % kTicsPerFrameChange == 0) {
      view.redraw = true;
      news = true;
    }
  }
  if (view3dState.fly || !WalkFall(view.body)) return news;
  EyeOfBody(view);
  view.redraw = true;
  return true;
}

}  // namespace

bool Run3DView(EditorSession& session, bool fromStart, View3DDispatch dispatch) {
  View3D view;
  if (fromStart) {
    if (!CameraAtPlayerStart(levelData, view.camera)) return false;
  } else {
    view.camera.x = ScreenToMapX(screen.cursorX);
    view.camera.y = ScreenToMapY(screen.cursorY);
    view.camera.angle = view3dState.angle;
  }
  FindCameraSector(view);
  if (ValidSector(view.camera.sector)) {
    view.camera.z = levelData.sectorArray[view.camera.sector].floorHeight + kPlayerEyeHeight;
  }
  view.body = WalkBody{view.camera.x, view.camera.y, view.camera.z - kPlayerEyeHeight, 0};
  KeepEyeOnFloor(view);

  DropStalePicks(view);
  RestartMotion(view);
  Screen3D screen3d;
  if (screen.mousePresent) PointerOff();
  SetUpScreen(screen3d);
  if (screen.mousePresent) MouseRelativeMode(true);
  session.view3d = &view;
  auto last = std::chrono::steady_clock::now();
  GameClock clock;
  bool leaving = false;
  // The picture is drawn after every change and before the next look at the input, so that
  // what a script shoots is what the change gave.
  while (!leaving) {
    if (view.redraw) DrawFrame(view, screen3d);
    PollEndSignal();
    if (FollowWindowSize()) {
      SetUpScreen(screen3d);
      view.redraw = true;
      continue;
    }
    KeyCode clicked = 0;
    bool news = MouseInput(view, clicked);
    if (view.redraw) DrawFrame(view, screen3d);
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::min(std::chrono::duration<double, std::milli>(now - last).count(), kLongestFrameMs);
    last = now;
    if (MoveHeld(view, ms / 1000)) {
      news = true;
      DrawFrame(view, screen3d);
    }
    if (clicked != 0 || BiosKeyWaiting()) {
      news = true;
      const KeyCode key = clicked != 0 ? clicked : BiosReadKey();
      const uint8_t shift = BiosShiftState();
      view.notice.clear();
      view.redraw = true;
      if (!ViewKey(view, screen3d, key, shift, leaving)) {
        // The dispatcher's dialogs and choosers want the pointer, not the mouse look.
        if (screen.mousePresent) MouseRelativeMode(false);
        dispatch(session, key, shift);
        if (session.notice != nullptr) view.notice = session.notice;
        session.notice = nullptr;
        if (screen.mousePresent) PointerOff();
        // A chooser may have left the 256-colour screen the view needs.
        if (screen.screenMode > 0 || GfxWidth() != screen3d.image.width || GfxHeight() != screen3d.image.height) {
          SetUpScreen(screen3d);
        }
        if (screen.mousePresent) MouseRelativeMode(true);
        if (view3dState.brightness != 0) ApplyBrightness(screen3d);
        DropStalePicks(view);
        RestartMotion(view);
        FindCameraSector(view);
        KeepEyeOnFloor(view);
      }
      continue;
    }
    for (int due = clock.TicsDue(news); due > 0; --due) news = Tick(view) || news;
    if (!news) {
      AutosaveWhenIdle();
      IdleWait();
    }
  }
  session.view3d = nullptr;
  if (screen.mousePresent) MouseRelativeMode(false);
  // The map gets its own colours back.
  if (view3dState.brightness != 0 && screen3d.palette.size() >= kPaletteBytes) {
    for (int i = 0; i < 256; ++i) {
      const uint8_t* c = &screen3d.palette[static_cast<size_t>(i) * 3];
      GfxSetPaletteEntry(i, c[0], c[1], c[2]);
    }
  }
  if (screen3d.viewerMode && screen.screenMode == -1) LeaveViewerMode();
  view3dState.angle = view.camera.angle;
  CenterMapAt(ClampToInt16(view.camera.x), ClampToInt16(view.camera.y));
  if (screen.mousePresent) {
    WarpPointer(screen.cursorX, screen.cursorY);
    PointerOn();
  }
  session.redraw = kRedrawFull;
  return true;
}
