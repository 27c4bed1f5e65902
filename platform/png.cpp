// Writes the framebuffer as an 8-bit palette PNG, and any RGBA picture: our own small
// encoder with uncompressed ("stored") deflate blocks, so that no compression library is needed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/framebuffer.h"
#include "platform/platform.h"

namespace {

// Deflate's stored blocks hold at most this many bytes each.
constexpr size_t kStoredBlockMax = 65535;

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  static const auto table = [] {
    std::vector<uint32_t> t(256);
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

uint32_t Adler32(const std::vector<uint8_t>& data) {
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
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

// A zlib stream of stored blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t done = 0;
  do {
    size_t size = std::min(kStoredBlockMax, raw.size() - done);
    bool last = done + size == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(uint8_t(size));
    out.push_back(uint8_t(size >> 8));
    out.push_back(uint8_t(~size));
    out.push_back(uint8_t(~size >> 8));
    out.insert(out.end(), raw.begin() + done, raw.begin() + done + size);
    done += size;
  } while (done < raw.size());
  PutBE32(out, Adler32(raw));
  return out;
}

bool WriteWholeFile(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  OutputFile out;
  if (!OpenOutputFile(out, fileName, "wb")) return false;
  if (fwrite(bytes.data(), 1, bytes.size(), out.file) != bytes.size()) {
    DiscardOutputFile(out);
    return false;
  }
  return CommitOutputFile(out);
}

}  // namespace

bool WriteRgbaPng(const std::string& fileName, int width, int height,
                  const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * height * 4) return false;
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  PutBE32(header, uint32_t(width));
  PutBE32(header, uint32_t(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  PutChunk(png, "IHDR", header);
  std::vector<uint8_t> raw;
  raw.reserve(size_t(width * 4 + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter type None
    auto row = rgba.begin() + std::ptrdiff_t(y) * width * 4;
    raw.insert(raw.end(), row, row + std::ptrdiff_t(width) * 4);
  }
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", {});
  return WriteWholeFile(fileName, png);
}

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
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", {});

  OutputFile out;
  if (!OpenOutputFile(out, fileName, "wb")) return false;
  if (fwrite(png.data(), 1, png.size(), out.file) != png.size()) {
    DiscardOutputFile(out);
    return false;
  }
  return CommitOutputFile(out);
}
