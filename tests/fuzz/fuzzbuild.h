// Small WADs built in code for the fuzz targets and their seed corpora: a WAD writer, a few
// levels of different shapes and the texture entries a level refers to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A WAD in memory, written as header, lump data, directory.
struct SeedWad {
  struct Lump {
    std::string name;
    std::vector<uint8_t> data;
  };
  std::string magic = "PWAD";
  std::vector<Lump> lumps;

  SeedWad& Add(const std::string& name, const std::vector<uint8_t>& data = {});
  std::vector<uint8_t> Build() const;
};

// A level marker and its ten parts. Variant 0 is a square room; 1 two rooms joined by a
// two-sided line; 2 a room with a pillar and a diagonal line; 3 a grid of 3x3 rooms. The
// derived entries (SEGS .. BLOCKMAP) are left empty: the targets rebuild them.
void AddSquareLevel(SeedWad& wad, const std::string& name, int variant);
// PNAMES, TEXTURE1 with two textures, and the flats between F_START and F_END.
void AddTextureEntries(SeedWad& wad);
