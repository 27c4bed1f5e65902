// Shell-style quoting of a command line kept in a setting, read and written without a shell.
#include "frame/commandline.h"

namespace {

// Splits a line into words in one walk, gluing quoted and bare pieces together until a blank ends
// the word, and joins words into a line that splits back the same. Both directions share IsBlank,
// so what separates words is also what NeedsQuotes puts in quotes.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Characters that make a word need quotes to read back as itself.
bool NeedsQuotes(const std::string& word) {
  // Written bare, an empty word would vanish between the blanks.
  if (word.empty()) return true;
  for (char c : word) {
    if (IsBlank(c) || c == '\'' || c == '"' || c == '\\' || c == '$' || c == '`' || c == '*' || c == '?' ||
        c == '[' || c == '#' || c == '~' || c == '&' || c == ';' || c == '|' || c == '<' || c == '>' ||
        c == '(' || c == ')' || c == '{' || c == '}' || c == '!') {
      return true;
    }
  }
  return false;
}

}  // namespace

bool SplitCommandLine(const std::string& line, std::vector<std::string>& words, std::string& why) {
  words.clear();
  why.clear();
  std::string word;
  // Tells an empty quoted word from no word at all: a "" b gives three words, a b two.
  bool inWord = false;
  size_t at = 0;
  while (at < line.size()) {
    char c = line[at];
    if (IsBlank(c)) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      ++at;
      continue;
    }
    inWord = true;
    if (c == '\'') {
      size_t close = line.find('\'', at + 1);
      if (close == std::string::npos) {
        // The words finished before the failure stay in the list.
        why = "a ' is not closed";
        return false;
      }
      word.append(line, at + 1, close - at - 1);
      at = close + 1;
    } else if (c == '"') {
      ++at;
      for (;;) {
        if (at >= line.size()) {
          why = "a \" is not closed";
          return false;
        }
        char inside = line[at];
        if (inside == '"') break;
        // Stepping over the backslash lets the next line append the character after it, so an
        // escaped " never reaches the closing test.
        if (inside == '\\' && at + 1 < line.size() && (line[at + 1] == '"' || line[at + 1] == '\\')) ++at;
        word += line[at++];
      }
      ++at;
    } else if (c == '\\') {
      if (at + 1 >= line.size()) {
        why = "it ends in a \\";
        return false;
      }
      word += line[at + 1];
      at += 2;
    } else {
      word += c;
      ++at;
    }
  }
  if (inWord) words.push_back(word);
  return true;
}

std::string JoinCommandLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    if (!NeedsQuotes(word)) {
      line += word;
      continue;
    }
    line += '\'';
    for (char c : word) {
      if (c == '\'') {
        // The word it's is written 'it'\''s', which splits into it, ' and s, glued back into one
        // word.
        line += "'\\''";  // close the quotes, a quoted ', open them again
      } else {
        line += c;
      }
    }
    line += '\'';
  }
  return line;
}
