// The real program when SDL2's library cannot be used: asked for by name, the SDL2 backend
// fails at start with the reason; otherwise the program runs on with the headless backend.
#include <gtest/gtest.h>

#include <link.h>

#include <cstring>
#include <string>

#include "tests/support/testsupport.h"

namespace {

#ifdef VORN_BINARY
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// A real shared library with none of SDL's functions: the maths library this program uses.
std::string MathsLibraryPath() {
  std::string path;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        const char* name = info->dlpi_name != nullptr ? strrchr(info->dlpi_name, '/') : nullptr;
        if (name == nullptr || strcmp(name, "/libm.so.6") != 0) return 0;
        *static_cast<std::string*>(found) = info->dlpi_name;
        return 1;
      },
      &path);
  return path;
}

// A folder searched first for shared libraries, holding a file in place of SDL2's library.
std::string MakeSdlStandIn(const TempFolder& folder, const Bytes& contents) {
  WriteFileBytes(folder.path + "/" + kSdlLibrary, contents);
  return "LD_LIBRARY_PATH=" + folder.path;
}

TEST(SdlLoading, UnusableLibraryStopsNamedBackend) {
  std::string maths = MathsLibraryPath();
  ASSERT_FALSE(maths.empty());
  struct Case {
    const char* what;
    Bytes contents;
    const char* reason;
  };
  const Case cases[] = {
      {"not a library", Bytes{'n', 'o', 't', '\n'}, "libSDL2-2.0.so.0: file too short"},
      {"no SDL functions", ReadFileBytes(maths), "libSDL2-2.0.so.0 has no function SDL_"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    std::string libraries = MakeSdlStandIn(folder, c.contents);
    RunResult run = RunProgram(VORN_BINARY, {}, "Q\n", folder.path, {"VORN_BACKEND=sdl", libraries});
    if (run.output.find("unknown backend") != std::string::npos) GTEST_SKIP() << "built without SDL2";
    EXPECT_EQ(run.exitCode, 5) << c.what;
    EXPECT_NE(run.output.find("Program Error: *** the sdl backend cannot start: "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.what << ": " << run.output;
  }
}

TEST(SdlLoading, UnusableLibraryFallsBackToHeadless) {
  TempFolder folder;
  WadBuilder game;
  game.magic = "IWAD";
  game.Add("PLAYPAL", Bytes(768, 0)).WriteTo("DOOM.WAD");
  std::string libraries = MakeSdlStandIn(folder, Bytes{'n', 'o', 't', '\n'});
  RunResult run = RunProgram(VORN_BINARY, {}, "Q\n", folder.path,
                             {"VORN_BACKEND=", "DISPLAY=", "WAYLAND_DISPLAY=", libraries});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_NE(run.output.find("Goodbye"), std::string::npos) << run.output;
}
#endif

}  // namespace
