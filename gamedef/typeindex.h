// The sorted index of type numbers that the thing, LineDef and Sector type lookups share:
// built once from the game definition's categories, searched by halving.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

template <typename Def>
struct TypeIndex {
  struct Entry {
    int16_t type;
    const Def* def;  // into gameDef, which stays unchanged once read
  };
  std::vector<Entry> entries;  // ascending by type; equal types in definition order
};

// Fills `index` with every definition of every category, `members` naming the category's
// list, sorted by type number. When the memory cannot be had, writes "Failed assertion
// NAME at line LINE of `SOURCE'." to the error output and ends the program abnormally.
template <typename Category, typename Def>
void BuildTypeIndex(TypeIndex<Def>& index, const std::vector<Category>& categories,
                    std::vector<Def> Category::*members, const char* name, const char* source, int line) {
  size_t count = 0;
  for (const Category& category : categories) count += (category.*members).size();
  std::vector<typename TypeIndex<Def>::Entry> entries;
  try {
    entries.reserve(count);
  } catch (const std::bad_alloc&) {
    fprintf(stderr, "Failed assertion %s at line %d of `%s'.\n", name, line, source);
    abort();
  }
  for (const Category& category : categories) {
    for (const Def& def : category.*members) entries.push_back({def.type, &def});
  }
  // Stable, so that a type defined twice finds its first definition.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.type < b.type; });
  index.entries = std::move(entries);
}

// The first definition of the type, or nullptr when the index has none.
template <typename Def>
const Def* FindType(const TypeIndex<Def>& index, int16_t type) {
  auto found = std::lower_bound(index.entries.begin(), index.entries.end(), type,
                                [](const auto& entry, int16_t wanted) { return entry.type < wanted; });
  return found != index.entries.end() && found->type == type ? found->def : nullptr;
}
