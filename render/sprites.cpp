// Things and masked middle textures: each Thing seen is projected as its sprite when the walk
// enters its Sector; after the walls and planes they are drawn back to front, each cut by
// the walls in front of it, with the masked textures of two-sided walls between them.
#include <algorithm>

#include "render/render_work.h"

namespace {

// Works in three calls a frame. PrepareThings files each Thing that is to be shown under its
// Sector, AddSectorThings turns a Sector's list into projected sprites, and DrawMasked sorts these
// and paints them over the finished picture. FrameWork carries everything between the steps: the
// Thing lists, the sprites, the wall segs with their saved clip rows, and the masked columns still
// to be drawn. The view must be set up before the first call, and the wall segs must be complete
// before the last. Sprites and masked wall textures end in the same column drawer.
constexpr int16_t kMediumSkillFlag = 2;
constexpr int16_t kMultiplayerFlag = 16;
// A sprite nearer the eye than this (map units, along the view) is not drawn.
constexpr Fixed kNearestSprite = 4 * kFracUnit;
// The fuzz of a spectre darkens what is behind it with this colour map and shifts it by
// rows from this pattern.
constexpr int kFuzzShade = 6;
// Each entry is one row up or down, so a fuzzed pixel reads only the row directly above or below
// it. DrawMaskedColumn relies on this when it keeps fuzz off the edge rows.
constexpr int kFuzzPattern[] = {1, -1, 1, -1, 1, 1, -1, 1, 1, -1, 1, 1, 1, -1, 1, 1, 1, -1, -1, -1, -1, 1, -1, -1, 1, 1, 1, 1, -1};
constexpr int kFuzzLength = sizeof kFuzzPattern / sizeof kFuzzPattern[0];

bool Shown(ThingsShown shown, const Thing& thing, const ThingLook& look) {
  switch (shown) {
    case ThingsShown::All: return true;
    case ThingsShown::None: return false;
    case ThingsShown::Game:
    case ThingsShown::GameWithoutMonsters:
      // A Thing needs the medium skill bit and must lack the multiplayer bit: flags 7 pass, flags
      // 23 (16 + 7) do not.
      if (look.editorOnly || !(thing.flags & kMediumSkillFlag) || (thing.flags & kMultiplayerFlag)) return false;
      return shown == ThingsShown::Game || !look.monster;
  }
  return false;
}

// The Sector a point is in without a tree: the side facing it of the nearest LineDef that a
// ray towards +x crosses.
int16_t SectorByRay(const LevelData& level, Fixed px, Fixed py) {
  const double x = px / double(kFracUnit), y = py / double(kFracUnit);
  // Larger than any distance on a map, so the first crossing found is taken.
  double nearest = 1e30;
  int16_t found = -1;
  for (const LineDef& line : level.lineDefArray) {
    if (line.startVertex < 0 || line.startVertex >= level.vertexCount() || line.endVertex < 0 ||
        line.endVertex >= level.vertexCount()) {
      continue;
    }
    const Vertex& a = level.vertexArray[line.startVertex];
    const Vertex& b = level.vertexArray[line.endVertex];
    // An end exactly at y counts as not above it. For a line from y 0 to 64, a ray at 0 crosses
    // and a ray at 64 does not, so a vertex shared by two rising lines is counted once. Horizontal
    // lines drop out here too, which keeps the division below from dividing by zero.
    if ((a.y > y) == (b.y > y)) continue;
    const double cross = a.x + (y - a.y) * (b.x - a.x) / double(b.y - a.y);
    // Crossings to the left are ignored. At equal distance the earlier LineDef stays.
    if (cross < x || cross - x >= nearest) continue;
    nearest = cross - x;
    // The point is on the right (first) side when the line runs downward past it.
    const int16_t sideDef = b.y < a.y ? line.firstSideDef : line.secondSideDef;
    // A nearest line without a valid SideDef on this side sets the result back to -1; a farther
    // line is not used in its place.
    found = sideDef >= 0 && sideDef < level.sideDefCount() ? level.sideDefArray[sideDef].sector : -1;
  }
  return found >= 0 && found < level.sectorCount() ? found : -1;
}

// Walks down the nodes by the side the point is on until a child is negative; its complement is
// the subsector, so -1 means 0 and -6 means 5. A negative root means there are no nodes to walk,
// and subsector 0 is used.
int16_t SectorByTree(const FrameWork& f, const ViewTree& tree, Fixed x, Fixed y) {
  int32_t node = tree.root;
  int32_t subsector = 0;
  if (node >= 0) {
    // The step limit ends the walk even if damaged nodes form a loop.
    for (int depth = 0; depth < 10000; ++depth) {
      if (node < 0 || node >= int32_t(tree.nodes.size())) break;
      const int32_t child = tree.nodes[node].child[PointOnNodeSide(x, y, tree.nodes[node])];
      if (child < 0) {
        subsector = ~child;
        break;
      }
      node = child;
    }
  }
  if (subsector < 0 || subsector >= int32_t(tree.subsectors.size())) return -1;
  const ViewSubsector& sub = tree.subsectors[subsector];
  // A subsector has no Sector number here, so it comes from the first seg that lies on a real
  // LineDef and leads to a valid Sector.
  for (int32_t i = 0; i < sub.segCount; ++i) {
    const ViewSeg& seg = tree.segs[sub.firstSeg + i];
    if (seg.lineDef < 0 || seg.lineDef >= f.level->lineDefCount()) continue;
    const LineDef& line = f.level->lineDefArray[seg.lineDef];
    const int16_t sideDef = seg.side == 0 ? line.firstSideDef : line.secondSideDef;
    if (sideDef < 0 || sideDef >= f.level->sideDefCount()) continue;
    const int16_t sector = f.level->sideDefArray[sideDef].sector;
    if (SectorAt(f, sector) != nullptr) return sector;
  }
  return -1;
}

// Turns the Thing into view coordinates, finds the columns its picture covers and stores a
// VisSprite for DrawMasked. Nothing is drawn yet, and a Thing outside the view adds nothing.
void ProjectSprite(FrameWork& f, int16_t index, const Thing& thing, const ThingLook& look, const SpriteFrame& frame) {
  const Sector* sector = SectorAt(f, f.thingSector[index]);
  if (sector == nullptr) return;
  const Fixed tx = ToFixed(thing.x), ty = ToFixed(thing.y);
  const Fixed trX = static_cast<Fixed>(std::clamp<int64_t>(int64_t(tx) - f.viewX, kFixedMin, kFixedMax));
  const Fixed trY = static_cast<Fixed>(std::clamp<int64_t>(int64_t(ty) - f.viewY, kFixedMin, kFixedMax));
  const int64_t tz = int64_t(FixedMul(trX, f.viewCos)) + FixedMul(trY, f.viewSin);
  if (tz < kNearestSprite) return;
  const Fixed depth = static_cast<Fixed>(std::min<int64_t>(tz, kFixedMax));
  const Fixed xScale = FixedDiv(f.projection, depth);
  const Fixed yScale = FixedDiv(f.vProjection, depth);
  // Distance to the right of the view axis; it is negative on the left.
  int64_t across = -(int64_t(FixedMul(trY, f.viewCos)) - FixedMul(trX, f.viewSin));
  // The projection made in SetUpView lets the screen edge reach at most 2 units across per unit of
  // depth, so 4 leaves a margin for the picture's width.
  if (std::abs(across) > (tz << 2)) return;

  int rotation = 0;
  if (frame.rotates) {
    const Angle thingAngle = kAng45 * static_cast<Angle>(thing.angle / 45);
    const Angle seen = PointToAngle(f, tx, ty);
    // The added angle is 202.5 degrees: a half turn plus half a step for rounding, and the shift
    // keeps the eighth of a turn. A Thing facing the eye gives 180 + 202.5 = 382.5, which wraps to
    // 22.5 and picks 0; one facing away gives 202.5 and picks 4.
    rotation = static_cast<int>((seen - thingAngle + (kAng45 / 2) * 9) >> 29);
  }
  const int picture = frame.picture[rotation];
  const bool flipped = frame.flipped[rotation];
  const ColumnPicture& sprite = f.assets->sprites[picture];
  across -= ToFixed(sprite.leftOffset);
  const int64_t left = (int64_t(f.centerXFrac) + ((across * xScale) >> kFracBits)) >> kFracBits;
  if (left > f.width) return;
  across += ToFixed(sprite.width);
  // The right edge itself belongs to the next column. With the centre at 160 and a scale of 0.5, a
  // picture from -32 to 32 covers columns 144 to 175.
  const int64_t right = ((int64_t(f.centerXFrac) + ((across * xScale) >> kFracBits)) >> kFracBits) - 1;
  if (right < 0) return;

  VisSprite vis;
  vis.thing = index;
  vis.gx = tx;
  vis.gy = ty;
  // A hanging Thing is measured down from the ceiling, so it follows the ceiling's height instead
  // of the floor's.
  vis.gz = look.hanging ? ToFixed(sector->ceilingHeight - look.height) : ToFixed(sector->floorHeight);
  vis.gzt = vis.gz + ToFixed(sprite.topOffset);
  vis.textureMid = static_cast<Fixed>(std::clamp<int64_t>(int64_t(vis.gzt) - f.viewZ, kFixedMin, kFixedMax));
  vis.x1 = static_cast<int>(std::max<int64_t>(left, 0));
  vis.x2 = static_cast<int>(std::min<int64_t>(right, f.width - 1));
  const Fixed iscale = FixedDiv(kFracUnit, xScale);
  if (flipped) {
    // One fraction below the width, so that a flipped picture starts within its last column: width
    // 64 starts in column 63 and steps down.
    vis.startFrac = ToFixed(sprite.width) - 1;
    vis.xiscale = -iscale;
  } else {
    vis.startFrac = 0;
    vis.xiscale = iscale;
  }
  // Skips the picture columns lost beyond the left screen edge. With left at -10 and 2 picture
  // columns per screen column, drawing starts 20 columns in.
  if (vis.x1 > left) vis.startFrac += static_cast<Fixed>(int64_t(vis.xiscale) * (vis.x1 - left));
  vis.scale = yScale;
  vis.picture = picture;
  if (look.shadow) {
    // A null colour map is the mark for fuzz; DrawSprite and DrawMaskedColumn both test for it.
    vis.colormap = nullptr;
  } else if (look.bright) {
    vis.colormap = ColorMap(f, 0);
  } else {
    const int light = std::clamp(std::clamp(LightOf(f, f.thingSector[index]), 0, 255) >> kLightSegShift, 0, kLightLevels - 1);
    // The factor brings the scale back to that of a projection of 160, so the light at a given
    // depth does not change with the screen size.
    const int scaleIndex = std::clamp(FixedMul(yScale, f.lightWidthScale) >> kLightScaleShift, 0, kMaxLightScale - 1);
    vis.colormap = ColorMap(f, f.scaleLight[light][scaleIndex]);
  }
  f.sprites.push_back(vis);
}

// Draws the posts of one column of `picture` at screen column x, between the clip rows.
void DrawMaskedColumn(FrameWork& f, int x, const ColumnPicture& picture, int column, Fixed scale, int64_t topScreen,
                      Fixed textureMid, uint32_t iscale, const uint8_t* colormap, int ceilingClip, int floorClip,
                      const Surface& surface) {
  if (column < 0 || column >= picture.width) return;
  // Pixels are stored column by column, each `height` bytes long.
  const uint8_t* source = picture.pixels.data() + static_cast<size_t>(column) * picture.height;
  const int pitch = f.target.pitch;
  for (const PicturePost& post : picture.posts[column]) {
    const int64_t postTop = topScreen + int64_t(scale) * post.top;
    const int64_t postBottom = postTop + int64_t(scale) * post.length;
    // The top rounds up and the bottom stops short of its own row, so touching posts never share a
    // row: a post from 10.25 to 20.0 fills rows 11 to 19, and one that starts at 20.0 begins at
    // row 20.
    int64_t yl = (postTop + kFracUnit - 1) >> kFracBits;
    int64_t yh = (postBottom - 1) >> kFracBits;
    // Both clip rows are exclusive: the first row drawn is ceilingClip + 1 and the last is
    // floorClip - 1.
    if (yh >= floorClip) yh = floorClip - 1;
    if (yl <= ceilingClip) yl = ceilingClip + 1;
    // Fuzz reads a neighbouring row, so it leaves out the first and last screen rows to stay
    // inside the picture in memory.
    yl = std::max<int64_t>(yl, colormap == nullptr ? 1 : 0);
    yh = std::min<int64_t>(yh, colormap == nullptr ? f.height - 2 : f.height - 1);
    if (yl > yh) continue;
    NotePick(f, x, int(yl), int(yh), surface);
    uint8_t* dest = f.target.pixels + static_cast<size_t>(yl) * pitch + x;
    if (colormap == nullptr) {
      const uint8_t* shade = ColorMap(f, kFuzzShade);
      for (int64_t y = yl; y <= yh; ++y) {
        *dest = shade[dest[kFuzzPattern[(x + y) % kFuzzLength] * pitch]];
        dest += pitch;
      }
      continue;
    }
    const int64_t postMid = int64_t(textureMid) - (int64_t(post.top) << kFracBits);
    // Position within the post at row yl. With textureMid 56, post.top 8, centerY 100, yl 90 and
    // iscale 2 it is 48 - 20 = 28.
    int64_t frac = postMid + (yl - f.centerY) * int64_t(iscale);
    const uint8_t* postPixels = source + post.top;
    const int64_t last = post.length - 1;
    for (int64_t y = yl; y <= yh; ++y) {
      // Rounding in the scale can step just past either end of the post; the clamp repeats the end
      // pixel instead of reading outside it.
      const int64_t row = std::clamp<int64_t>(frac >> kFracBits, 0, last);
      *dest = colormap[postPixels[row]];
      dest += pitch;
      frac += iscale;
    }
  }
}

// Gives the exclusive clip row of a seg at screen column x. For the top, -1 cuts nothing and the
// screen height cuts everything; for the bottom it is the reverse. Saved rows are indexed by the
// screen column itself, not by the distance from ds.x1.
int ClipRow(const FrameWork& f, const DrawSeg& ds, bool top, int x) {
  if (top) return ds.topClipsAll ? f.height : ds.topSaved ? f.openings[ds.topClip + x] : -1;
  return ds.bottomClipsAll ? -1 : ds.bottomSaved ? f.openings[ds.bottomClip + x] : f.height;
}

// Draws the masked texture for part of a seg and marks each column as used. DrawSprite can
// therefore ask for the piece behind a sprite, and DrawMasked can later ask for the whole seg
// without painting a column twice.
void RenderMaskedSegRange(FrameWork& f, DrawSeg& ds, int x1, int x2) {
  const Sector* front = SectorAt(f, ds.frontSector);
  const Sector* back = SectorAt(f, ds.backSector);
  if (front == nullptr || back == nullptr || ds.sideDef < 0 || ds.seg == nullptr) return;
  const SideDef& side = f.level->sideDefArray[ds.sideDef];
  const LineDef& line = f.level->lineDefArray[ds.seg->lineDef];
  const ColumnPicture& picture = f.assets->textures[std::max(FrameTexture(f, side.normalTexture), 0)];
  int lightNum = std::clamp(LightOf(f, ds.frontSector), 0, 255) >> kLightSegShift;
  // Walls along the x axis are one light level darker and walls along the y axis one brighter, so
  // corners stand out.
  if (ds.seg->y1 == ds.seg->y2) --lightNum;
  else if (ds.seg->x1 == ds.seg->x2) ++lightNum;
  lightNum = std::clamp(lightNum, 0, kLightLevels - 1);
  int64_t mid;
  // Lower unpegged stands the picture's bottom on the higher floor; otherwise its top hangs from
  // the lower ceiling.
  if (line.flags & kLineLowerUnpegged) {
    mid = int64_t(ToFixed(std::max(front->floorHeight, back->floorHeight))) + ToFixed(picture.height) - f.viewZ;
  } else {
    mid = int64_t(ToFixed(std::min(front->ceilingHeight, back->ceilingHeight))) - f.viewZ;
  }
  mid += ToFixed(side.yOffset);
  if (!f.sideScrollY.empty()) mid += f.sideScrollY[ds.sideDef] % (int64_t(picture.height) << kFracBits);
  const Fixed textureMid = static_cast<Fixed>(std::clamp<int64_t>(mid, kFixedMin, kFixedMax));
  Surface surface;
  surface.kind = SurfaceKind::Wall;
  surface.part = WallPart::Middle;
  surface.lineDef = ds.seg->lineDef;
  surface.sideDef = ds.sideDef;
  surface.sector = ds.frontSector;
  const Tint tint = TintOf(f, surface);
  // The range may start inside the seg, so the scale is first advanced to x1.
  int64_t scale = int64_t(ds.scale1) + int64_t(x1 - ds.x1) * ds.scaleStep;
  for (int x = x1; x <= x2; ++x, scale += ds.scaleStep) {
    int16_t& column = f.openings[ds.maskedColumns + x];
    if (column == kNoColumn) continue;
    // At least 1, because the inverse scale below divides by it.
    const Fixed s = static_cast<Fixed>(std::clamp<int64_t>(scale, 1, kFixedMax));
    const int index = std::clamp(FixedMul(s, f.lightWidthScale) >> kLightScaleShift, 0, kMaxLightScale - 1);
    const uint8_t* colormap = TintedMap(f, ColorMap(f, f.scaleLight[lightNum][index]), tint);
    const int64_t topScreen = int64_t(f.centerYFrac) - ((int64_t(textureMid) * s) >> kFracBits);
    DrawMaskedColumn(f, x, picture, column, s, topScreen, textureMid, 0xffffffffu / static_cast<uint32_t>(s), colormap,
                     ClipRow(f, ds, true, x), ClipRow(f, ds, false, x), surface);
    column = kNoColumn;
  }
}

// True when the point is on side 0 of the line through the seg, which DrawSprite takes to mean
// that the seg is farther away than the sprite.
bool SegIsBehind(const ViewSeg& seg, Fixed x, Fixed y) {
  ViewNode line;
  line.x = seg.x1;
  line.y = seg.y1;
  line.dx = seg.x2 - seg.x1;
  line.dy = seg.y2 - seg.y1;
  return PointOnNodeSide(x, y, line) == 0;
}

void DrawSprite(FrameWork& f, const VisSprite& spr) {
  std::vector<int16_t>& clipBottom = f.clipBottom;
  std::vector<int16_t>& clipTop = f.clipTop;
  // -2 means not yet clipped; -1 and the screen height cannot serve, as both are real results of
  // ClipRow.
  for (int x = spr.x1; x <= spr.x2; ++x) clipBottom[x] = clipTop[x] = -2;
  // Segs are visited from the last stored to the first. The first one to clip a column keeps it,
  // since later ones only fill columns still at -2.
  for (size_t i = f.drawSegs.size(); i-- > 0;) {
    DrawSeg& ds = f.drawSegs[i];
    if (ds.x1 > spr.x2 || ds.x2 < spr.x1 || (ds.silhouette == 0 && !ds.masked)) continue;
    const int r1 = std::max(ds.x1, spr.x1), r2 = std::min(ds.x2, spr.x2);
    const Fixed lowScale = std::min(ds.scale1, ds.scale2), highScale = std::max(ds.scale1, ds.scale2);
    // A larger scale is nearer. Against a sprite at 1.0, a seg from 0.5 to 0.8 is behind and one
    // from 1.2 to 2.0 is in front; one from 0.5 to 2.0 needs the side test.
    if (highScale < spr.scale || (lowScale < spr.scale && SegIsBehind(*ds.seg, spr.gx, spr.gy))) {
      // The seg is behind the sprite: only its masked texture is drawn now, under it.
      if (ds.masked) RenderMaskedSegRange(f, ds, r1, r2);
      continue;
    }
    int silhouette = ds.silhouette;
    // A sprite whose base is at or above the seg's lower edge is not cut by it, and likewise for
    // its top and the upper edge.
    if (spr.gz >= ds.bottomSilHeight) silhouette &= ~kSilBottom;
    if (spr.gzt <= ds.topSilHeight) silhouette &= ~kSilTop;
    for (int x = r1; x <= r2; ++x) {
      if ((silhouette & kSilBottom) && clipBottom[x] == -2) clipBottom[x] = static_cast<int16_t>(ClipRow(f, ds, false, x));
      if ((silhouette & kSilTop) && clipTop[x] == -2) clipTop[x] = static_cast<int16_t>(ClipRow(f, ds, true, x));
    }
  }
  const ColumnPicture& picture = f.assets->sprites[spr.picture];
  Surface surface;
  surface.kind = SurfaceKind::Thing;
  surface.thing = spr.thing;
  surface.sector = f.thingSector[spr.thing];
  const uint8_t* colormap =
      spr.colormap == nullptr ? nullptr : TintedMap(f, spr.colormap, TintOf(f, surface));
  const int64_t topScreen = int64_t(f.centerYFrac) - ((int64_t(spr.textureMid) * spr.scale) >> kFracBits);
  const uint32_t iscale = static_cast<uint32_t>(FixedDiv(kFracUnit, std::max(spr.scale, 1)));
  int64_t frac = spr.startFrac;
  for (int x = spr.x1; x <= spr.x2; ++x, frac += spr.xiscale) {
    // Columns that no seg clipped are open over the whole screen height.
    const int bottom = clipBottom[x] == -2 ? f.height : clipBottom[x];
    const int top = clipTop[x] == -2 ? -1 : clipTop[x];
    DrawMaskedColumn(f, x, picture, static_cast<int>(frac >> kFracBits), spr.scale, topScreen, spr.textureMid, iscale,
                     colormap, top, bottom, surface);
  }
}

}  // namespace

