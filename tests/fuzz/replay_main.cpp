// Runs a fuzz target once on each file named on the command line, or on every file of each
// folder named, so the normal test build replays seeds and saved failing inputs without
// libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path path = std::filesystem::absolute(argv[i]);
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
      }
    } else {
      inputs.push_back(path);
    }
  }
  // Read before the target moves into its scratch folder.
  std::vector<std::vector<uint8_t>> data;
  for (const auto& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      fprintf(stderr, "replay: cannot read %s\n", path.c_str());
      return 2;
    }
    data.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  LLVMFuzzerInitialize(&argc, &argv);
  for (size_t i = 0; i < data.size(); ++i) {
    fprintf(stderr, "replay: %s\n", inputs[i].c_str());
    LLVMFuzzerTestOneInput(data[i].data(), data[i].size());
  }
  fprintf(stderr, "replay: %zu inputs\n", data.size());
  return data.empty() ? 2 : 0;
}
