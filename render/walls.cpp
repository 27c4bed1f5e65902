// Walls, front to back: each seg's angular span clipped against the list of solid column
// ranges, its upper, middle and lower textures drawn as columns, the floor and ceiling
// marked above and below it, and what sprites and masked textures need remembered.
#include <algorithm>
#include <cstring>

#include "render/render_work.h"

namespace {

// The game's bounds of a wall's scale; closer walls than the largest allows are drawn at it.
constexpr Fixed kLeastScale = 256;
// In whole units for a projection of 160. ScaleFromGlobalAngle raises it with the projection, so
// 320 allows a scale of 128.
constexpr int kMostScaleUnits = 64;

// Texture positions are summed in 64 bits but DrawColumn takes a Fixed; a plain cast of a value
// too large would wrap round and shift the picture.
int64_t ClampToFixed(int64_t value) { return std::clamp<int64_t>(value, kFixedMin, kFixedMax); }

// A lone "-" means no texture, as does an empty name. Two characters decide it, so a name filling
// all 8 bytes without an ending zero is read correctly.
bool HasTexture(const char (&name)[8]) { return name[0] != '\0' && !(name[0] == '-' && name[1] == '\0'); }

// A seg's LineDef, its own SideDef and the Sector behind it (two-sided LineDefs only).
struct SegSides {
  const LineDef* line = nullptr;
  const SideDef* side = nullptr;
  int16_t sideDef = -1;
  int16_t back = -1;
};

// Follows the seg to its LineDef, SideDef and the Sector behind, stopping at the first number out
// of range. AddLine skips a seg whose side stayed null and treats back == -1 as a solid wall.
SegSides SidesOf(const FrameWork& f, const ViewSeg& seg) {
  SegSides s;
  if (seg.lineDef < 0 || seg.lineDef >= f.level->lineDefCount()) return s;
  s.line = &f.level->lineDefArray[seg.lineDef];
  s.sideDef = seg.side == 0 ? s.line->firstSideDef : s.line->secondSideDef;
  if (s.sideDef < 0 || s.sideDef >= f.level->sideDefCount()) {
    s.sideDef = -1;
    return s;
  }
  s.side = &f.level->sideDefArray[s.sideDef];
  // The flag decides, not the presence of a second SideDef: a LineDef with two sides but without
  // the flag is drawn as solid.
  if (s.line->flags & kLineTwoSided) {
    const int16_t other = seg.side == 0 ? s.line->secondSideDef : s.line->firstSideDef;
    if (other >= 0 && other < f.level->sideDefCount()) {
      const int16_t sector = f.level->sideDefArray[other].sector;
      if (SectorAt(f, sector) != nullptr) s.back = sector;
    }
  }
  return s;
}

// Gives the size on screen of one map unit on the wall, in the column at visAngle. Looking
// straight at the wall both sines are 1 and the scale is projection over distance: 160 over 80
// gives 2.
Fixed ScaleFromGlobalAngle(const FrameWork& f, Angle visAngle, Angle normalAngle, Fixed distance) {
  const Angle angleA = kAng90 + (visAngle - f.viewAngle);
  const Angle angleB = kAng90 + (visAngle - normalAngle);
  const Fixed sineA = f.trig->Sin(angleA);
  const Fixed sineB = f.trig->Sin(angleB);
  const Fixed num = FixedMul(f.vProjection, sineB);
  const Fixed den = FixedMul(distance, sineA);
  // Wider screens allow closer walls before the scale stops growing.
  const Fixed most = static_cast<Fixed>(std::min<int64_t>(int64_t(kMostScaleUnits) * f.vProjection / 160, kFixedMax / 4));
  // When the depth is tiny beside num, the quotient would not fit a Fixed, so the limit is
  // returned without dividing. This also keeps a depth of zero out of the division when num is not
  // negative.
  if (den > (num >> kFracBits)) return std::clamp(FixedDiv(num, den), kLeastScale, most);
  return most;
}

// What one seg's drawing needs, worked out once for its column range.
struct Wall {
  const ViewSeg* seg = nullptr;
  SegSides sides;
  const Sector* front = nullptr;
  const Sector* back = nullptr;
  // The absolute angle to the seg's first end, taken before ClipToView moves it to the edge of the
  // view. Distance and texture offset are measured from the true end, so the clipped angle would
  // shift the texture.
  Angle rwAngle1 = 0;
};

// Draws the seg in one run of columns that no solid wall covers yet, and remembers the run as a
// DrawSeg. It reads the open rows of each column from f.ceilingClip and f.floorClip and narrows
// them for whatever lies behind, so segs have to arrive front to back.
void StoreWallRange(FrameWork& f, const Wall& wall, int start, int stop) {
  if (start > stop || start < 0 || stop >= f.width) return;
  const ViewSeg& seg = *wall.seg;
  const SideDef& side = *wall.sides.side;
  const LineDef& line = *wall.sides.line;
  const Sector& front = *wall.front;
  const Sector* back = wall.back;
  RenderAssets& assets = *f.assets;

  // The distance is measured at right angles to the wall's line: the distance to the first end
  // times the cosine of the angle between that direction and the normal. With 100 units and 60
  // degrees it is 50.
  const Angle normalAngle = seg.angle + kAng90;
  Angle offsetAngle = normalAngle - wall.rwAngle1;
  // Angles wrap, so a difference in the upper half of the range is a negative turn; it is folded
  // to its size before the limit of 90 degrees.
  if (int32_t(offsetAngle) < 0) offsetAngle = Angle(0) - offsetAngle;
  if (offsetAngle > kAng90) offsetAngle = kAng90;
  const Angle distAngle = kAng90 - offsetAngle;
  const Fixed hyp = PointToDist(f, seg.x1, seg.y1);
  const Fixed distance = FixedMul(hyp, f.trig->Sin(distAngle));

  f.drawSegs.emplace_back();
  // This reference points into f.drawSegs, so nothing may add another DrawSeg until the function
  // is done.
  DrawSeg& ds = f.drawSegs.back();
  // Keeps the address of the caller's seg, whose list has to stay in place for as long as the
  // DrawSegs are used.
  ds.seg = &seg;
  ds.x1 = start;
  ds.x2 = stop;
  ds.frontSector = f.frontSector;
  ds.backSector = wall.sides.back;
  ds.sideDef = wall.sides.sideDef;
  Fixed scale = ScaleFromGlobalAngle(f, f.viewAngle + f.xToViewAngle[start], normalAngle, distance);
  ds.scale1 = scale;
  Fixed scaleStep = 0;
  if (stop > start) {
    ds.scale2 = ScaleFromGlobalAngle(f, f.viewAngle + f.xToViewAngle[stop], normalAngle, distance);
    // The scale changes evenly from column to column, so the two ends are enough: from 1 to 2 over
    // columns 10 to 18 each step is 0.125. A single column takes the other branch, as the divisor
    // would be zero.
    scaleStep = (ds.scale2 - scale) / (stop - start);
  } else {
    ds.scale2 = ds.scale1;
  }
  ds.scaleStep = scaleStep;

  // Heights relative to the eye are kept in 64 bits, because the difference of two Fixed values
  // can exceed 32.
  const int64_t viewZ = f.viewZ;
  int64_t worldTop = int64_t(ToFixed(front.ceilingHeight)) - viewZ;
  int64_t worldBottom = int64_t(ToFixed(front.floorHeight)) - viewZ;
  int64_t worldHigh = 0, worldLow = 0;
  int midTexture = -1, topTexture = -1, bottomTexture = -1;
  bool maskedTexture = false;
  int64_t midTextureMid = 0, topTextureMid = 0, bottomTextureMid = 0;
  bool markFloor = true, markCeiling = true;
  const bool frontSky = IsSkyFlat(front.ceilingTexture);

  if (back == nullptr) {
    // A missing name falls back to picture 0 and not to -1, because only a middle part of 0 or
    // more is drawn and closes the column further down.
    midTexture = HasTexture(side.normalTexture) ? FrameTexture(f, side.normalTexture) : 0;
    if (line.flags & kLineLowerUnpegged) {
      // Lower unpegged puts the texture's bottom on the floor: floor 0, height 128 and an eye at
      // 41 give a top of 87 above the eye.
      const int64_t vTop = int64_t(ToFixed(front.floorHeight)) + ToFixed(assets.textures[midTexture].height);
      midTextureMid = vTop - viewZ;
    } else {
      midTextureMid = worldTop;
    }
    midTextureMid += ToFixed(side.yOffset);
    ds.silhouette = kSilTop | kSilBottom;
    // A one-sided wall hides all rows behind it, so the flags replace the copies of the clip rows
    // made at the end of this function.
    ds.topClipsAll = ds.bottomClipsAll = true;
    ds.bottomSilHeight = kFixedMax;
    ds.topSilHeight = kFixedMin;
  } else {
    ds.silhouette = 0;
    if (front.floorHeight > back->floorHeight) {
      ds.silhouette = kSilBottom;
      ds.bottomSilHeight = ToFixed(front.floorHeight);
    } else if (ToFixed(back->floorHeight) > f.viewZ) {
      ds.silhouette = kSilBottom;
      ds.bottomSilHeight = kFixedMax;
    }
    if (front.ceilingHeight < back->ceilingHeight) {
      ds.silhouette |= kSilTop;
      ds.topSilHeight = ToFixed(front.ceilingHeight);
    } else if (ToFixed(back->ceilingHeight) < f.viewZ) {
      ds.silhouette |= kSilTop;
      ds.topSilHeight = kFixedMin;
    }
    // With the ceiling behind at or below this floor there is no opening left, so all rows are cut
    // and no clip rows need saving. The next test does the same for a floor behind that reaches
    // this ceiling.
    if (back->ceilingHeight <= front.floorHeight) {
      ds.bottomClipsAll = true;
      ds.bottomSilHeight = kFixedMax;
      ds.silhouette |= kSilBottom;
    }
    if (back->floorHeight >= front.ceilingHeight) {
      ds.topClipsAll = true;
      ds.topSilHeight = kFixedMin;
      ds.silhouette |= kSilTop;
    }
    worldHigh = int64_t(ToFixed(back->ceilingHeight)) - viewZ;
    worldLow = int64_t(ToFixed(back->floorHeight)) - viewZ;
    // Two skies meet without an upper wall between them.
    if (frontSky && IsSkyFlat(back->ceilingTexture)) worldTop = worldHigh;
    const bool sameLight = LightOf(f, wall.sides.back) == LightOf(f, f.frontSector);
    // Where height, flat and light agree, the floor simply runs on into the next sector and
    // nothing has to end at this seg. The ceiling test uses worldTop after its change for two
    // skies, so a step between skies alone leaves no mark.
    markFloor = worldLow != worldBottom || std::memcmp(back->floorTexture, front.floorTexture, 8) != 0 || !sameLight;
    markCeiling = worldHigh != worldTop || std::memcmp(back->ceilingTexture, front.ceilingTexture, 8) != 0 || !sameLight;
    if (back->ceilingHeight <= front.floorHeight || back->floorHeight >= front.ceilingHeight) {
      markCeiling = markFloor = true;  // a closed door
    }
    if (worldHigh < worldTop) {
      topTexture = HasTexture(side.upperTexture) ? FrameTexture(f, side.upperTexture) : 0;
      if (line.flags & kLineUpperUnpegged) {
        topTextureMid = worldTop;
      } else {
        // Without the flag the texture's bottom sits on the ceiling behind: at 72, with a height
        // of 128 and an eye at 41, its top is 159 above the eye.
        const int64_t vTop = int64_t(ToFixed(back->ceilingHeight)) + ToFixed(assets.textures[topTexture].height);
        topTextureMid = vTop - viewZ;
      }
    }
    if (worldLow > worldBottom) {
      bottomTexture = HasTexture(side.lowerTexture) ? FrameTexture(f, side.lowerTexture) : 0;
      // Unpegged, the lower texture is counted from the top of the wall, so it lines up with a
      // middle texture hung from there; otherwise it starts at the floor behind.
      bottomTextureMid = (line.flags & kLineLowerUnpegged) ? worldTop : worldLow;
    }
    topTextureMid += ToFixed(side.yOffset);
    bottomTextureMid += ToFixed(side.yOffset);
    if (HasTexture(side.normalTexture)) {
      midTexture = FrameTexture(f, side.normalTexture);
      maskedTexture = midTexture >= 0;
      midTexture = -1;  // drawn later, masked
      if (maskedTexture) {
        ds.masked = true;
        // The index is shifted back by start so that a screen column can be added directly: with
        // 500 entries and start 40 it is 460, and column 40 lands on entry 500.
        ds.maskedColumns = static_cast<int32_t>(f.openings.size()) - start;
        f.openings.resize(f.openings.size() + static_cast<size_t>(stop - start + 1), kNoColumn);
      }
    }
  }

  // A scrolling wall's textures move up (by its whole scroll, within each one's height).
  if (!f.sideScrollY.empty() && f.sideScrollY[wall.sides.sideDef] != 0) {
    const int64_t scroll = f.sideScrollY[wall.sides.sideDef];
    // A texture repeats after its own height, so the remainder moves it just as the whole scroll
    // would: 300 on a height of 128 is 44. A part numbered -1 has no height to divide by and gets
    // 0.
    const auto within = [&assets, scroll](int texture) {
      return texture < 0 ? 0 : scroll % (int64_t(assets.textures[texture].height) << kFracBits);
    };
    midTextureMid += within(midTexture);
    topTextureMid += within(topTexture);
    bottomTextureMid += within(bottomTexture);
  }
  const bool segTextured = midTexture >= 0 || topTexture >= 0 || bottomTexture >= 0 || maskedTexture;
  int64_t rwOffset = 0;
  Angle centerAngle = 0;
  int lightNum = 0;
  if (segTextured) {
    Angle angle = normalAngle - wall.rwAngle1;
    if (angle > kAng180) angle = Angle(0) - angle;
    if (angle > kAng90) angle = kAng90;
    // The distance along the wall from the seg's first end to the point nearest the eye. The sign
    // tells on which side of that end the point lies; the side's offset, the seg's offset and the
    // scroll are then added.
    rwOffset = FixedMul(hyp, f.trig->Sin(angle));
    if (normalAngle - wall.rwAngle1 < kAng180) rwOffset = -rwOffset;
    rwOffset += int64_t(ToFixed(side.xOffset)) + seg.offset;
    if (!f.sideScrollX.empty()) rwOffset += f.sideScrollX[wall.sides.sideDef];
    centerAngle = kAng90 + f.viewAngle - normalAngle;
    lightNum = std::clamp(LightOf(f, f.frontSector), 0, 255) >> kLightSegShift;
    // Walls along the axes are shaded a step darker (east-west) or lighter (north-south).
    if (seg.y1 == seg.y2) --lightNum;
    else if (seg.x1 == seg.x2) ++lightNum;
    // The limit comes after the step for walls along the axes, which can take 0 down to -1 or the
    // highest level past the table.
    lightNum = std::clamp(lightNum, 0, kLightLevels - 1);
  }

  // A floor at or above the eye shows no upper side, and a ceiling at or below it no lower side. A
  // sky is still marked, as it is not drawn at its height.
  if (ToFixed(front.floorHeight) >= f.viewZ) markFloor = false;
  if (ToFixed(front.ceilingHeight) <= f.viewZ && !frontSky) markCeiling = false;

  // Four fraction bits are dropped from the centre and from all heights alike; the results are in
  // the units that the shifts by kHeightBits below turn into rows.
  const int64_t centerY4 = int64_t(f.centerYFrac) >> 4;
  worldTop >>= 4;
  worldBottom >>= 4;
  int64_t topStep = -((int64_t(scaleStep) * worldTop) >> kFracBits);
  // Rows count downwards, so height above the eye is subtracted: 64 units at scale 0.5 with the
  // centre at row 100 put the top edge at row 68.
  int64_t topFrac = centerY4 - ((int64_t(scale) * worldTop) >> kFracBits);
  int64_t bottomStep = -((int64_t(scaleStep) * worldBottom) >> kFracBits);
  int64_t bottomFrac = centerY4 - ((int64_t(scale) * worldBottom) >> kFracBits);
  int64_t pixHigh = 0, pixHighStep = 0, pixLow = 0, pixLowStep = 0;
  if (back != nullptr) {
    worldHigh >>= 4;
    worldLow >>= 4;
    if (topTexture >= 0) {
      pixHigh = centerY4 - ((int64_t(scale) * worldHigh) >> kFracBits);
      pixHighStep = -((int64_t(scaleStep) * worldHigh) >> kFracBits);
    }
    if (bottomTexture >= 0) {
      pixLow = centerY4 - ((int64_t(scale) * worldLow) >> kFracBits);
      pixLowStep = -((int64_t(scaleStep) * worldLow) >> kFracBits);
    }
  }

  // CheckPlane may answer with another plane for these columns, so its result is stored, and the
  // row pointers below are fetched only after both calls.
  if (markCeiling && f.ceilingPlane >= 0) f.ceilingPlane = CheckPlane(f, f.ceilingPlane, start, stop);
  if (markFloor && f.floorPlane >= 0) f.floorPlane = CheckPlane(f, f.floorPlane, start, stop);
  markCeiling = markCeiling && f.ceilingPlane >= 0;
  markFloor = markFloor && f.floorPlane >= 0;
  uint16_t* ceilingTop = markCeiling ? PlaneTop(f, f.ceilingPlane) : nullptr;
  uint16_t* ceilingBottom = markCeiling ? PlaneBottom(f, f.ceilingPlane) : nullptr;
  uint16_t* floorTop = markFloor ? PlaneTop(f, f.floorPlane) : nullptr;
  uint16_t* floorBottom = markFloor ? PlaneBottom(f, f.floorPlane) : nullptr;

  Surface surface;
  surface.kind = SurfaceKind::Wall;
  surface.lineDef = seg.lineDef;
  surface.sideDef = wall.sides.sideDef;
  surface.sector = f.frontSector;
  Tint partTint[3];
  // The tint of each part is worked out once here, since TintOf goes through the whole marked list
  // and would otherwise do so for each column.
  for (const WallPart part : {WallPart::Upper, WallPart::Middle, WallPart::Lower}) {
    surface.part = part;
    partTint[static_cast<int>(part)] = TintOf(f, surface);
  }
  const int16_t viewHeight = static_cast<int16_t>(f.height);
  // Both pointers look at the arrays the loop writes through f, so a value stored for a column is
  // seen by later reads of the same column.
  const int16_t* floorClip = f.floorClip.data();
  const int16_t* ceilingClip = f.ceilingClip.data();
  // Taken after the resize above, which may have moved the storage. Nothing in the loop may add to
  // f.openings while this pointer is in use.
  int16_t* maskedColumns = ds.masked ? f.openings.data() + ds.maskedColumns : nullptr;
  const ColumnPicture* maskedPicture = ds.masked ? &assets.textures[FrameTexture(f, side.normalTexture)] : nullptr;

  for (int x = start; x <= stop; ++x) {
    // The top edge is rounded up and the bottom edge down, so parts that meet share no row: an
    // edge at 68.25 starts the part below it at row 69 and ends the part above it at row 68.
    int yl = static_cast<int>((topFrac + kHeightUnit - 1) >> kHeightBits);
    // ceilingClip is the last covered row from above, -1 when none is; floorClip is the first
    // covered row from below, the view's height when none is. The open rows lie strictly between
    // them.
    if (yl < ceilingClip[x] + 1) yl = ceilingClip[x] + 1;
    if (markCeiling) {
      int top = ceilingClip[x] + 1, bottom = yl - 1;
      if (bottom >= floorClip[x]) bottom = floorClip[x] - 1;
      if (top <= bottom) {
        // Rows are written only when some are left; an empty column keeps what the plane already
        // holds there.
        ceilingTop[x] = static_cast<uint16_t>(top);
        ceilingBottom[x] = static_cast<uint16_t>(bottom);
      }
    }
    int yh = static_cast<int>(bottomFrac >> kHeightBits);
    if (yh >= floorClip[x]) yh = floorClip[x] - 1;
    if (markFloor) {
      int top = yh + 1, bottom = floorClip[x] - 1;
      if (top <= ceilingClip[x]) top = ceilingClip[x] + 1;
      if (top <= bottom) {
        floorTop[x] = static_cast<uint16_t>(top);
        floorBottom[x] = static_cast<uint16_t>(bottom);
      }
    }
    int64_t textureColumn = 0;
    const uint8_t* colormap = nullptr;
    uint32_t iscale = 0;
    if (segTextured) {
      const Angle angle = centerAngle + f.xToViewAngle[x];
      // The table spans half a circle, hence the mask of half the fine count. Tangent times
      // distance is how far along the wall this column's ray lands from the point nearest the eye.
      const Fixed tangent = f.trig->tangent[(angle >> f.trig->toFineShift) & (f.trig->fineCount / 2 - 1)];
      textureColumn = (rwOffset - ((int64_t(tangent) * distance) >> kFracBits)) >> kFracBits;
      int index = FixedMul(scale, f.lightWidthScale) >> kLightScaleShift;
      index = std::clamp(index, 0, kMaxLightScale - 1);
      colormap = ColorMap(f, f.scaleLight[lightNum][index]);
      // The texture step per row is the reciprocal of the scale: at 2.0, or 0x20000, it is 0x7fff,
      // just under half a texel. The lower limit of 1 prevents a division by zero.
      iscale = 0xffffffffu / static_cast<uint32_t>(std::max(scale, 1));
    }
    // One part of the wall in this column, from row `top` to row `bottom`.
    auto drawPart = [&](WallPart part, int texture, int64_t textureMid, int top, int bottom) {
      const ColumnPicture& picture = assets.textures[texture];
      surface.part = part;
      NotePick(f, x, top, bottom, surface);
      DrawColumn(f, x, top, bottom, picture, picture.Column(textureColumn), Fixed(ClampToFixed(textureMid)), iscale,
                 TintedMap(f, colormap, partTint[static_cast<int>(part)]));
    };
    if (midTexture >= 0) {
      drawPart(WallPart::Middle, midTexture, midTextureMid, yl, yh);
      // Closes the column: with the two clips crossed, no seg behind finds an open row in it.
      f.ceilingClip[x] = viewHeight;
      f.floorClip[x] = -1;
    } else {
      if (topTexture >= 0) {
        int mid = static_cast<int>(pixHigh >> kHeightBits);
        // The edge advances in each column, even where the part turns out hidden; skipping a step
        // would bend the edge for the columns that follow.
        pixHigh += pixHighStep;
        if (mid >= floorClip[x]) mid = floorClip[x] - 1;
        if (mid >= yl) {
          drawPart(WallPart::Upper, topTexture, topTextureMid, yl, mid);
          f.ceilingClip[x] = static_cast<int16_t>(mid);
        } else {
          // The upper part is hidden here, but the ceiling above it still covers its rows down to
          // yl - 1.
          f.ceilingClip[x] = static_cast<int16_t>(yl - 1);
        }
      } else if (markCeiling) {
        f.ceilingClip[x] = static_cast<int16_t>(yl - 1);
      }
      if (bottomTexture >= 0) {
        int mid = static_cast<int>((pixLow + kHeightUnit - 1) >> kHeightBits);
        pixLow += pixLowStep;
        // ceilingClip already holds what the upper part has just stored, so the lower part starts
        // beneath it and the two cannot overlap.
        if (mid <= ceilingClip[x]) mid = ceilingClip[x] + 1;
        if (mid <= yh) {
          drawPart(WallPart::Lower, bottomTexture, bottomTextureMid, mid, yh);
          f.floorClip[x] = static_cast<int16_t>(mid);
        } else {
          f.floorClip[x] = static_cast<int16_t>(yh + 1);
        }
      } else if (markFloor) {
        // There is no lower part, yet the floor ends at this seg, so its rows from yh + 1 down are
        // taken.
        f.floorClip[x] = static_cast<int16_t>(yh + 1);
      }
      // Only the texture column is noted here; the masked middle is drawn later, once what lies
      // behind it is there.
      if (maskedColumns != nullptr) maskedColumns[x] = static_cast<int16_t>(maskedPicture->ColumnIndex(textureColumn));
    }
    scale += scaleStep;
    topFrac += topStep;
    bottomFrac += bottomStep;
  }

  // What sprites behind this seg are cut by.
  const int count = stop - start + 1;
  // The clip rows are copied because segs further back go on narrowing the live arrays. A seg that
  // cuts all rows needs no copy.
  if (((ds.silhouette & kSilTop) || maskedTexture) && !ds.topClipsAll) {
    ds.topSaved = true;
    ds.topClip = static_cast<int32_t>(f.openings.size()) - start;
    f.openings.insert(f.openings.end(), f.ceilingClip.begin() + start, f.ceilingClip.begin() + start + count);
  }
  if (((ds.silhouette & kSilBottom) || maskedTexture) && !ds.bottomClipsAll) {
    ds.bottomSaved = true;
    ds.bottomClip = static_cast<int32_t>(f.openings.size()) - start;
    f.openings.insert(f.openings.end(), f.floorClip.begin() + start, f.floorClip.begin() + start + count);
  }
  // A masked middle needs both edges even where the heights gave none. The rows for them were
  // saved just above under the same condition.
  if (maskedTexture && !(ds.silhouette & kSilTop)) {
    ds.silhouette |= kSilTop;
    ds.topSilHeight = kFixedMin;
  }
  if (maskedTexture && !(ds.silhouette & kSilBottom)) {
    ds.silhouette |= kSilBottom;
    ds.bottomSilHeight = kFixedMax;
  }
}

// The solid ranges: a solid seg covers its columns for everything behind it.
void ClipSolidWallSegment(FrameWork& f, const Wall& wall, int first, int last) {
  // The ranges are sorted with at least one open column between them, and ClearWalls puts one
  // beyond each side of the screen. Those two end the searches, so no index needs checking against
  // the size.
  std::vector<FrameWork::ClipRange>& s = f.solidSegs;
  size_t start = 0;
  while (int64_t(s[start].last) < int64_t(first) - 1) ++start;
  if (first < s[start].first) {
    // The wall ends before this range without touching it, so it is wholly visible and becomes a
    // range of its own. If it touched, the two would be joined instead.
    if (int64_t(last) < int64_t(s[start].first) - 1) {
      StoreWallRange(f, wall, first, last);
      s.insert(s.begin() + static_cast<long>(start), FrameWork::ClipRange{first, last});
      return;
    }
    StoreWallRange(f, wall, first, s[start].first - 1);
    s[start].first = first;
  }
  if (last <= s[start].last) return;
  size_t next = start;
  bool merged = false;
  // Draws the gaps the wall spans, one by one. With ranges 10-20 and 40-50 and a wall over 15-45,
  // columns 21-39 are drawn and both ranges become 10-50.
  while (int64_t(last) >= int64_t(s[next + 1].first) - 1) {
    StoreWallRange(f, wall, s[next].last + 1, s[next + 1].first - 1);
    ++next;
    if (last <= s[next].last) {
      s[start].last = s[next].last;
      merged = true;
      break;
    }
  }
  if (!merged) {
    StoreWallRange(f, wall, s[next].last + 1, last);
    s[start].last = last;
  }
  // Removes the ranges that were swallowed, from the one after start up to and including next;
  // their columns now belong to s[start].
  if (next != start) s.erase(s.begin() + static_cast<long>(start) + 1, s.begin() + static_cast<long>(next) + 1);
}

// A seg one can see through draws in the open ranges but covers nothing.
void ClipPassWallSegment(FrameWork& f, const Wall& wall, int first, int last) {
  // The same walk as for a solid wall on a list that is left alone: ranges 10-20 and 40-50 and a
  // wall over 15-45 draw 21-39, and those columns stay open for segs behind.
  const std::vector<FrameWork::ClipRange>& s = f.solidSegs;
  size_t start = 0;
  while (int64_t(s[start].last) < int64_t(first) - 1) ++start;
  if (first < s[start].first) {
    if (int64_t(last) < int64_t(s[start].first) - 1) {
      StoreWallRange(f, wall, first, last);
      return;
    }
    StoreWallRange(f, wall, first, s[start].first - 1);
  }
  if (last <= s[start].last) return;
  while (int64_t(last) >= int64_t(s[start + 1].first) - 1) {
    StoreWallRange(f, wall, s[start].last + 1, s[start + 1].first - 1);
    ++start;
    if (last <= s[start].last) return;
  }
  StoreWallRange(f, wall, s[start].last + 1, last);
}

// Clips the angles of a span seen from the eye to the field of view; false when none of it
// is in view. angle1 is the left end, angle2 the right, both relative to the view.
bool ClipToView(const FrameWork& f, Angle& angle1, Angle& angle2, Angle span) {
  // Adding clip moves the visible angles to 0 up to 2 * clip, so one unsigned comparison catches
  // both sides. With clip at 45 degrees, a left end at 60 is 15 outside: a span of 30 is cut to
  // start at 45, a span of 10 is out of view.
  const Angle clip = f.clipAngle;
  Angle tspan = angle1 + clip;
  if (tspan > 2 * clip) {
    tspan -= 2 * clip;
    if (tspan >= span) return false;
    angle1 = clip;
  }
  tspan = clip - angle2;
  if (tspan > 2 * clip) {
    tspan -= 2 * clip;
    if (tspan >= span) return false;
    angle2 = Angle(0) - clip;
  }
  return true;
}

int ColumnOfAngle(const FrameWork& f, Angle angle) {
  // The quarter turn makes angles right of the centre positive before the shift. The angle has to
  // come from ClipToView, which keeps it within the field of view.
  return f.viewAngleToX[(angle + kAng90) >> f.trig->toFineShift];
}

}  // namespace

