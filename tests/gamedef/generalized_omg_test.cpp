// The generalized LineDef decoder against an independent one: Debian's python3-omg, a WAD
// library whose omg.lineinfo.decode names the fields of every value 0x2F80..0x7FFF in words
// of its own. Its words are read back into field values and must agree with ours, except
// where omg reads a field the other way round from the Boom family's engines (listed below;
// the engine tests of tests/program/boom_engine_test.cpp run dsda-doom on the ones a level
// can show).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gamedef/generalized.h"
#include "tests/support/peers.h"
#include "tests/support/testsupport.h"

namespace {

const char* const kPython = "/usr/bin/python3";

// What omg's words say, as category and field values under our names.
struct OmgReading {
  std::string category;
  std::map<std::string, int> fields;
};

int IndexOf(const std::vector<std::string>& words, const std::string& word) {
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == word) return static_cast<int>(i);
  }
  return -1;
}

// A value read from the first word of `words` found in the list, or -1 when none is.
int Choose(const std::vector<std::string>& tokens, const std::vector<std::string>& words) {
  for (const std::string& token : tokens) {
    const int found = IndexOf(words, token);
    if (found >= 0) return found;
  }
  return -1;
}

bool Has(const std::vector<std::string>& tokens, const char* word) { return IndexOf(tokens, word) >= 0; }

OmgReading ReadOmgWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> tokens;
  for (std::string token; in >> token;) tokens.push_back(token);
  OmgReading reading;
  if (tokens.size() < 3) return reading;
  const std::string kind = tokens[0];
  auto& f = reading.fields;
  f["Trigger"] = Choose({tokens[1]}, {"W1", "WR", "S1", "SR", "G1", "GR", "P1", "PR"});
  f["Speed"] = Choose({tokens[2]}, {"SLOW", "NORMAL", "FAST", "TURBO"});
  if (kind == "FLOOR" || kind == "CEIL") {
    reading.category = kind == "FLOOR" ? "Floor" : "Ceiling";
    f["bit 5"] = Choose(tokens, {"TRIG", "NUM"});
    f["Direction"] = Choose(tokens, {"DOWN", "UP"});
    f["Target"] = Choose(tokens, kind == "FLOOR"
                                     ? std::vector<std::string>{"HNF", "LNF", "NNF", "LNC", "CL", "SLT", "24", "32"}
                                     : std::vector<std::string>{"HNC", "LNC", "NNC", "HNF", "FLR", "SUT", "24", "32"});
    const int change = Choose(tokens, {"CPYTEX+DELTYPE", "CPYTEX", "CHGTYPE"});
    f["Change"] = change + 1;
    f["Crush"] = Has(tokens, "CRUSH");
  } else if (kind == "DOOR" && Choose(tokens, {"ANY", "RED", "BLUE", "YELLOW", "ALL"}) >= 0) {
    reading.category = "Locked door";
    f["Kind"] = Choose(tokens, {"OWC", "OSO"});
    f["Key colour"] = Choose(tokens, {"ANY", "RED", "BLUE", "YELLOW", "ALL"});
    f["Keys"] = Choose(tokens, {"6KEYS", "3KEYS"});
  } else if (kind == "DOOR") {
    reading.category = "Door";
    f["Kind"] = Choose(tokens, {"OWC", "OSO", "CWO", "CSC"});
    f["Monsters"] = Has(tokens, "MONSTER");
    f["Delay"] = Choose(tokens, {"1SECS", "4SECS", "9SECS", "30SECS"});
  } else if (kind == "PLATFORM") {
    reading.category = "Lift";
    f["Monsters"] = Has(tokens, "MONSTER");
    f["Delay"] = Choose(tokens, {"1", "3", "5", "10"});
    f["Target"] = Choose(tokens, {"LNF", "NNF", "LNC", "PERP"});
  } else if (kind == "STAIR") {
    reading.category = "Stairs";
    f["Monsters"] = Has(tokens, "MONSTER");
    f["Step"] = Choose(tokens, {"4", "8", "16", "24"});
    f["Direction"] = Choose(tokens, {"DOWN", "UP"});
    f["Ignore texture"] = Has(tokens, "IGNTXT");
  } else if (kind == "CRUSHER") {
    reading.category = "Crusher";
    f["Monsters"] = Has(tokens, "MONSTER");
    f["Silent"] = Has(tokens, "SILENT");
  }
  return reading;
}

