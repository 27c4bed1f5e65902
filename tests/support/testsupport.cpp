// Shared helpers of the tests.
#include "tests/support/testsupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Gives tests WAD bytes made in memory, a scratch folder to work in, fatal errors as exceptions,
// and runs of real programs. A WAD grows lump by lump, is laid out in one pass by the
// little-endian writers and goes to disk through the same file helpers that RunProgram uses for a
// child's input and output. The current folder and the fatal hook belong to the whole process, so
// the objects that change them must end in reverse order of their creation.
const std::vector<std::string> kLevelPartNames = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                                  "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                                  "REJECT", "BLOCKMAP"};

// Lumps keep the order of the calls and duplicates stay, as level parts need; returning the
// builder lets calls be chained.
WadBuilder& WadBuilder::Add(const std::string& name, const Bytes& data) {
  lumps.push_back({name, data});
  return *this;
}

// Low byte first: 9999 is 0x270F and gives 0F 27. Higher bits are dropped, so -1 gives FF FF.
void PutLE16(Bytes& out, int value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutLE32(Bytes& out, int32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Longer names are cut at 8 bytes, and a name of exactly 8 has no NUL.
void PutName(Bytes& out, const std::string& name) {
  for (size_t i = 0; i < 8; ++i) out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

Bytes WadBuilder::Build() const {
  Bytes out(magic.begin(), magic.end());
  // Forces the magic to 4 bytes, so the header is 12 bytes whatever was set and the offsets below
  // hold.
  out.resize(4);
  int32_t dataSize = 0;
  for (const Lump& lump : lumps) dataSize += static_cast<int32_t>(lump.data.size());
  PutLE32(out, static_cast<int32_t>(lumps.size()));
  // The directory follows the data: lumps of 3 and 5 bytes put it at 12 + 8 = 20. This is why the
  // sizes are summed before any data is written.
  PutLE32(out, 12 + dataSize);
  std::vector<int32_t> offsets;
  for (const Lump& lump : lumps) {
    // The offset is taken before the lump is appended, while the output's size is still the lump's
    // start; empty lumps get 0.
    offsets.push_back(lump.data.empty() ? 0 : static_cast<int32_t>(out.size()));
    out.insert(out.end(), lump.data.begin(), lump.data.end());
  }
  for (size_t i = 0; i < lumps.size(); ++i) {
    PutLE32(out, offsets[i]);
    PutLE32(out, static_cast<int32_t>(lumps[i].data.size()));
    PutName(out, lumps[i].name);
  }
  return out;
}

void WadBuilder::WriteTo(const std::string& path) const { WriteFileBytes(path, Build()); }

TempFolder::TempFolder() {
  // mkdtemp writes the final name over the X's, so this must be a writable array, not a pointer to
  // a literal.
  char pattern[] = "/tmp/vorn-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
  previous = std::filesystem::current_path().string();
  std::filesystem::current_path(path);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The process leaves the folder before it is deleted. The error codes keep both calls from
  // throwing out of a destructor.
  std::filesystem::current_path(previous, ignored);
  std::filesystem::remove_all(path, ignored);
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A file that cannot be opened reads as an empty string.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

void WriteFileBytes(const std::string& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

namespace {
// Throwing unwinds to the test and never returns to the caller, as a fatal error's caller expects.
[[noreturn]] void ThrowFatal(const std::string& message) { throw FatalErrorThrown{message}; }

}  // namespace

FatalTrap::FatalTrap() {
  InstallFatalBeeps();
  InstallPlatformFailureHandler();
  SetFatalExitHook(ThrowFatal);
}
// Clears the hook instead of restoring an earlier one, so traps must not be nested.
FatalTrap::~FatalTrap() { SetFatalExitHook(nullptr); }

// `folder` must be an absolute path: the child moves into it first and then opens files by paths
// that begin with it. A relative `program` is looked up from there too, and PATH is not searched.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& input, const std::string& folder,
                     const std::vector<std::string>& environment) {
  // Input and error output go through files, so a large output never blocks on a pipe.
  std::string inputPath = folder + "/.stdin";
  std::string errorPath = folder + "/.stderr";
  std::string outputPath = folder + "/.stdout";
  WriteFileText(inputPath, input);
  pid_t child = fork();
  if (child == 0) {
    // _exit ends the child without running the exit handlers or flushing the output buffers it
    // inherited from the test process.
    if (chdir(folder.c_str()) != 0) _exit(126);
    int in = open(inputPath.c_str(), O_RDONLY);
    int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // A program's rescue and autosave files stay in the run's folder, never in the home
    // folder of whoever runs the tests (the caller's environment may name another place).
    char here[4096] = {};
    if (getcwd(here, sizeof here - 1) != nullptr) setenv("XDG_STATE_HOME", (std::string(here) + "/.state").c_str(), 1);
    // Applied after the default above, so a caller's XDG_STATE_HOME wins. putenv keeps the pointer
    // it is given, hence the copy.
    for (const std::string& setting : environment) putenv(strdup(setting.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; 127 is the shell's code for a command not found.
    _exit(127);
  }
  RunResult result;
  int status = 0;
  waitpid(child, &status, 0);
  // A program killed by a signal gives 128 plus its number, as in a shell: signal 11 becomes 139.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.output = ReadFileText(outputPath);
  result.errors = ReadFileText(errorPath);
  // Removed so that a later listing of the folder shows the program's own files and not these.
  unlink(inputPath.c_str());
  unlink(outputPath.c_str());
  unlink(errorPath.c_str());
  return result;
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* directory = opendir(folder.c_str())) {
    while (struct dirent* entry = readdir(directory)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(directory);
  }
  return names;
}