// Must run each frame after the view size is known and before the first AddSectorThings. The lists
// are emptied even when no Things are shown, so nothing is left from the frame before.
void PrepareThings(FrameWork& f, const ViewTree* tree) {
  // A new number makes every mark in sectorSeen out of date without clearing the array.
  ++f.frameNumber;
  f.sprites.clear();
  const LevelData& level = *f.level;
  f.thingSector.assign(level.thingArray.size(), -1);
  f.thingsBySector.resize(level.sectorArray.size());
  for (std::vector<int16_t>& list : f.thingsBySector) list.clear();
  f.sectorSeen.resize(level.sectorArray.size(), 0);
  f.clipBottom.assign(f.width, 0);
  f.clipTop.assign(f.width, 0);
  if (f.options->things == ThingsShown::None) return;
  for (size_t n = 0; n < level.thingArray.size(); ++n) {
    const Thing& thing = level.thingArray[n];
    const ThingLook* look = ThingLookOf(thing.type);
    // Things without a look never reach the lists, which is why AddSectorThings can use
    // ThingLookOf without a null test.
    if (look == nullptr || !Shown(f.options->things, thing, *look)) continue;
    const Fixed x = ToFixed(thing.x), y = ToFixed(thing.y);
    const int16_t sector = tree != nullptr ? SectorByTree(f, *tree, x, y) : SectorByRay(level, x, y);
    f.thingSector[n] = sector;
    if (sector >= 0) f.thingsBySector[sector].push_back(static_cast<int16_t>(n));
  }
}

