// Choosing the port of a test and making its command line.
#include "editor/testport.h"

#include <algorithm>
#include <cctype>

#include "frame/commandline.h"
#include "frame/printable.h"
#include "platform/process.h"

namespace {

// For DOOM's and DOOM II's own levels: the ports of the original engine's limits first.
const char* const kDoomPorts[] = {"chocolate-doom", "crispy-doom", "dsda-doom", "woof", "prboom-plus", "gzdoom"};

// A path without a slash comes back whole, so "woof" and "/usr/bin/woof" both give "woof".
std::string FileNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// How the port is named: the program's file name, or for "flatpak run [options] ID" the ID.
std::string PortName(const std::vector<std::string>& command) {
  // The command must hold at least one word; ChooseTestPort gets here only after its check for an
  // empty one.
  std::string program = FileNameOf(command[0]);
  if (program != "flatpak") return program;
  auto run = std::find(command.begin() + 1, command.end(), "run");
  // The loop starts at "run" itself and skips it inside: without a "run" the iterator is already
  // the end, and stepping past it first would be invalid. For "flatpak run --x ID" the word
  // starting with a dash is passed over and ID is returned.
  for (auto word = run; word != command.end(); ++word) {
    if (word != run && !word->empty() && (*word)[0] != '-') return *word;
  }
  return program;
}

// "a, b, c and d".
std::string Listing(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // The last name gets " and " even when there are only two, so two names read "a and b" without
    // a comma.
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// Where a name is looked for: PATH's folders, then the others.
std::vector<std::string> SearchedFolders(const std::vector<std::string>& otherFolders) {
  std::vector<std::string> folders = PathFolders();
  folders.insert(folders.end(), otherFolders.begin(), otherFolders.end());
  return folders;
}

std::string SearchedText(const std::vector<std::string>& otherFolders) {
  std::string text = "on PATH";
  if (!otherFolders.empty()) text += " and in " + Listing(otherFolders);
  return text;
}

// Empty text counts as no number, which is what turns away level names such as "EM12" or "E1M".
// The cast matters because isdigit is undefined for negative char values.
bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return isdigit(static_cast<unsigned char>(c)); });
}

// A number's digits without leading zeros ("07" -> "7"), at least one digit.
std::string Unpadded(const std::string& digits) {
  size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

const char* const kSetTestport = "Set testport (in VORN.INI, or -testport) to the game's command line.";

}  // namespace

// The definition's list replaces the built-in one as a whole; the two are not merged.
std::vector<std::string> DefaultPortNames(const std::vector<std::string>& definitionPorts) {
  if (!definitionPorts.empty()) return definitionPorts;
  return std::vector<std::string>(std::begin(kDoomPorts), std::end(kDoomPorts));
}

// The result has either a command and a name, or a problem and an empty command, so callers can
// tell success by either one.
TestPort ChooseTestPort(const std::string& testport, const std::vector<std::string>& portNames,
                        const std::vector<std::string>& otherFolders) {
  TestPort port;
  const std::vector<std::string> folders = SearchedFolders(otherFolders);
  std::vector<std::string> words;
  std::string why;
  if (!SplitCommandLine(testport, words, why)) {
    port.problem = {"The setting testport cannot be read: " + why + ".", "It is: " + PrintableName(testport)};
    return port;
  }
  if (words.empty()) {
    // The order of the names decides before the order of the folders: a name is looked for in all
    // the folders before the next name gets its turn.
    for (const std::string& name : portNames) {
      std::string path = FindExecutable(name, folders);
      if (path.empty()) continue;
      port.command = {path};
      port.name = name;
      return port;
    }
    port.problem = {"No game to test the level in was found.",
                    "Looked for " + Listing(portNames) + " " +
                        SearchedText(otherFolders) + ".",
                    kSetTestport};
    return port;
  }
  // A first word with a slash is taken as a path and kept as written, with no check here that it
  // exists.
  if (words[0].find('/') == std::string::npos) {
    std::string path = FindExecutable(words[0], folders);
    if (path.empty()) {
      port.problem = {"The game \"" + PrintableName(words[0]) + "\" of testport was not found.",
                      "Looked for it " + SearchedText(otherFolders) + ".", kSetTestport};
      return port;
    }
    // Only the program's word is replaced by the path found; the user's own arguments after it
    // stay in place.
    words[0] = path;
  }
  port.command = words;
  port.name = PortName(words);
  return port;
}

std::vector<std::string> WarpArguments(const std::string& levelName) {
  std::string name = levelName;
  for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  // MAP numbers keep their zeros: "map07" gives "-warp 07". The size check demands at least one
  // character after "MAP".
  if (name.size() > 3 && name.compare(0, 3, "MAP") == 0 && AllDigits(name.substr(3))) {
    return {"-warp", name.substr(3)};
  }
  // For "E1M3" m is 2, so the digits are the one character from 1 and the rest from 3, giving
  // "-warp 1 3". The test for a leading 'E' also ensures m is at least 1, so m - 1 cannot wrap.
  size_t m = name.find('M');
  if (name.size() > 3 && name[0] == 'E' && m != std::string::npos && AllDigits(name.substr(1, m - 1)) &&
      AllDigits(name.substr(m + 1))) {
    return {"-warp", Unpadded(name.substr(1, m - 1)), Unpadded(name.substr(m + 1))};
  }
  return {};
}

bool TestCommandLine(const TestPort& port, const TestFiles& files, std::vector<std::string>& line, std::string& why) {
  std::vector<std::string> extra;
  // This comes before anything is written to the line, so a failure leaves the caller's line
  // untouched.
  if (!SplitCommandLine(files.testargs, extra, why)) {
    why = "the setting testargs cannot be read: " + why;
    return false;
  }
  const std::vector<std::string>& compatibility = files.compatibility;
  line = port.command;
  line.push_back("-iwad");
  line.push_back(files.mainWad);
  line.push_back("-file");
  // The test copy goes last because later files override earlier ones in DOOM ports, so the edited
  // level wins over the same level in a patch WAD.
  line.insert(line.end(), files.patchWads.begin(), files.patchWads.end());
  line.push_back(files.testCopy);
  std::vector<std::string> warp = WarpArguments(files.levelName);
  line.insert(line.end(), warp.begin(), warp.end());
  line.push_back("-skill");
  line.push_back(std::to_string(files.skill));
  line.insert(line.end(), extra.begin(), extra.end());
  // The user's own choice of the switch wins over the definition's.
  bool named = !compatibility.empty() && (std::find(extra.begin(), extra.end(), compatibility[0]) != extra.end() ||
                                          std::find(port.command.begin(), port.command.end(), compatibility[0]) !=
                                              port.command.end());
  // Only the switch itself is compared, as a whole word, but its value is left out with it: with
  // "-complevel 9" from the definition and "-complevel 2" in testargs, only the latter is passed.
  if (!named) line.insert(line.end(), compatibility.begin(), compatibility.end());
  return true;
}
