// Decoding the program's shots, probing them, and running the program on Freedoom.
#include "tests/editor/program_pictures.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>

#include "gamedef/gamedef.h"
#include "platform/platform.h"
#include "wad/endian.h"

namespace {

// PNG stores its numbers with the high byte first: 00 00 02 80 gives 2 * 256 + 128 = 640. The
// caller makes sure that four bytes are there. The casts come before the shifts so that a high
// byte of 0x80 or more does not overflow an int.
uint32_t BigEndian32(const Bytes& data, size_t at) {
  return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
}

}  // namespace

// From (10, 5) to (12, 6) that is 3 * 2 = 6 pixels. The rectangle must lie inside the shot, since
// an x past the width addresses the next row.
int Shot::Count(int x1, int y1, int x2, int y2, uint8_t index) const {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += At(x, y) == index ? 1 : 0;
  }
  return count;
}

// Walks the PNG's chunks, gathers the packed pixels, then unpacks them and strips each row's
// filter byte. Callers tell failure by a width of 0; the palette may already be filled in then.
Shot ReadShot(const std::string& path) {
  Shot shot;
  Bytes file = ReadFileBytes(path);
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) return shot;
  Bytes zlib;
  int width = 0, height = 0;
  // A chunk is a 4-byte size, a 4-byte type, the data and a 4-byte checksum, hence 12 + size
  // bytes. The header chunk with its 13 bytes of data starts at 8, so the next one starts at 33.
  // Checksums are not compared.
  for (size_t at = 8; at + 12 <= file.size();) {
    uint32_t size = BigEndian32(file, at);
    if (at + 12 + size > file.size()) return shot;
    std::string type(file.begin() + at + 4, file.begin() + at + 8);
    Bytes data(file.begin() + at + 8, file.begin() + at + 8 + size);
    if (type == "IHDR" && data.size() >= 10) {
      width = int(BigEndian32(data, 0));
      height = int(BigEndian32(data, 4));
      // Bit depth 8 and colour type 3: one byte per pixel, an index into the palette.
      if (data[8] != 8 || data[9] != 3) return shot;
    } else if (type == "PLTE") {
      shot.palette = data;
    } else if (type == "IDAT") {
      // The IDAT chunks are pieces of a single zlib stream, so they are joined before unpacking.
      zlib.insert(zlib.end(), data.begin(), data.end());
    }
    at += 12 + size;
  }
  // Each row has one filter byte before its pixels: 640 x 480 needs 641 * 480 = 307680 bytes.
  Bytes raw(size_t(width + 1) * height);
  uLongf rawSize = uLongf(raw.size());
  // uncompress takes the room from rawSize and puts the real length there, so data too short for
  // the picture is caught by the comparison.
  if (width <= 0 || uncompress(raw.data(), &rawSize, zlib.data(), uLong(zlib.size())) != Z_OK ||
      rawSize != raw.size()) {
    return shot;
  }
  for (int row = 0; row < height; ++row) {
    size_t start = size_t(row) * (width + 1);
    // Filter 0 means plain pixels. A fresh Shot is returned because earlier rows may already be in
    // this one.
    if (raw[start] != 0) return Shot{};
    shot.pixels.insert(shot.pixels.end(), raw.begin() + start + 1, raw.begin() + start + 1 + width);
  }
  // Set last, so that the width stays 0 on every failure above.
  shot.width = width;
  shot.height = height;
  return shot;
}

bool ShotShowsText(const Shot& shot, int x, int y, const std::string& text, uint8_t index) {
  // The glyphs are drawn by the font of this process into a framebuffer of our own.
  PlatformStart();
  if (GfxSetMode(640, 480, 256) != 0) return false;
  GfxClearScreen(0);
  GfxSetColor(1);
  GfxText(0, 0, text.c_str());
  bool shown = true;
  for (int row = 0; row < 8 && shown; ++row) {
    for (int column = 0; column < 8 * int(text.size()) && shown; ++column) {
      bool glyph = GfxGetPixel(column, row) == 1;
      if (x + column >= shot.width || y + row >= shot.height) return false;
      // Compared both ways: a glyph pixel must have the index and a blank one must not, so a solid
      // bar in that colour does not pass for text.
      shown = glyph == (shot.At(x + column, y + row) == index);
    }
  }
  GfxTextMode();
  return shown;
}