void AddSectorThings(FrameWork& f, int16_t sector) {
  if (sector < 0 || static_cast<size_t>(sector) >= f.thingsBySector.size()) return;
  // The same Sector can be entered more than once in a frame; without this its sprites would be
  // added again.
  if (f.sectorSeen[sector] == f.frameNumber) return;
  f.sectorSeen[sector] = f.frameNumber;
  for (int16_t n : f.thingsBySector[sector]) {
    const Thing& thing = f.level->thingArray[n];
    const SpriteFrame* frame = SpriteFrameOf(*f.assets, thing.type);
    if (frame != nullptr) ProjectSprite(f, n, thing, *ThingLookOf(thing.type), *frame);
  }
}

void DrawMasked(FrameWork& f) {
  // Smallest scale first means farthest first. The stable sort keeps sprites of equal scale in the
  // order they were added, so they do not swap places between like frames.
  std::stable_sort(f.sprites.begin(), f.sprites.end(),
                   [](const VisSprite& a, const VisSprite& b) { return a.scale < b.scale; });
  for (const VisSprite& sprite : f.sprites) DrawSprite(f, sprite);
  // What remains are the masked columns that no sprite had in front of it; columns already drawn
  // are skipped by their mark.
  for (size_t i = f.drawSegs.size(); i-- > 0;) {
    DrawSeg& ds = f.drawSegs[i];
    if (ds.masked) RenderMaskedSegRange(f, ds, ds.x1, ds.x2);
  }
}
