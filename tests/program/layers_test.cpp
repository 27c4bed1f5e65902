// The layers of the source tree: each folder is one library with a rank, and a file includes
// only headers of its own folder and of folders ranked below it, so the libraries link
// without a cycle and the platform layer stands on its own. Within the tree, no two modules
// (a header and its source) include each other, directly or round a circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The folders from the bottom up.
struct Layer {
  const char* folder;
  int rank;
};
const Layer kLayers[] = {
    {"platform", 0}, {"frame", 1},   {"gamedef", 2}, {"wad", 3},      {"level", 4},
    {"nodes", 5},    {"formats", 6}, {"ui", 7},      {"render", 8},   {"map", 9},
    {"ops", 10},     {"checks", 11}, {"dialogs", 12}, {"editor", 13}, {"app", 14},
    {"tools", 15},
};

const std::filesystem::path kRoot = VORN_TEST_SOURCE_DIR "/..";

const Layer* LayerOf(const std::string& path) {
  std::string folder = path.substr(0, path.find('/'));
  for (const Layer& layer : kLayers) {
    if (folder == layer.folder) return &layer;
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

// Every source and header of the layers, by its path below the source folder.
std::vector<std::string> SourceFiles() {
  std::vector<std::string> files;
  for (const Layer& layer : kLayers) {
    if (!std::filesystem::is_directory(kRoot / layer.folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot / layer.folder)) {
      std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      files.push_back(std::filesystem::relative(entry.path(), kRoot).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A module is a header with its source: the path without its extension.
std::string ModuleOf(const std::string& path) { return path.substr(0, path.rfind('.')); }

TEST(SourceLayers, NoFileIncludesAFolderAboveItsOwn) {
  const std::vector<std::string> files = SourceFiles();
  EXPECT_GT(files.size(), 100u) << "the source tree was not found at " << kRoot;
  for (const std::string& path : files) {
    const Layer* layer = LayerOf(path);
    for (const std::string& header : QuotedIncludes(kRoot / path)) {
      const Layer* included = LayerOf(header);
      ASSERT_NE(included, nullptr) << path << " includes " << header << ", which is in no layer";
      EXPECT_LE(included->rank, layer->rank) << path << " (" << layer->folder << ") includes " << header;
    }
  }
}

TEST(SourceLayers, NoModulesIncludeEachOtherRoundACircle) {
  std::map<std::string, std::set<std::string>> edges;
  for (const std::string& path : SourceFiles()) {
    for (const std::string& header : QuotedIncludes(kRoot / path)) {
      const std::string from = ModuleOf(path), to = ModuleOf(header);
      if (from != to) edges[from].insert(to);
    }
  }
  // Depth-first search; a module met again while it is on the path closes a circle.
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& module) {
    state[module] = 1;
    path.push_back(module);
    for (const std::string& next : edges[module]) {
      if (state[next] == 1) {
        std::string circle;
        for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at) circle += *at + " -> ";
        ADD_FAILURE() << "modules include each other: " << circle << next;
      } else if (state[next] == 0) {
        visit(next);
      }
    }
    path.pop_back();
    state[module] = 2;
  };
  for (const auto& [module, targets] : edges) {
    if (state[module] == 0) visit(module);
  }
}

}  // namespace
