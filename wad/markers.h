// Entry names shaped like level markers, whichever game defines them.
#pragma once

// True for names shaped like a DOOM II level marker: MAPxx.
bool LooksLikeMapMarker(const char name[8]);
// True for names shaped like a level marker of either game: ExMy (DOOM) or MAPxx (DOOM II).
bool LooksLikeLevelMarker(const char name[8]);