// Has to run before the first AddLine of a frame: it opens all columns and sets up the two outer
// ranges that the clipping relies on.
void ClearWalls(FrameWork& f) {
  f.floorClip.assign(f.width, static_cast<int16_t>(f.height));
  f.ceilingClip.assign(f.width, -1);
  f.solidSegs.clear();
  f.solidSegs.push_back({-0x7fffffff, -1});
  f.solidSegs.push_back({f.width, 0x7fffffff});
  f.drawSegs.clear();
  f.openings.clear();
}

// The first range starts left of the screen and grows as walls join it. Once it reaches the last
// column nothing further back can show.
bool ScreenFull(const FrameWork& f) { return f.solidSegs.front().last >= f.width - 1; }

void AddLine(FrameWork& f, const ViewSeg& seg) {
  Wall wall;
  wall.seg = &seg;
  wall.sides = SidesOf(f, seg);
  wall.front = SectorAt(f, f.frontSector);
  if (wall.sides.side == nullptr || wall.front == nullptr) return;
  Angle angle1 = PointToAngle(f, seg.x1, seg.y1);
  Angle angle2 = PointToAngle(f, seg.x2, seg.y2);
  // Taken before the view angle is subtracted and the ends are clipped. As the angles are
  // unsigned, a seg whose ends appear in reverse order wraps to a half circle or more.
  const Angle span = angle1 - angle2;
  if (span >= kAng180) return;  // seen from behind
  wall.rwAngle1 = angle1;
  angle1 -= f.viewAngle;
  angle2 -= f.viewAngle;
  if (!ClipToView(f, angle1, angle2, span)) return;
  const int x1 = ColumnOfAngle(f, angle1);
  const int x2 = ColumnOfAngle(f, angle2);
  // The right end is exclusive, so equal columns mean that no column is covered. Ends at 100 and
  // 140 fill columns 100 to 139, leaving 140 to a neighbouring seg.
  if (x1 == x2) return;
  wall.back = SectorAt(f, wall.sides.back);
  const Sector* back = wall.back;
  const Sector& front = *wall.front;
  // A two-sided line whose opening is shut hides what lies behind it just as a one-sided wall
  // does, so it also goes into the solid ranges.
  if (back == nullptr || back->ceilingHeight <= front.floorHeight || back->floorHeight >= front.ceilingHeight) {
    ClipSolidWallSegment(f, wall, x1, x2 - 1);
    return;
  }
  if (back->ceilingHeight == front.ceilingHeight && back->floorHeight == front.floorHeight &&
      std::memcmp(back->ceilingTexture, front.ceilingTexture, 8) == 0 &&
      std::memcmp(back->floorTexture, front.floorTexture, 8) == 0 &&
      LightOf(f, wall.sides.back) == LightOf(f, f.frontSector) &&
      !HasTexture(wall.sides.side->normalTexture)) {
    return;  // nothing to see: a line that only triggers something
  }
  ClipPassWallSegment(f, wall, x1, x2 - 1);
}

