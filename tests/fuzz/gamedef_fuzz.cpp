// Fuzz target: the game definition reader. The input holds up to four files, cut at lines
// "%%file" and named a.def, b.def, c.def and d.def, so include lines can name one another
// (or the installed definitions); a.def is read, then every type it defines is looked up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gamedef/gamedef.h"
#include "gamedef/types.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kNames[] = {"a.def", "b.def", "c.def", "d.def"};
  std::vector<std::string> files = SplitFiles(data, size);
  if (files.size() > 4) files.resize(4);
  for (size_t i = 0; i < 4; ++i) {
    const std::string& text = i < files.size() ? files[i] : std::string();
    WriteFuzzFile(kNames[i], reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  ResetGameDef();
  bool read = RunReader([] { ReadGameDef("a.def"); });
  if (read) {
    RunReader([] {
      BuildThingTypeIndex();
      BuildLineDefTypeIndex();
      BuildSectorTypeIndex();
      for (const ThingCategory& category : gameDef.thingCategories) {
        for (const ThingDef& thing : category.things) {
          ThingColourOf(thing.type);
          ThingNameOf(thing.type);
          ThingRadiusOf(thing.type);
        }
      }
      for (const LineDefCategory& category : gameDef.lineDefCategories) {
        for (const LineDefTypeDef& type : category.types) LineDefTypeNameOf(type.type);
      }
      for (const SectorCategory& category : gameDef.sectorCategories) {
        for (const SectorTypeDef& type : category.types) SectorTypeNameOf(type.type);
      }
    });
  }
  ResetGameDef();
  return 0;
}
