// The program as installed: cmake --install into a temporary DESTDIR, the installed vorn
// run from another folder on Freedoom, the Debian package's contents and control fields,
// the icon's sizes and the manual pages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "tests/program/program_support.h"
#include "tests/support/peers.h"

namespace {

namespace fs = std::filesystem;

const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// What every installation holds, below the prefix.
std::vector<std::string> InstalledFiles() {
  std::vector<std::string> files = {
      "bin/vorn",
      "bin/vornbsp",
      "share/vorn/doom",
      "share/vorn/doom2",
      "share/vorn/doom-common",
      "share/man/man6/vorn.6.gz",
      "share/man/man6/vornbsp.6.gz",
      "share/applications/vorn.desktop",
      "share/icons/hicolor/scalable/apps/vorn.svg",
      "share/doc/vorn/copyright",
      "share/doc/vorn/changelog.gz",
  };
  for (int size : kIconSizes) {
    std::string folder = std::to_string(size) + "x" + std::to_string(size);
    files.push_back("share/icons/hicolor/" + folder + "/apps/vorn.png");
  }
  return files;
}

// The full path of a program found in PATH, or empty.
std::string FindProgram(const std::string& name) {
  const char* path = getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

std::string SourceFile(const std::string& path) {
  return std::string(VORN_TEST_SOURCE_DIR) + "/../" + path;
}

// Installs the build into `destination` with the prefix /usr, as a package would.
RunResult InstallInto(const std::string& destination) {
  return RunProgram(CMAKE_COMMAND_PATH, {"--install", VORN_BUILD_DIR, "--prefix", "/usr"}, "",
                    fs::current_path().string(), {"DESTDIR=" + destination});
}

// Runs an installed vorn headless in `folder`, with Freedoom's folder as the only place to
// find a main WAD.
RunResult RunInstalled(const std::string& vorn, const std::vector<std::string>& arguments,
                       const std::string& folder) {
  return RunProgram(vorn, arguments, "w\nq\n", folder,
                    {"VORN_BACKEND=headless", "HOME=" + folder, "DOOMWADDIR=", "DOOMWADPATH="});
}

// Width and height from a PNG's header, or {0, 0} when it is none.
std::pair<int, int> PngSize(const std::string& path) {
  Bytes bytes = ReadFileBytes(path);
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 24 || !std::equal(signature, signature + 8, bytes.begin()) ||
      std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR") {
    return {0, 0};
  }
  auto big32 = [&](size_t at) {
    return int(bytes[at]) << 24 | int(bytes[at + 1]) << 16 | int(bytes[at + 2]) << 8 |
           bytes[at + 3];
  };
  return {big32(16), big32(20)};
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST(Install, InstalledVornFindsItsGameDefinitionsAndReachesThePrompt) {
  const std::string freedoom1 = std::string(FREEDOOM_DIR) + "/freedoom1.wad";
  const std::string freedoom2 = std::string(FREEDOOM_DIR) + "/freedoom2.wad";
  if (!fs::exists(freedoom1) || !fs::exists(freedoom2)) {
    GTEST_SKIP() << MissingPackage("freedoom is not installed");
  }
  TempFolder folder;
  const std::string destination = folder.path + "/dest";
  RunResult install = InstallInto(destination);
  ASSERT_EQ(install.exitCode, 0) << install.output << install.errors;
  for (const std::string& file : InstalledFiles()) {
    EXPECT_TRUE(fs::is_regular_file(destination + "/usr/" + file)) << file;
  }
  const std::string vorn = destination + "/usr/bin/vorn";
  const std::string elsewhere = folder.path + "/elsewhere";
  fs::create_directory(elsewhere);
  WriteFileText(elsewhere + "/VORN.INI", "reminder1 = no\n");

  // The definition named on the command line is found; no main WAD named: Freedoom's.
  RunResult named = RunInstalled(vorn, {"-gd", "doom"}, elsewhere);
  EXPECT_EQ(named.exitCode, 0) << named.errors;
  EXPECT_EQ(named.output, std::string(kBanner) + "\n" + "Game to edit: doom\n" +
                              "Loading main WAD file: " + freedoom1 + "...\n" + kPrompt +
                              WadsMainLine(freedoom1) + kPrompt + "Goodbye...\n");

  // A MAPxx main WAD switches to the installed doom2, which must be found to do so.
  RunResult switched = RunInstalled(vorn, {"-w", freedoom2}, elsewhere);
  EXPECT_EQ(switched.exitCode, 0) << switched.errors;
  EXPECT_TRUE(
      Contains(switched.output, "Game definition: doom2 (the main WAD holds MAPxx levels)\n"))
      << switched.output;

  // Without its share/vorn the installed program has no definitions: it does not fall
  // back on the source tree it was built from.
  fs::remove_all(destination + "/usr/share/vorn");
  RunResult bare = RunInstalled(vorn, {"-gd", "doom"}, elsewhere);
  EXPECT_TRUE(Contains(bare.output, "Warning: game definition file \"doom\" cannot be opened."))
      << bare.output;
}

TEST(Install, IconSizesMatchTheirFolders) {
  TempFolder folder;
  RunResult install = InstallInto(folder.path + "/dest");
  ASSERT_EQ(install.exitCode, 0) << install.output << install.errors;
  const std::string icons = folder.path + "/dest/usr/share/icons/hicolor/";
  for (int size : kIconSizes) {
    std::string name = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_EQ(PngSize(icons + name + "/apps/vorn.png"), std::make_pair(size, size)) << name;
  }
  std::string svg = ReadFileText(icons + "scalable/apps/vorn.svg");
  EXPECT_TRUE(Contains(svg, "<svg ") && Contains(svg, "</svg>")) << svg;
}

TEST(Install, DebianPackageHoldsTheFilesAndNamesItsDependencies) {
  const std::string dpkgDeb = FindProgram("dpkg-deb");
  if (dpkgDeb.empty() || FindProgram("dpkg-shlibdeps").empty()) {
    GTEST_SKIP() << MissingPackage("dpkg-dev is not installed");
  }
  TempFolder folder;
  RunResult pack =
      RunProgram(CPACK_COMMAND_PATH,
                 {"-G", "DEB", "--config", std::string(VORN_BUILD_DIR) + "/CPackConfig.cmake", "-B",
                  folder.path + "/package"},
                 "", folder.path);
  ASSERT_EQ(pack.exitCode, 0) << pack.output << pack.errors;
  std::vector<std::string> packages;
  for (const auto& entry : fs::directory_iterator(folder.path + "/package")) {
    if (entry.path().extension() == ".deb") packages.push_back(entry.path().string());
  }
  ASSERT_EQ(packages.size(), 1u);
  const std::string deb = packages[0];

  RunResult list = RunProgram(dpkgDeb, {"--contents", deb}, "", folder.path);
  ASSERT_EQ(list.exitCode, 0) << list.errors;
  for (const std::string& file : InstalledFiles()) {
    EXPECT_TRUE(Contains(list.output, " ./usr/" + file + "\n")) << file;
  }

  auto field = [&](const std::string& name) {
    return RunProgram(dpkgDeb, {"--field", deb, name}, "", folder.path).output;
  };
  EXPECT_EQ(field("Package"), "vorn\n");
  EXPECT_EQ(field("Version"), "2.3\n");
  EXPECT_TRUE(Contains(field("Depends"), "libsdl2-2.0-0")) << field("Depends");
  EXPECT_TRUE(Contains(field("Depends"), "libc6")) << field("Depends");
  EXPECT_EQ(field("Recommends"), "freedoom\n");
  std::string description = field("Description");
  EXPECT_EQ(description.substr(0, description.find('\n')), "interactive editor for DOOM levels");
  EXPECT_GT(std::count(description.begin(), description.end(), '\n'), 5) << description;

  // The manual pages are compressed; the desktop entry opens a terminal for the shell.
  RunResult extract =
      RunProgram(dpkgDeb, {"--extract", deb, folder.path + "/root"}, "", folder.path);
  ASSERT_EQ(extract.exitCode, 0) << extract.errors;
  for (const char* page : {"vorn.6.gz", "vornbsp.6.gz"}) {
    Bytes bytes = ReadFileBytes(folder.path + "/root/usr/share/man/man6/" + page);
    ASSERT_GE(bytes.size(), 2u) << page;
    EXPECT_EQ(bytes[0], 0x1f) << page;
    EXPECT_EQ(bytes[1], 0x8b) << page;
  }
  std::string desktop = ReadFileText(folder.path + "/root/usr/share/applications/vorn.desktop");
  for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nExec=vorn\n",
                           "\nIcon=vorn\n", "\nTerminal=true\n"}) {
    EXPECT_TRUE(Contains(desktop, line)) << line;
  }
}

