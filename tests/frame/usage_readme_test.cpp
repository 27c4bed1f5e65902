// The README names every option that the usage text leaves out, so that the two together
// describe the whole option table; it names every option of both programs, and vornbsp's
// options are those its README table and its manual page describe. (vorn(6) is held to the
// option table by the installation tests.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cctype>
#include <set>
#include <string>

#include "frame/settings.h"
#include "tests/support/testsupport.h"

namespace {

// PrintUsage writes to a stream, so its text is caught in a temporary file: flushed, rewound and
// read back in blocks until fread returns 0. tmpfile deletes the file once it is closed.
std::string UsageText() {
  FILE* stream = tmpfile();
  PrintUsage(stream);
  fflush(stream);
  rewind(stream);
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
  fclose(stream);
  return text;
}

// Whether `-name` stands in the usage text as an option of its own.
bool UsageNames(const std::string& usage, const std::string& name) {
  std::string option = "-" + name;
  // A hit inside a longer word does not end the search. For "file", the text "-files" is refused
  // because a letter follows, and the scan goes on one character later.
  for (size_t at = usage.find(option); at != std::string::npos; at = usage.find(option, at + 1)) {
    char before = at == 0 ? ' ' : usage[at - 1];
    char after = at + option.size() < usage.size() ? usage[at + option.size()] : ' ';
    if ((before == ' ' || before == '[' || before == '(') && !isalnum(static_cast<unsigned char>(after)))
      return true;
  }
  return false;
}

// The words "--name" of a text (`dashes` as the text writes the two dashes) where `before`
// stands just before each and `after` just after it: the README's table rows, the manual
// page's items, the usage text's lines.
std::set<std::string> LongOptions(const std::string& text, const std::string& before, const std::string& dashes,
                                  const std::string& after) {
  std::set<std::string> names;
  const std::string start = before + dashes;
  for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
    size_t from = at + start.size(), to = from;
    while (to < text.size() && (islower(static_cast<unsigned char>(text[to])) || text[to] == '-')) ++to;
    if (to > from && text.compare(to, after.size(), after) == 0) names.insert(text.substr(from, to - from));
  }
  return names;
}

}  // namespace

TEST(UsageAndReadme, TogetherNameEveryOption) {
  std::string usage = UsageText();
  std::string readme = ReadFileText(std::string(VORN_TEST_SOURCE_DIR) + "/../README.md");
  size_t from = readme.find("leaves out these options");
  // When the first phrase is missing, `from` is npos and this search fails as well, so the one
  // assertion below covers both phrases. It has to stand before substr, which throws on npos.
  size_t to = readme.find("Settings start at", from);
  ASSERT_NE(to, std::string::npos) << "the README's list of options the usage text leaves out";
  std::string leftOut = readme.substr(from, to - from);
  for (const OptionEntry* option = OptionTable; option->type != SettingKind::SettingTableEnd; ++option) {
    SCOPED_TRACE(option->keyword);
    bool inUsage = UsageNames(usage, option->keyword) ||
                   (option->abbreviation != nullptr && UsageNames(usage, option->abbreviation));
    bool listed = leftOut.find("`-" + std::string(option->keyword) + "`") != std::string::npos;
    // Comparing two bools for inequality is an exclusive or: an option found in both places fails
    // just like one found in neither.
    EXPECT_NE(inUsage, listed) << (inUsage ? "in the usage text, yet listed as left out"
                                           : "neither in the usage text nor in the README's list");
  }
}

TEST(UsageAndReadme, NameEveryOptionOfBothPrograms) {
  const std::string source = std::string(VORN_TEST_SOURCE_DIR) + "/..";
  std::string readme = ReadFileText(source + "/README.md");
  for (const OptionEntry* option = OptionTable; option->type != SettingKind::SettingTableEnd; ++option) {
    EXPECT_NE(readme.find("`-" + std::string(option->keyword) + "`"), std::string::npos)
        << "the README does not name -" << option->keyword;
  }

  RunResult help = RunProgram(VORNBSP_BINARY, {"--help"}, "", ".");
  ASSERT_EQ(help.exitCode, 0) << help.errors;
  std::set<std::string> usage = LongOptions(help.output, "[", "--", "");
  for (const std::string& name : LongOptions(help.output, "  ", "--", " ")) usage.insert(name);
  ASSERT_TRUE(usage.count("main") && usage.count("threads") && usage.count("help")) << help.output;
  size_t table = readme.find("## Building nodes from the command line: vornbsp");
  ASSERT_NE(table, std::string::npos);
  EXPECT_EQ(LongOptions(readme.substr(table), "| `", "--", "` |"), usage) << "the README's table of vornbsp's options";
  std::string page = ReadFileText(source + "/tools/install/vornbsp.6");
  ASSERT_NE(page.find(".SH OPTIONS"), std::string::npos);
  std::string items = page.substr(page.find(".SH OPTIONS"));
  items = items.substr(0, items.find(".SH EXIT STATUS"));
  std::set<std::string> described = LongOptions(items, ".TP\n.BI ", "\\-\\-", " ");
  for (const std::string& name : LongOptions(items, ".TP\n.B ", "\\-\\-", "\n")) described.insert(name);
  EXPECT_EQ(described, usage) << "the options vornbsp(6) describes";
}
