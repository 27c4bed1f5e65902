// The readers of the game definition's sections for later engines, one line at a time:
// [engine], [linedefflags], [thingflags] and [remove]. Malformed lines are ignored.
#pragma once

#include <string>

// "family NAME", "compatibility WORDS...", "ports NAMES...", "nodeformat WORD" and
// "blockmap WORD" (the defaults of the saver's settings of those names); a later line
// replaces an earlier one of the same kind, so a definition may change what it includes.
void ReadEngineLine(const std::string& line);
// "MASK CODE TEXT": one bit (decimal, or hexadecimal after 0x) that is not one of DOOM's, a
// short code and the menu text (quotes optional). A later line for the same bit replaces it.
void ReadFlagLine(const std::string& line, bool lineDefs);

// Which list a [remove] line took a category from; the reader then has no current category
// in that list.
enum class RemovedList { None, Things, LineDefs, Sectors };
// "things|linedefs|sectors "NAME"": drops the category of that name with its types.
RemovedList ReadRemoveLine(const std::string& line);
