// The README names every option that the usage text leaves out, so that the two together
// describe the whole option table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cctype>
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
