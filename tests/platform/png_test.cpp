// The PNG writer: the file is decoded back (chunks, CRCs, the zlib stream inflated by zlib)
// and compared with the framebuffer and the palette.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <zlib.h>

#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/testsupport.h"

namespace {

// Writes a picture with the PNG writer, takes the file apart again and compares size, palette and
// pixels with the framebuffer. Decode walks the chunks with BE32, checks each CRC against a
// separate bitwise calculation, gathers the image data and lets zlib inflate it. Its EXPECT checks
// record a mismatch and go on, so one run can report several.
uint32_t BE32(const Bytes& data, size_t at) {
  return uint32_t(data.at(at)) << 24 | uint32_t(data.at(at + 1)) << 16 |
         uint32_t(data.at(at + 2)) << 8 | data.at(at + 3);
}

uint32_t BitwiseCrc(const uint8_t* data, size_t size) {
  uint32_t crc = 0xffffffffu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // The subtraction turns the lowest bit into a mask: 1 gives 0xffffffff and applies the
    // polynomial, 0 gives 0 and leaves a plain shift.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

struct DecodedPng {
  uint32_t width = 0, height = 0;
  Bytes palette;
  Bytes pixels;  // without the filter bytes
  size_t zlibBytes = 0;
};

// Decodes what our writer produces: 8-bit palette images without filters.
DecodedPng Decode(const Bytes& file) {
  DecodedPng png;
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8),
            (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
  Bytes zlib;
  size_t at = 8;
  std::string last;
  // A chunk takes 12 bytes besides its data: 4 for the length, 4 for the type and 4 for the CRC.
  while (at + 12 <= file.size()) {
    uint32_t size = BE32(file, at);
    std::string type(file.begin() + at + 4, file.begin() + at + 8);
    // The CRC covers the type and the data but not the length, hence the start at + 4 and size + 4
    // bytes.
    EXPECT_EQ(BE32(file, at + 8 + size), BitwiseCrc(file.data() + at + 4, size + 4)) << type;
    Bytes data(file.begin() + at + 8, file.begin() + at + 8 + size);
    if (type == "IHDR") {
      png.width = BE32(data, 0);
      png.height = BE32(data, 4);
      EXPECT_EQ(data[8], 8);
      EXPECT_EQ(data[9], 3);
    } else if (type == "PLTE") {
      png.palette = data;
    } else if (type == "IDAT") {
      // The image data may be spread over several IDAT chunks that form one zlib stream, so they
      // are joined before inflating.
      zlib.insert(zlib.end(), data.begin(), data.end());
    }
    last = type;
    at += 12 + size;
  }
  EXPECT_EQ(last, "IEND");
  EXPECT_EQ(at, file.size());
  // Has one byte more than the picture needs, so a stream that is one byte too long shows up in
  // rawSize. For 300 by 240 that is 301 * 240 + 1 = 72,241.
  Bytes raw(size_t(png.width + 1) * png.height + 1);
  uLongf rawSize = uLongf(raw.size());
  EXPECT_EQ(uncompress(raw.data(), &rawSize, zlib.data(), uLong(zlib.size())), Z_OK);
  EXPECT_EQ(rawSize, uLongf(raw.size() - 1)) << "one filter byte and the pixels per row";
  png.zlibBytes = zlib.size();
  for (size_t row = 0; row < png.height; ++row) {
    size_t start = row * (png.width + 1);
    EXPECT_EQ(raw.at(start), 0) << "filter None";
    png.pixels.insert(png.pixels.end(), raw.begin() + start + 1, raw.begin() + start + 1 + png.width);
  }
  return png;
}

TEST(PngWriter, DecodesToFramebufferAndPalette) {
  TempFolder folder;
  HeadlessLoadScript("");
  ASSERT_EQ(GfxSetMode(300, 240, 256), 0);
  GfxSetPaletteEntry(200, 1, 2, 3);
  GfxSetColor(200);
  GfxLine(0, 0, 299, 239);
  GfxSetColor(14);
  GfxBar(290, 0, 299, 5);
  ASSERT_TRUE(GfxWritePng("shot.png"));
  DecodedPng png = Decode(ReadFileBytes("shot.png"));
  EXPECT_EQ(png.width, 300u);
  EXPECT_EQ(png.height, 240u);
  EXPECT_EQ(png.pixels, Bytes(GfxPixels(), GfxPixels() + 300 * 240));
  EXPECT_EQ(png.palette, Bytes(GfxPalette(), GfxPalette() + 768));
  EXPECT_EQ(png.palette[200 * 3 + 2], 3);
  EXPECT_EQ(png.palette[14 * 3], 255) << "standard yellow";
  // A picture of a line and a box compresses to a small part of its 72,240 bytes.
  EXPECT_LT(png.zlibBytes, 4000u);
  EXPECT_FALSE(GfxWritePng("no-such-folder/shot.png"));
  GfxTextMode();
}

}  // namespace
