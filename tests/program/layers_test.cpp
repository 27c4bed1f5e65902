// The layers of the source tree: a file includes only headers of its own library and of the
// libraries below it, so the libraries link without a cycle and the platform layer stands
// on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The library a source or header belongs to, by its path below the source folder, with its
// rank from the bottom; the first matching prefix counts.
struct Layer {
  const char* prefix;
  const char* library;
  int rank;
};
const Layer kLayers[] = {
    {"platform/", "platform", 0},
    {"frame/shell.", "shell", 8},
    {"frame/startup.", "shell", 8},
    {"frame/main.", "shell", 8},
    {"frame/", "frame", 1},
    {"gamedef/levelnames.", "levelnames", 5},
    {"gamedef/", "gamedef", 2},
    {"wad/", "wad", 3},
    {"ui/", "ui", 4},
    {"level/", "level", 6},
    {"editor/", "editor", 7},
    {"dialogs/", "editor", 7},
    {"ops/", "editor", 7},
    {"checks/", "editor", 7},
    {"tools/", "tools", 8},
};

const Layer* LayerOf(const std::string& path) {
  for (const Layer& layer : kLayers) {
    if (path.rfind(layer.prefix, 0) == 0) return &layer;
  }
  return nullptr;
}

// The quoted includes of a file.
std::vector<std::string> QuotedIncludes(const std::filesystem::path& file) {
  std::vector<std::string> includes;
  std::ifstream in(file);
  std::string line;
  const std::string directive = "#include \"";
  while (std::getline(in, line)) {
    if (line.rfind(directive, 0) != 0) continue;
    size_t end = line.find('"', directive.size());
    if (end != std::string::npos) includes.push_back(line.substr(directive.size(), end - directive.size()));
  }
  return includes;
}

TEST(SourceLayers, NoFileIncludesALayerAboveItsOwn) {
  const std::filesystem::path root = VORN_TEST_SOURCE_DIR "/..";
  int files = 0;
  for (const Layer& layer : kLayers) {
    std::string folder = std::string(layer.prefix).substr(0, std::string(layer.prefix).find('/'));
    if (!std::filesystem::is_directory(root / folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      std::string path = std::filesystem::relative(entry.path(), root).generic_string();
      if (LayerOf(path) != &layer) continue;
      ++files;
      for (const std::string& header : QuotedIncludes(entry.path())) {
        const Layer* included = LayerOf(header);
        ASSERT_NE(included, nullptr) << path << " includes " << header << ", which is in no layer";
        EXPECT_LE(included->rank, layer.rank)
            << path << " (" << layer.library << ") includes " << header << " (" << included->library << ")";
      }
    }
  }
  EXPECT_GT(files, 50) << "the source tree was not found at " << root;
}

}  // namespace
