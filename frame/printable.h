// Names as the console and the log show them: bytes that would steer a terminal (below 32,
// and 127) print as '?', so an entry or file name cannot clear the screen or move the cursor.
#pragma once

#include <string>
#include <string_view>

// The name with every byte below 32 and 127 replaced by '?'.
std::string PrintableName(std::string_view name);
// The same for a whole message, whose own line breaks and tabs stay.
std::string PrintableMessage(std::string_view message);