TEST(ManualPages, RenderWithoutWarnings) {
  const std::string groff = FindProgram("groff");
  if (groff.empty()) GTEST_SKIP() << MissingPackage("groff-base is not installed");
  TempFolder folder;
  for (const char* page : {"tools/install/vorn.6", "tools/install/vornbsp.6"}) {
    RunResult run =
        RunProgram(groff, {"-ww", "-man", "-Tutf8", "-z", SourceFile(page)}, "", folder.path);
    EXPECT_EQ(run.exitCode, 0) << page;
    EXPECT_EQ(run.errors, "") << page;
  }
}

// Every option of the table, every variable VORN reads and every file it writes is
// described in vorn(6).
TEST(ManualPages, VornPageNamesEveryOptionVariableAndFile) {
  std::string page = ReadFileText(SourceFile("tools/install/vorn.6"));
  ASSERT_FALSE(page.empty());
  for (const OptionEntry* option = OptionTable; option->type != SettingKind::SettingTableEnd; ++option) {
    EXPECT_TRUE(Contains(page, std::string("\\-") + option->keyword)) << option->keyword;
    if (option->abbreviation != nullptr) {
      EXPECT_TRUE(Contains(page, std::string(".BR \\-") + option->abbreviation + " "))
          << option->abbreviation;
    }
  }
  for (const char* name : {"VORN_BACKEND", "VORN_INPUT", "VORN_TONES", "VORN_NOMOUSE", "DOOMWADDIR",
                           "DOOMWADPATH", "XDG_STATE_HOME", "VORN.INI", "VORN.LOG", ".BAK",
                           "~/.local/state/vorn/", ".SH EXIT STATUS", ".SH EXAMPLES"}) {
    EXPECT_TRUE(Contains(page, name)) << name;
  }
}
