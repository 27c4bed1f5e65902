// The reader of the headless input script: one item per line, words separated by blanks,
// '#' lines and blank lines ignored, names not case-sensitive.
#include "platform/script.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/keys.h"

namespace {

// The bits are distinct powers of two, so a set of buttons fits in one byte: "left+middle" becomes
// 1 | 4 = 5.
struct ButtonName {
  const char* name;
  uint8_t bit;
};
const ButtonName kButtonNames[] = {{"left", 1}, {"right", 2}, {"middle", 4}};

// Items that take one word as their argument, and what they turn into.
enum class Syntax { KeyName, Text, Modifier, ModifierOrButtons, Position, Buttons, Wheel, Count, File };
struct ItemSyntax {
  const char* word;
  Syntax syntax;
  ScriptItemKind kind;
};
// Two rows give only a starting kind or form: a "text" line becomes one Key item per character,
// and "release" turns into Unpress when its argument names buttons. That is why no word here
// stands for Unpress.
const ItemSyntax kItems[] = {
    {"key", Syntax::KeyName, ScriptItemKind::Key},
    {"text", Syntax::Text, ScriptItemKind::Key},
    {"hold", Syntax::Modifier, ScriptItemKind::Hold},
    {"release", Syntax::ModifierOrButtons, ScriptItemKind::Release},
    {"mouse", Syntax::Position, ScriptItemKind::Mouse},
    {"press", Syntax::Buttons, ScriptItemKind::Press},
    {"wheel", Syntax::Wheel, ScriptItemKind::Wheel},
    {"idle", Syntax::Count, ScriptItemKind::Idle},
    {"shot", Syntax::File, ScriptItemKind::Shot},
    {"expect-beep", Syntax::Count, ScriptItemKind::ExpectBeep},
    {"sleep", Syntax::Count, ScriptItemKind::Sleep},
};

// The carriage return counts as a blank so that lines ending in CR LF lose it in Trim. The newline
// is not needed here, since the text is already split at it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The words are views into `text`, not copies, so they must not outlive its characters.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    // Blanks at the end leave i equal to start; without this test they would add an empty word and
    // upset the argument count.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Takes a whole decimal word or nothing: "12x" fails because strtol stops before the terminator.
// The limit of a billion either way lets callers narrow the result to int. `value` is untouched on
// failure.
bool ParseNumber(std::string_view word, long* value) {
  std::string text(word);
  if (text.empty()) return false;
  // strtol sets errno on overflow but does not clear it on success, so an older error would make a
  // good number fail.
  errno = 0;
  char* end = nullptr;
  long number = strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || number < -1000000000L || number > 1000000000L) return false;
  *value = number;
  return true;
}

// "left", "right+middle" and so on; 0 when a name is unknown.
uint8_t ParseButtons(std::string_view word) {
  uint8_t bits = 0;
  while (!word.empty()) {
    size_t plus = word.find('+');
    // Without a '+', find gives npos and substr then takes all that is left, so the last name
    // needs no special case.
    std::string name(word.substr(0, plus));
    uint8_t bit = 0;
    for (const auto& button : kButtonNames) {
      if (strcasecmp(name.c_str(), button.name) == 0) bit = button.bit;
    }
    if (bit == 0) return 0;
    bits |= bit;
    if (plus == std::string_view::npos) break;
    word.remove_prefix(plus + 1);
    // A '+' at the end ("left+") is refused here; otherwise the loop would stop and return 1 as if
    // the word were complete. An empty name elsewhere ("+left") already fails the lookup.
    if (word.empty()) return 0;
  }
  return bits;
}