// Our fields in omg's terms: bit 5 of floors and ceilings as one field, a locked door's key
// by colour alone (omg has no word for card or skull).
std::map<std::string, int> OurFieldsInOmgTerms(int16_t type) {
  const GeneralizedValue value = DecodeGeneralizedLineDef(type);
  std::map<std::string, int> fields;
  for (size_t i = 0; i < value.category->fields.size(); ++i) {
    const std::string name = value.category->fields[i].name;
    if (!GeneralizedFieldApplies(value, i)) continue;
    if (name == "Model" || (name == "Monsters" && value.category->fields[i].shift == 5 &&
                            (std::string(value.category->name) == "Floor" ||
                             std::string(value.category->name) == "Ceiling"))) {
      fields["bit 5"] = value.fields[i];
    } else if (name == "Key") {
      const int key = value.fields[i];
      fields["Key colour"] = key == 0 ? 0 : key == 7 ? 4 : (key - 1) % 3 + 1;  // red, blue, yellow
    } else {
      fields[name] = value.fields[i];
    }
  }
  return fields;
}

// Where omg reads a field otherwise than the Boom family's engines, and how its value maps
// onto theirs. The first two are known slips of omg; the others were found by this test and
// the engine runs settle them (skull-is-card by dsda-doom; monster and silent bits by the
// engines' layout, which omg reads inverted for every category but the stairs).
struct Slip {
  const char* category;
  const char* field;
  int (*engineValue)(int omgValue);
};
int Inverted(int omg) { return 1 - omg; }
int SwapBlueYellow(int omg) { return omg == 2 ? 3 : omg == 3 ? 2 : omg; }
const Slip kOmgSlips[] = {
    {"Floor", "Crush", Inverted},        {"Ceiling", "Crush", Inverted},
    {"Locked door", "Key colour", nullptr},  // cards 2 and 3 swapped; skulls right (below)
    {"Locked door", "Keys", Inverted},   {"Door", "Monsters", Inverted},
    {"Lift", "Monsters", Inverted},      {"Crusher", "Monsters", Inverted},
    {"Crusher", "Silent", Inverted},
};

const Slip* SlipOf(const std::string& category, const std::string& field) {
  for (const Slip& slip : kOmgSlips) {
    if (category == slip.category && field == slip.field) return &slip;
  }
  return nullptr;
}

TEST(GeneralizedAgainstOmg, EveryValueAgreesFieldByFieldButForOmgsSlips) {
  TempFolder folder;
  WriteFileText("decode.py",
                "import omg.lineinfo\n"
                "for n in range(0x2F80, 0x8000):\n"
                "    print(omg.lineinfo.decode(n))\n");
  RunResult probe = RunProgram(kPython, {"-c", "import omg.lineinfo"}, "", folder.path);
  if (probe.exitCode != 0) GTEST_SKIP() << MissingPackage("python3-omg is not installed");
  RunResult run = RunProgram(kPython, {"decode.py"}, "", folder.path);
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  std::istringstream lines(run.output);
  std::string line;
  int values = 0, fieldsCompared = 0, agreeing = 0, slips = 0;
  std::map<std::string, int> slipCounts;
  for (int type = kFirstGeneralizedLineDef; type <= 0x7FFF && std::getline(lines, line); ++type) {
    ++values;
    const OmgReading omg = ReadOmgWords(line);
    const GeneralizedValue ours = DecodeGeneralizedLineDef(static_cast<int16_t>(type));
    ASSERT_EQ(omg.category, ours.category->name) << std::hex << type << ": " << line;
    const std::map<std::string, int> fields = OurFieldsInOmgTerms(static_cast<int16_t>(type));
    ASSERT_EQ(omg.fields.size(), fields.size()) << std::hex << type << ": " << line;
    for (const auto& [name, value] : fields) {
      ASSERT_TRUE(omg.fields.count(name)) << name << " of " << std::hex << type;
      int omgValue = omg.fields.at(name);
      ASSERT_GE(omgValue, 0) << name << " of " << std::hex << type << ": " << line;
      ++fieldsCompared;
      if (const Slip* slip = SlipOf(omg.category, name)) {
        const int key = DecodeGeneralizedLineDef(static_cast<int16_t>(type)).fields[1];
        const int engine = slip->engineValue != nullptr ? slip->engineValue(omgValue)
                           : (key == 2 || key == 3) ? SwapBlueYellow(omgValue) : omgValue;
        if (engine != omgValue) {
          ++slips;
          ++slipCounts[std::string(slip->category) + " " + slip->field];
        }
        omgValue = engine;
      }
      EXPECT_EQ(omgValue, value) << name << " of " << std::hex << type << ": " << line;
      if (omgValue == value) ++agreeing;
    }
  }
  EXPECT_EQ(values, 0x8000 - kFirstGeneralizedLineDef);
  EXPECT_EQ(agreeing, fieldsCompared);
  std::ostringstream figures;
  figures << values << " values, " << fieldsCompared << " fields compared, " << slips
          << " fields where omg's reading differs from the engines':";
  for (const auto& [what, count] : slipCounts) figures << " " << what << " " << count << ";";
  RecordProperty("omg_comparison", figures.str());
  printf("%s\n", figures.str().c_str());
}

}  // namespace
