// The words of settings that name one of a few choices, each kept with its choice in a table.
#pragma once

#include <strings.h>

#include <cstddef>
#include <string>

template <typename Choice>
struct ChoiceWord {
  Choice choice;
  const char* word;
};

// The word of a choice; `fallback` for one the table lacks.
template <typename Choice, size_t N>
const char* WordOf(const ChoiceWord<Choice> (&table)[N], Choice choice, const char* fallback) {
  for (const ChoiceWord<Choice>& entry : table) {
    if (entry.choice == choice) return entry.word;
  }
  return fallback;
}

// The choice of a word, in any letter case; false for a word the table lacks.
template <typename Choice, size_t N>
bool ChoiceOf(const ChoiceWord<Choice> (&table)[N], const std::string& word, Choice& choice) {
  for (const ChoiceWord<Choice>& entry : table) {
    if (strcasecmp(word.c_str(), entry.word) == 0) {
      choice = entry.choice;
      return true;
    }
  }
  return false;
}
