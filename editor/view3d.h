// The 3D view (F7): the level seen as the game shows it, from a camera that walks or flies
// through it, and the editing of what its crosshair points at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/session.h"
#include "editor/view3dwalk.h"
#include "render/render.h"

// What the next 3D view starts from; kept from one view to the next (tests reset it by
// assigning View3DState{}).
struct View3DState {
  double angle = 90;  // the way the last view faced, degrees counter-clockwise from east
  bool fly = false;   // the eye keeps its height instead of following the floor
  ThingsShown things = ThingsShown::All;
  bool animate = true;  // the level moves as in the game: animated textures, lights, scrollers
  bool crosshair = true;
  bool texts = true;    // the readouts at the top and bottom
  int brightness = 0;   // 0 (the game's colours) to 4, as the game's gamma levels
};
extern View3DState view3dState;

// One open 3D view. The session points to it while it runs, so that the dispatcher's 3D
// commands act on what it shows.
struct View3D {
  RenderCamera camera;
  WalkBody body;            // walking, the body whose eye the camera is
  uint32_t tic = 0;         // the game's time since the view opened
  LevelMotion motion;       // the level in motion since then
  bool scrolls = false;     // some LineDef scrolls a wall or a flat
  Surface target;           // what the crosshair pointed at in the last frame
  std::vector<Surface> picked;  // the surfaces clicked on, which the edits act on
  int16_t counts[4] = {-1, -1, -1, -1};  // Things, LineDefs, SideDefs, Sectors when picked
  int16_t lastButtons = 0;  // the mouse buttons at the last poll
  std::string copied;       // the texture or flat C copied ("" for none)
  bool copiedFlat = false;  // it is a flat
  std::string notice;       // shown at the bottom until the next key
  bool redraw = true;       // the picture must be drawn again
};

// Hands a key of the 3D view that is not its own (its edits, undo, redo) to the command
// dispatcher.
using View3DDispatch = void (*)(EditorSession& session, KeyCode key, uint8_t shift);

// Runs the 3D view from the pointer's map point (eye 41 units above that Sector's floor,
// facing the way the last view faced) or, with `fromStart`, from Player 1's start with its
// angle, until F7 or Esc; then the map is centred where the camera stood. Every other key than
// the view's own goes to `dispatch`. False, with nothing done, when `fromStart` finds no
// Player 1 start.
bool Run3DView(EditorSession& session, bool fromStart, View3DDispatch dispatch);

// The text of an 8-character name field (a texture or flat name).
std::string Name8(const char (&field)[8]);
// The texture name the SideDef shows on that part of its wall.
std::string PartName(const SideDef& side, WallPart part);

// The 3D view's editing commands, called by the dispatcher. Each acts on the surfaces picked
// or, with none picked, on the surface the crosshair points at, all in one step, and returns
// false, changing nothing, when no 3D view is open (the key then means what it means on the
// map). Where the command can act on none of them, it beeps.
// The texture offsets of the wall by (dx, dy), so that the texture moves by that much (left
// and up positive); the result is brought into the texture's own width and height.
bool Nudge3DOffsets(EditorSession& session, int dx, int dy);
// The height of the floor or ceiling pointed at (for the lower or upper part of a wall, the
// floor or ceiling of the Sector behind it) by `delta`, within -16384..16383.
bool Change3DHeight(EditorSession& session, int delta);
// The light level of the Sector pointed at (a wall's: the Sector it faces) by `delta`, within
// 0..255.
bool Change3DLight(EditorSession& session, int delta);
// Switches the wall's upper (or lower) unpegged flag.
bool Switch3DPegging(EditorSession& session, bool upper);
// The texture of the wall part, or the flat, chosen with the texture or flat chooser.
bool Choose3DTexture(EditorSession& session);
// C copies the texture of the wall part or the flat; V puts it on the surface pointed at
// (a wall texture only on walls, a flat only on floors and ceilings).
bool Copy3DTexture(EditorSession& session);
bool Paste3DTexture(EditorSession& session);
// X and Y: the walls that go on from the wall (to the left and to the right through shared
// vertices, with the same texture; only those picked when several are) take X offsets that
// continue its texture by the lengths between, or Y offsets that line it up by the heights
// where each texture starts with its pegging.
bool Align3DTextures(EditorSession& session, bool onX);
// The Things by `degrees`, counter-clockwise.
bool Turn3DThings(EditorSession& session, int degrees);
// The edit menu of the LineDef, Sector or Thing pointed at.
bool Edit3DObject(EditorSession& session);
// Any other key in the 3D view: refused with a beep.
bool Refuse3DKey(EditorSession& session);