// Reads the argument of one line into `item`; a message (without the line prefix) on failure.
std::string ReadArgument(const ItemSyntax& syntax, std::string_view rest,
                         std::vector<ScriptItem>* items, ScriptItem item) {
  std::vector<std::string_view> words = Words(rest);
  std::string word = words.empty() ? std::string() : std::string(words[0]);
  size_t wanted = syntax.syntax == Syntax::Position ? 2 : 1;
  if (syntax.syntax == Syntax::Wheel && (words.empty() || words.size() > 2))
    return "wheel needs up or down, and a number of steps or none";
  // One or two words passed the check above, so the general count below has nothing left to refuse
  // for the wheel.
  if (syntax.syntax == Syntax::Wheel) wanted = words.size();
  // Text and file names may contain blanks, so they are taken from `rest` whole and their words
  // are not counted.
  if (syntax.syntax != Syntax::Text && syntax.syntax != Syntax::File && words.size() != wanted)
    return std::string(syntax.word) + (wanted == 2 ? " needs two numbers" : " needs one argument");
  switch (syntax.syntax) {
    case Syntax::KeyName:
      if (!ParseKeyName(word, &item.key, &item.bits)) return "unknown key \"" + word + "\"";
      break;
    case Syntax::Text: {
      // The length test comes first because a single quote character would otherwise be both the
      // opening and the closing one. Quotes further in are ordinary characters, and "" adds no
      // items.
      if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
        return "text needs its characters between double quotes";
      for (char c : rest.substr(1, rest.size() - 2)) {
        bool shifted = false;
        const KeyRecord* key = FindKeyByChar(c, &shifted);
        if (key == nullptr) return "no key types the character code " + std::to_string(uint8_t(c));
        item.key = shifted ? key->shift : key->plain;
        item.bits = shifted ? kLeftShiftBit : 0;
        // Each character is a copy of `item`, so all keep its line number. Characters before an
        // unknown one stay in the list when the line fails.
        items->push_back(item);
      }
      return {};
    }
    case Syntax::Modifier:
      item.bits = ModifierBit(word);
      if (item.bits == 0) return "unknown modifier \"" + word + "\"";
      break;
    case Syntax::ModifierOrButtons:
      // Modifiers are tried before buttons, so a word that named both would release the modifier.
      item.bits = ModifierBit(word);
      if (item.bits == 0) {
        item.kind = ScriptItemKind::Unpress;
        item.bits = ParseButtons(word);
        if (item.bits == 0) return "unknown modifier or button \"" + word + "\"";
      }
      break;
    case Syntax::Position: {
      long x = 0, y = 0;
      if (!ParseNumber(words[0], &x) || !ParseNumber(words[1], &y))
        return "mouse needs two whole numbers";
      item.x = int(x);
      item.y = int(y);
      break;
    }
    case Syntax::Buttons:
      item.bits = ParseButtons(word);
      if (item.bits == 0) return "unknown button \"" + word + "\"";
      break;
    case Syntax::Wheel: {
      // The count may be left out: "wheel up" gives 1, "wheel down 3" gives -3.
      long steps = 1;
      if (words.size() == 2 && (!ParseNumber(words[1], &steps) || steps < 1 || steps > 1000))
        return "wheel needs a number of steps from 1 to 1000";
      if (strcasecmp(word.c_str(), "up") == 0) {
        item.count = steps;
      } else if (strcasecmp(word.c_str(), "down") == 0) {
        item.count = -steps;
      } else {
        return "wheel needs up or down, not \"" + word + "\"";
      }
      break;
    }
    case Syntax::Count:
      // ParseNumber accepts a minus sign, so negative counts have to be turned away here.
      if (!ParseNumber(word, &item.count) || item.count < 0)
        return std::string(syntax.word) + " needs a number of 0 or more";
      break;
    case Syntax::File:
      if (rest.empty()) return "shot needs a file name";
      item.file = std::string(rest);
      break;
  }
  items->push_back(item);
  return {};
}

}  // namespace

// Stops at the first bad line, leaving the items read so far in the list; `error` is written only
// on failure.
bool ParseInputScript(const std::string& text, std::vector<ScriptItem>* items, std::string* error) {
  items->clear();
  std::string_view all(text);
  int lineNumber = 0;
  while (!all.empty()) {
    size_t newline = all.find('\n');
    std::string_view line = Trim(all.substr(0, newline));
    // The last line may lack a newline; removing all that remains then ends the loop.
    all.remove_prefix(newline == std::string_view::npos ? all.size() : newline + 1);
    // Counted before blank and '#' lines are skipped, so the number matches what an editor shows.
    ++lineNumber;
    // Only a '#' that starts the line makes a comment; later on it belongs to the argument, as in
    // a quoted text.
    if (line.empty() || line.front() == '#') continue;
    size_t end = 0;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    std::string word(line.substr(0, end));
    std::string_view rest = Trim(line.substr(end));
    const ItemSyntax* syntax = nullptr;
    for (const auto& candidate : kItems) {
      if (strcasecmp(word.c_str(), candidate.word) == 0) syntax = &candidate;
    }
    std::string problem;
    if (syntax == nullptr) {
      problem = "unknown item \"" + word + "\"";
    } else {
      ScriptItem item;
      item.kind = syntax->kind;
      item.line = lineNumber;
      problem = ReadArgument(*syntax, rest, items, item);
    }
    if (!problem.empty()) {
      *error = "input script line " + std::to_string(lineNumber) + ": " + problem + ": " +
               std::string(line);
      return false;
    }
  }
  return true;
}
