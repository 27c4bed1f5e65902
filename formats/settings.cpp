// The options bound to saveSettings, and the words its texts take.
#include "formats/settings.h"

#include <strings.h>

#include "frame/settings.h"
#include "nodes/blockmap.h"
#include "nodes/nodes.h"

// Ties five save settings to their option rows and checks the words of the three text ones. The
// option readers store text unchecked, so a wrong word comes to light only when
// SaveSettingsProblem runs, which has to be after the readers.
void BindSaveSettings() {
  BindOption("splitfactor", &saveSettings.splitfactor);
  BindOption("bsp", &saveSettings.bsp);
  BindOption("nodeformat", &saveSettings.nodeformat);
  BindOption("reject", &saveSettings.reject);
  BindOption("blockmap", &saveSettings.blockmap);
}

std::string SaveSettingsProblem() {
  struct Word {
    const char* option;
    const std::string& value;
    bool (*valid)(const std::string&);
    const char* words;
  };
  // An empty nodeformat or blockmap passes, as it leaves the choice to the game definition; an
  // empty reject goes to its parser like any other word.
  const Word words[] = {
      {"nodeformat", saveSettings.nodeformat,
       [](const std::string& word) {
         NodeFormat format;
         return word.empty() || ParseNodeFormat(word, format);
       },
       "vanilla, limitless, extended, compressed or auto"},
      {"reject", saveSettings.reject,
       [](const std::string& word) {
         RejectMode mode;
         return ParseRejectMode(word, mode);
       },
       "zero, build or keep"},
      {"blockmap", saveSettings.blockmap,
       [](const std::string& word) {
         return word.empty() || strcasecmp(word.c_str(), "plain") == 0 || strcasecmp(word.c_str(), "shared") == 0;
       },
       "plain or shared"},
  };
  // Only the first wrong word in table order is reported.
  for (const Word& word : words) {
    if (!word.valid(word.value)) {
      return std::string("invalid value for option ") + word.option + ": \"" + word.value + "\" (" + word.words + ")";
    }
  }
  return {};
}