// Tells whether something in a node's box could still be seen, so that a whole branch can be left
// out. In doubtful cases it answers true, which costs time but loses no wall.
bool CheckBox(FrameWork& f, const Fixed box[4]) {
  enum { kTop, kBottom, kLeft, kRight };
  // The two corners that bound the box's outline as seen from each of the nine regions
  // around it (the middle one is inside).
  static const int kCorners[11][4] = {
      {kRight, kTop, kLeft, kBottom}, {kRight, kTop, kLeft, kTop},    {kRight, kBottom, kLeft, kTop}, {0, 0, 0, 0},
      {kLeft, kTop, kLeft, kBottom},  {0, 0, 0, 0},                   {kRight, kBottom, kRight, kTop}, {0, 0, 0, 0},
      {kLeft, kTop, kRight, kBottom}, {kLeft, kBottom, kRight, kBottom}, {kLeft, kBottom, kRight, kTop},
  };
  const int boxX = f.viewX <= box[kLeft] ? 0 : f.viewX < box[kRight] ? 1 : 2;
  const int boxY = f.viewY >= box[kTop] ? 0 : f.viewY > box[kBottom] ? 1 : 2;
  // Four entries a row leave indexes 3 and 7 unused and put the inside at 5. An eye to the left of
  // and above the box is at 0, where the outline runs from the right top corner to the left bottom
  // one.
  const int position = boxY * 4 + boxX;
  if (position == 5) return true;
  const int* c = kCorners[position];
  Angle angle1 = PointToAngle(f, box[c[0]], box[c[1]]) - f.viewAngle;
  Angle angle2 = PointToAngle(f, box[c[2]], box[c[3]]) - f.viewAngle;
  const Angle span = angle1 - angle2;
  if (span >= kAng180) return true;
  if (!ClipToView(f, angle1, angle2, span)) return false;
  const int sx1 = ColumnOfAngle(f, angle1);
  int sx2 = ColumnOfAngle(f, angle2);
  if (sx1 == sx2) return false;
  --sx2;
  size_t start = 0;
  while (f.solidSegs[start].last < sx2) ++start;
  // Hidden only when a single range covers the whole span; an open column between two ranges is
  // enough to make the box visible.
  return !(sx1 >= f.solidSegs[start].first && sx2 <= f.solidSegs[start].last);
}