bool ShotShowsTextSomewhere(const Shot& shot, const std::string& text, uint8_t index) {
  const int width = 8 * int(text.size());
  // An empty text would have no pixel to disagree and match everywhere. The text is drawn on a
  // 640-pixel screen, which holds 80 characters of 8 pixels.
  if (text.empty() || width > 640 || width > shot.width || shot.height < 8) return false;
  PlatformStart();
  if (GfxSetMode(640, 480, 256) != 0) return false;
  GfxClearScreen(0);
  GfxSetColor(1);
  GfxText(0, 0, text.c_str());
  // The glyphs are copied out once, so the search needs no screen and graphics mode can end before
  // it.
  std::vector<bool> glyph(size_t(width) * 8);
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < width; ++column) glyph[size_t(row * width + column)] = GfxGetPixel(column, row) == 1;
  }
  GfxTextMode();
  // Tries every place where the whole text fits: ten characters in a shot 640 wide start at x from
  // 0 to 560.
  for (int y = 0; y + 8 <= shot.height; ++y) {
    for (int x = 0; x + width <= shot.width; ++x) {
      bool shown = true;
      for (int row = 0; row < 8 && shown; ++row) {
        for (int column = 0; column < width && shown; ++column) {
          shown = glyph[size_t(row * width + column)] == (shot.At(x + column, y + row) == index);
        }
      }
      if (shown) return true;
    }
  }
  return false;
}

// The game definition is shared by the whole process, so it is reset on both sides of the reading.
// The index must be copied before the second reset.
uint8_t PaletteIndexOf(const std::string& gamedef, int16_t colour) {
  ResetGameDef();
  ReadGameDef(gamedef);
  uint8_t index = uint8_t(gameDef.colorTable[colour]);
  ResetGameDef();
  return index;
}

RunResult RunEditorScript(const std::vector<std::string>& arguments, const std::string& shell,
                          const std::string& script, const std::string& extraConfig,
                          const std::vector<std::string>& environment) {
  WriteFileText("VORN.INI", "reminder1 = no\n" + extraConfig);
  WriteFileText("input.txt", script);
  char folder[4096] = {};
  if (getcwd(folder, sizeof folder - 1) == nullptr) return {};
  std::vector<std::string> settings = {"VORN_BACKEND=headless", std::string("VORN_INPUT=") + folder + "/input.txt",
                                       "VORN_NOMOUSE=",
                                       // rescue and autosave files stay in the test's folder
                                       std::string("XDG_STATE_HOME=") + folder + "/state"};
  // The caller's settings come last so that they can replace the defaults, as VORN_NOMOUSE=1 must
  // for the keyboard cursor test.
  settings.insert(settings.end(), environment.begin(), environment.end());
  return RunProgram(VORN_BINARY, arguments, shell, folder, settings);
}

// Keeps the order of the file, so an index in the result is the Thing's number in the editor; the
// jump test types it in.
std::vector<WadThing> ReadWadThings(const std::string& path, const std::string& level) {
  std::vector<WadThing> things;
  std::ifstream in(path, std::ios::binary);
  uint8_t header[12];
  if (!in.read(reinterpret_cast<char*>(header), 12)) return things;
  int32_t count = ReadLE32(header + 4), directory = ReadLE32(header + 8);
  in.seekg(directory);
  Bytes entries(size_t(count) * 16);
  if (!in.read(reinterpret_cast<char*>(entries.data()), std::streamsize(entries.size()))) return things;
  auto nameOf = [&](int i) {
    // Names are filled up with zeros to 8 bytes, and a full-length one has no zero at all; find
    // then gives npos and substr keeps all 8.
    std::string name(reinterpret_cast<const char*>(&entries[size_t(i) * 16 + 8]), 8);
    return name.substr(0, name.find('\0'));
  };
  for (int i = 0; i + 1 < count; ++i) {
    // A level is a marker entry with its name, followed at once by THINGS. The first match ends
    // the search.
    if (nameOf(i) != level || nameOf(i + 1) != "THINGS") continue;
    int32_t offset = ReadLE32(&entries[size_t(i + 1) * 16]), size = ReadLE32(&entries[size_t(i + 1) * 16 + 4]);
    Bytes data(static_cast<size_t>(size));
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(data.data()), size);
    // Ten bytes per Thing, read in the order of WadThing's fields. An incomplete record at the end
    // is ignored: 25 bytes give two Things.
    for (size_t at = 0; at + 10 <= data.size(); at += 10) {
      const uint8_t* p = &data[at];
      things.push_back({ReadLE16(p), ReadLE16(p + 2), ReadLE16(p + 4), ReadLE16(p + 6), ReadLE16(p + 8)});
    }
    break;
  }
  return things;
}

// At(5, 8) gives "mouse 5 8" and "idle 2", each ending its line, so that further script lines can
// be appended directly.
std::string At(int x, int y) { return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\nidle 2\n"; }
