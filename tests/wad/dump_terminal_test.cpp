// The hex dump's character column on a terminal and in a file, and entry names with bytes
// that steer a terminal, checked against the C library's code page 437 converter.
#include <gtest/gtest.h>

#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/wad/wadfixtures.h"
#include "wad/wad.h"
#include "wad/wadcmds.h"

namespace {

// A pseudo-terminal in raw mode: what is written to `terminal` is read back from the
// other side unchanged.
struct PseudoTerminal {
  int controller = -1;
  FILE* terminal = nullptr;
  PseudoTerminal() {
    int side = -1;
    if (openpty(&controller, &side, nullptr, nullptr, nullptr) != 0) return;
    struct termios mode;
    tcgetattr(side, &mode);
    cfmakeraw(&mode);
    tcsetattr(side, TCSANOW, &mode);
    terminal = fdopen(side, "w");
  }
  ~PseudoTerminal() {
    if (terminal != nullptr) fclose(terminal);
    if (controller >= 0) close(controller);
  }
  std::string ReadAll() {
    fflush(terminal);
    std::string text;
    struct pollfd ready = {controller, POLLIN, 0};
    char buffer[4096];
    while (poll(&ready, 1, 200) > 0) {
      ssize_t got = read(controller, buffer, sizeof buffer);
      if (got <= 0) break;
      text.append(buffer, static_cast<size_t>(got));
    }
    return text;
  }
};

// The UTF-8 text of a code page 437 byte, by iconv.
std::string Cp437ByIconv(uint8_t byte) {
  iconv_t converter = iconv_open("UTF-8", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "(no CP437 converter)";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inAt = in;
  char* outAt = out;
  size_t inLeft = 1, outLeft = sizeof out;
  iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
  iconv_close(converter);
  return std::string(out, sizeof out - outLeft);
}

std::string FileTextOf(void (*print)(FILE*)) {
  FILE* stream = tmpfile();
  print(stream);
  fflush(stream);
  rewind(stream);
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
  fclose(stream);
  return text;
}

// The character columns of a dump's lines, in order, joined.
std::string CharacterColumns(const std::string& dump) {
  std::string columns;
  size_t at = dump.find('\n') + 1;  // after the heading
  while (at < dump.size()) {
    size_t end = dump.find('\n', at);
    if (end == std::string::npos) break;
    columns += dump.substr(at + 6 + 3 * 16 + 3, end - (at + 6 + 3 * 16 + 3));
    at = end + 1;
  }
  return columns;
}

struct DumpTest : WadTest {
  // MAIN.WAD with ALLBYTES, the 256 byte values in order.
  void LoadAllBytes() {
    Bytes all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<uint8_t>(b));
    WadBuilder main;
    main.magic = "IWAD";
    main.Add("ALLBYTES", all);
    main.WriteTo("MAIN.WAD");
    testing::internal::CaptureStdout();
    LoadMainWad("MAIN.WAD");
    testing::internal::GetCapturedStdout();
  }
};

}  // namespace

TEST_F(DumpTest, TerminalSeesTheDosCharacters) {
  LoadAllBytes();
  PseudoTerminal pty;
  ASSERT_NE(pty.terminal, nullptr);
  HexDumpEntry(pty.terminal, "ALLBYTES");
  std::string expected(32, ' ');
  for (int b = 32; b < 127; ++b) expected += static_cast<char>(b);
  expected += '.';
  for (int b = 128; b < 256; ++b) expected += Cp437ByIconv(static_cast<uint8_t>(b));
  EXPECT_EQ(CharacterColumns(pty.ReadAll()), expected);
}

TEST_F(DumpTest, FileGetsTheBytes) {
  LoadAllBytes();
  std::string expected(32, ' ');
  for (int b = 32; b < 256; ++b) expected += static_cast<char>(b);
  EXPECT_EQ(CharacterColumns(FileTextOf([](FILE* out) { HexDumpEntry(out, "ALLBYTES"); })),
            expected);
}

// Names with an escape sequence, a bell and a DEL, in every listing and message that shows
// them, to a file or not.
TEST_F(DumpTest, NamesNeverCarryControlBytes) {
  WadBuilder main;
  main.magic = "IWAD";
  main.Add("\x1b[2J", TextBytes("screen"));
  main.Add("A\x07" "B\x7f", TextBytes("bell"));
  main.WriteTo("MAIN\x1b.WAD");
  testing::internal::CaptureStdout();
  LoadMainWad("MAIN\x1b.WAD");
  std::string loading = testing::internal::GetCapturedStdout();
  EXPECT_EQ(loading, "Loading main WAD file: MAIN?.WAD...\n");

  std::string master = FileTextOf([](FILE* out) { PrintMasterListing(out); });
  EXPECT_NE(master.find("?[2J      MAIN?.WAD"), std::string::npos) << master;
  EXPECT_NE(master.find("A?B?      MAIN?.WAD"), std::string::npos) << master;
  std::string listing = FileTextOf([](FILE* out) { PrintWadListing(out, wads.wadFiles[0].get()); });
  EXPECT_NE(listing.find("Wad File: MAIN?.WAD\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("\n?[2J           6"), std::string::npos) << listing;
  std::string dump = FileTextOf([](FILE* out) { HexDumpEntry(out, "\x1b[2j"); });
  EXPECT_EQ(dump.substr(0, dump.find('\n')), "Contents of entry ?[2J (size = 6 bytes):");

  WadBuilder patch;
  patch.Add("\x1b" "c", TextBytes("reset"));
  patch.WriteTo("P\x1b[0m.WAD");
  testing::internal::CaptureStdout();
  LoadPatchWad("P\x1b[0m.WAD");
  LoadPatchWad("GONE\x1b.WAD");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Loading patch WAD file: P?[0m.WAD...\n"
            "   [Adding new entry ?c]\n"
            "Warning: patch WAD file \"GONE?.WAD\" doesn't exist.  Ignored.\n");
  WriteFileText("BAD\x1b.WAD", "not a WAD");
  EXPECT_EQ(FatalMessageOf([] { LoadPatchWad("BAD\x1b.WAD"); }), "\"BAD?.WAD\" is not a valid WAD file");
}