// Draws rows yl to yh, both included, cut to the screen. Each row's texel goes through colormap,
// and textureMid is the texture position at the view's centre row.
void DrawColumn(FrameWork& f, int x, int yl, int yh, const ColumnPicture& picture, const uint8_t* source,
                Fixed textureMid, uint32_t iscale, const uint8_t* colormap) {
  if (yl < 0) yl = 0;
  if (yh >= f.height) yh = f.height - 1;
  if (yh < yl) return;
  const int pitch = f.target.pitch;
  uint8_t* dest = f.target.pixels + static_cast<size_t>(yl) * pitch + x;
  if (picture.heightMask >= 0) {
    const uint32_t mask = static_cast<uint32_t>(picture.heightMask);
    // Rows above the centre give a negative distance that wraps as unsigned; the mask keeps low
    // bits only, so the row is still right. With a mask of 127, row 130 becomes 2.
    uint32_t frac = uint32_t(textureMid) + uint32_t(yl - f.centerY) * iscale;
    for (int count = yh - yl; count >= 0; --count) {
      *dest = colormap[source[(frac >> kFracBits) & mask]];
      dest += pitch;
      frac += iscale;
    }
    return;
  }
  // Heights that no mask can wrap take a remainder for each row, in 64 bits so that the position
  // does not wrap first. The height must not be zero.
  const int64_t height = picture.height;
  int64_t frac = int64_t(textureMid) + int64_t(yl - f.centerY) * iscale;
  for (int count = yh - yl; count >= 0; --count) {
    int64_t row = (frac >> kFracBits) % height;
    // The remainder keeps the sign of the position: row -5 of a picture 72 high has to become 67.
    if (row < 0) row += height;
    *dest = colormap[source[row]];
    dest += pitch;
    frac += iscale;
  }
}

