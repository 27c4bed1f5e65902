// Command lines kept in a setting: split into words the way a shell quotes them, without a
// shell (no variables, no globbing, no redirection), and joined back for messages and logs.
#pragma once

#include <string>
#include <vector>

// Splits `line` into `words`: blanks separate them; '...' keeps what stands between the
// quotes as it is; "..." too, except that a backslash before " or \ keeps that character;
// outside quotes a backslash keeps the next character. Quoted parts join the text next to
// them ("a"'b'c is one word), and "" is an empty word. False, with the reason in `why`,
// when a quote is not closed or the line ends in a lone backslash.
bool SplitCommandLine(const std::string& line, std::vector<std::string>& words, std::string& why);

// The words as one line that SplitCommandLine reads back into the same words: a word with
// blanks, quotes, backslashes or other characters a shell treats specially stands in '...'.
std::string JoinCommandLine(const std::vector<std::string>& words);
