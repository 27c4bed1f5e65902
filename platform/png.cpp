// Writes the framebuffer as an 8-bit palette PNG, the image data compressed through zlib.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/files.h"
#include "platform/framebuffer.h"
#include "platform/platform.h"

namespace {

uint32_t Crc32(const uint8_t* data, size_t size) {
  return uint32_t(crc32(crc32(0L, Z_NULL, 0), data, uInt(size)));
}

void PutBE32(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value >> 24));
  out.push_back(uint8_t(value >> 16));
  out.push_back(uint8_t(value >> 8));
  out.push_back(uint8_t(value));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutBE32(out, uint32_t(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBE32(out, Crc32(out.data() + start, out.size() - start));
}

// The image data as one zlib stream. Level 6 is zlib's own balance of time and size; a
// 1024x768 map picture shrinks to a few tens of kilobytes.
bool Compressed(const std::vector<uint8_t>& raw, std::vector<uint8_t>& out) {
  uLongf size = compressBound(uLong(raw.size()));
  out.resize(size);
  if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), 6) != Z_OK) return false;
  out.resize(size);
  return true;
}

}  // namespace

bool GfxWritePng(const std::string& fileName) {
  int width = FramebufferWidth(), height = FramebufferHeight();
  const uint8_t* pixels = GfxPixels();
  if (pixels == nullptr || width <= 0 || height <= 0) return false;

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  PutBE32(header, uint32_t(width));
  PutBE32(header, uint32_t(height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter, no interlace
  PutChunk(png, "IHDR", header);
  const uint8_t* palette = GfxPalette();
  PutChunk(png, "PLTE", std::vector<uint8_t>(palette, palette + 256 * 3));
  std::vector<uint8_t> raw;
  raw.reserve(size_t(width + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter type None
    raw.insert(raw.end(), pixels + size_t(y) * width, pixels + size_t(y + 1) * width);
  }
  std::vector<uint8_t> compressed;
  if (!Compressed(raw, compressed)) return false;
  PutChunk(png, "IDAT", compressed);
  PutChunk(png, "IEND", {});

  OutputFile out;
  if (!OpenOutputFile(out, fileName, "wb")) return false;
  if (fwrite(png.data(), 1, png.size(), out.file) != png.size()) {
    DiscardOutputFile(out);
    return false;
  }
  return CommitOutputFile(out);
}
