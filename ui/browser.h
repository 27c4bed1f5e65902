// The texture and flat browser, reached from the choosers with Ctrl+F: typing filters the
// names by any part of them, a switch shows only what the level uses with the number of
// uses ("STARTAN3 - used 14 times"), and the list sorts by name or by use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class BrowsedNames : uint8_t { kWallTextures, kFlats };

// What the browser shows, kept for the whole run (tests reset it by assigning
// BrowserState{}).
struct BrowserState {
  bool usedOnly = false;  // only the names the level uses
  bool byUse = false;     // the most used first, instead of by name
};
extern BrowserState browserState;

// How often the level in the store uses each of `names`: wall textures in the three texture
// fields of every SideDef, flats in the floors and ceilings of every Sector (names compared
// without regard to case); "-", which stands for no texture, counts as unused.
std::vector<int> UsesOf(BrowsedNames kind, const std::vector<std::string>& names);

// The positions in `names` of those that hold `filter` anywhere (without regard to case;
// every name for an empty filter), of those only the used ones when `usedOnly`, in the order
// of `names` or, `byUse`, the most used first (names of as many uses in their order).
std::vector<size_t> ShownNames(const std::vector<std::string>& names, const std::vector<int>& uses,
                               const std::string& filter, bool usedOnly, bool byUse);

// Draws the picture of `name` with its top-left at (x, y), at most `columns` x `rows` of it,
// and returns its size ("64x128"); "" when it has none.
using BrowserPicture = std::string (*)(const std::string& name, int x, int y, int columns, int rows);

// The browser over `names`, starting at `name`, the highlighted name's picture drawn by
// `picture`. True with `name` set to the name chosen with Enter; false (`name` unchanged)
// after Esc. The caller is in a 256-colour mode.
bool BrowseNames(BrowsedNames kind, const std::vector<std::string>& names, std::string& name,
                 BrowserPicture picture);