// Compares only the fields that identify each kind of surface. A surface of kind None equals
// nothing, not even another None, so an unset highlight tints nothing.
bool SameSurface(const Surface& a, const Surface& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case SurfaceKind::Wall: return a.lineDef == b.lineDef && a.sideDef == b.sideDef && a.part == b.part;
    case SurfaceKind::Floor:
    case SurfaceKind::Ceiling:
    case SurfaceKind::Sky: return a.sector == b.sector;
    case SurfaceKind::Thing: return a.thing == b.thing;
    case SurfaceKind::None: return false;
  }
  return false;
}

// The marked list is searched first, so a surface both marked and highlighted shows the mark.
Tint TintOf(const FrameWork& f, const Surface& surface) {
  for (const Surface& marked : f.options->marked) {
    if (SameSurface(marked, surface)) return Tint::Marked;
  }
  return SameSurface(f.options->highlight, surface) ? Tint::Highlight : Tint::None;
}

const uint8_t* TintedMap(FrameWork& f, const uint8_t* colormap, Tint tint) {
  if (tint == Tint::None) return colormap;
  const uint8_t* table = tint == Tint::Marked ? f.assets->markTint : f.assets->tint;
  // Light is applied first and the tint on top of it. The result goes into the one buffer in f, so
  // it holds only until the next tinted call and has to be used before that.
  for (int i = 0; i < 256; ++i) f.highlightMap[i] = table[colormap[i]];
  return f.highlightMap;
}
