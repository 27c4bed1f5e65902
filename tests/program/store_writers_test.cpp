// The store's one writer: outside level/store.cpp no source of the program assigns to the
// level's arrays, bounds, change flags or level entry, replaces the whole level, or changes
// an array in place. Every change goes through level/store.h, so that undo, the saver and
// the display all see it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kRoot = VORN_TEST_SOURCE_DIR "/..";
// The folders of the program; tests build their levels by hand and are left out.
const char* const kProgramFolders[] = {"platform", "frame", "gamedef", "wad", "level", "nodes", "formats",
                                       "ui",       "map",   "ops",     "checks", "dialogs", "editor", "app", "tools"};
const char* const kWriter = "level/store.cpp";

// A write of the store that bypasses its writers, with what it is.
struct ForbiddenWrite {
  const char* what;
  std::regex pattern;
};

std::vector<ForbiddenWrite> ForbiddenWrites() {
  const std::string arrays = "(thingArray|lineDefArray|sideDefArray|vertexArray|sectorArray)";
  const std::string assignment = R"(\s*(=[^=]|\+=|-=|\*=|/=|\|=|&=|\^=|\+\+|--))";
  return {
      {"a flag, a bound or the level entry assigned",
       std::regex(R"((\.|->)(levelChanged|mapChanged|boundMinX|boundMaxX|boundMinY|boundMaxY|levelEntry))" +
                  assignment)},
      {"a record or one of its fields assigned", std::regex(arrays + R"((\[[^\]]*\])?(\.\w+)?)" + assignment)},
      {"an array changed in place",
       std::regex(arrays + R"(\.(push_back|emplace_back|pop_back|insert|emplace|erase|resize|clear|swap|assign)\b)")},
      {"the whole level replaced", std::regex(R"(\blevelData\s*=[^=])")},
  };
}

}  // namespace

TEST(StoreWriters, OnlyTheStoreWritesTheLevel) {
  const std::vector<ForbiddenWrite> forbidden = ForbiddenWrites();
  int files = 0;
  for (const char* folder : kProgramFolders) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      const std::string path = std::filesystem::relative(entry.path(), kRoot).generic_string();
      if (path == kWriter) continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::string code = line.substr(0, line.find("//"));
        for (const ForbiddenWrite& write : forbidden) {
          EXPECT_FALSE(std::regex_search(code, write.pattern)) << path << ":" << number << ": " << write.what << ": " << line;
        }
      }
    }
  }
  EXPECT_GT(files, 100) << "the source tree was not found at " << kRoot;
}

// The patterns see the writes they are for, and pass over reads and comparisons.
TEST(StoreWriters, PatternsTellWritesFromReads) {
  const std::vector<ForbiddenWrite> forbidden = ForbiddenWrites();
  auto caught = [&](const std::string& code) {
    for (const ForbiddenWrite& write : forbidden) {
      if (std::regex_search(code, write.pattern)) return true;
    }
    return false;
  };
  for (const char* write : {"levelData.levelChanged = false;", "level.boundMinX = x;", "levelData.levelEntry = kNoEntry;",
                            "levelData.vertexArray[4].x = 160;", "levelData.lineDefArray.push_back(line);",
                            "levelData.thingArray[n] = thing;", "levelData = std::move(level);",
                            "levelData.sectorArray[0].tag++;"}) {
    EXPECT_TRUE(caught(write)) << write;
  }
  for (const char* read : {"if (levelData.mapChanged == false) return;", "x = levelData.boundMinX;",
                           "const Vertex& v = levelData.vertexArray[n];", "int16_t boundMinX = 0;",
                           "for (const Thing& t : levelData.thingArray) {", "n < levelData.lineDefArray.size();"}) {
    EXPECT_FALSE(caught(read)) << read;
  }
}
