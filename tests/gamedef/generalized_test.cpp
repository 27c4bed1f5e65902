// Boom's generalized types: values worked out by hand from the bit layout of the Boom family
// decode into the fields they were made of, every value of the range decodes and encodes
// back, and the short codes fit the information panel.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gamedef/generalized.h"

namespace {

// The fields of a type by name, only those that apply.
std::map<std::string, int> FieldsOf(int16_t type) {
  const GeneralizedValue value = DecodeGeneralizedLineDef(type);
  std::map<std::string, int> fields;
  if (value.category == nullptr) return fields;
  fields["category"] = static_cast<int>(value.category - GeneralizedLineDefCategories().data());
  for (size_t i = 0; i < value.category->fields.size(); ++i) {
    if (GeneralizedFieldApplies(value, i)) fields[value.category->fields[i].name] = value.fields[i];
  }
  return fields;
}

enum Category { kCrusher, kStairs, kLift, kLocked, kDoor, kCeiling, kFloor };

TEST(GeneralizedLineDef, ValuesMadeByHandDecodeIntoTheirFields) {
  struct Case {
    int16_t type;
    std::map<std::string, int> fields;
    const char* code;
  };
  const Case cases[] = {
      // W1, fast (2 << 3), open-wait-close, delay 4 s (1 << 8).
      {0x3D10, {{"category", kDoor}, {"Trigger", 0}, {"Speed", 2}, {"Kind", 0}, {"Delay", 1}, {"Monsters", 0}},
       "W1 OWC fast 4s"},
      // DOOM's type 1 as a generalized door: DR, normal, monsters too, 4 s.
      {0x3D8F, {{"category", kDoor}, {"Trigger", 7}, {"Speed", 1}, {"Kind", 0}, {"Delay", 1}, {"Monsters", 1}},
       "DRm OWC norm 4s"},
      // Close and stay: the delay is left out of the code.
      {0x3C62, {{"category", kDoor}, {"Trigger", 2}, {"Speed", 0}, {"Kind", 3}, {"Delay", 0}, {"Monsters", 0}},
       "S1 CSC slow"},
      // W1, normal, up, to the lowest neighbour ceiling (3 << 7), crushing.
      {0x71C8,
       {{"category", kFloor}, {"Trigger", 0}, {"Speed", 1}, {"Direction", 1}, {"Target", 3}, {"Crush", 1},
        {"Change", 0}, {"Monsters", 0}},
       "W1 FlUp LEC norm Cr"},
      // S1, slow, down, to its own floor (4 << 7), copy texture (2 << 10) from the numeric model.
      {0x4A22,
       {{"category", kCeiling}, {"Trigger", 2}, {"Speed", 0}, {"Direction", 0}, {"Target", 4}, {"Crush", 0},
        {"Change", 2}, {"Model", 1}},
       "S1 ClDn Flr slow Tx"},
      // SR, fast, open and stay, blue card (2 << 6), skull counts as card (1 << 9).
      {0x3AB3, {{"category", kLocked}, {"Trigger", 3}, {"Speed", 2}, {"Kind", 1}, {"Key", 2}, {"Keys", 1}},
       "SR KeyBlue OSO fast"},
      // WR, fast, monsters, 3 s (1 << 6), to the lowest neighbour floor.
      {0x3471, {{"category", kLift}, {"Trigger", 1}, {"Speed", 2}, {"Monsters", 1}, {"Delay", 1}, {"Target", 0}},
       "WRm Lft LEF 3s fast"},
      // S1, slow, 8 per step (1 << 6), up (1 << 8), ignoring the texture (1 << 9).
      {0x3342,
       {{"category", kStairs}, {"Trigger", 2}, {"Speed", 0}, {"Step", 1}, {"Direction", 1},
        {"Ignore texture", 1}, {"Monsters", 0}},
       "S1 StUp 8 slow Ign"},
      // WR, turbo (3 << 3), silent (1 << 6).
      {0x2FD9, {{"category", kCrusher}, {"Trigger", 1}, {"Speed", 3}, {"Silent", 1}, {"Monsters", 0}},
       "WR Crush turb Sil"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FieldsOf(c.type), c.fields) << std::hex << c.type;
    EXPECT_EQ(GeneralizedLineDefCode(c.type), c.code) << std::hex << c.type;
  }
}

TEST(GeneralizedLineDef, EveryValueOfTheRangeDecodesAndEncodesBack) {
  int previousCategory = -1;
  for (int type = kFirstGeneralizedLineDef; type <= 0x7FFF; ++type) {
    const GeneralizedValue value = DecodeGeneralizedLineDef(static_cast<int16_t>(type));
    ASSERT_NE(value.category, nullptr) << std::hex << type;
    const int category = static_cast<int>(value.category - GeneralizedLineDefCategories().data());
    ASSERT_GE(category, previousCategory) << "categories follow each other upwards";
    previousCategory = category;
    ASSERT_EQ(EncodeGeneralizedLineDef(value), type) << std::hex << type;
    const std::string code = GeneralizedLineDefCode(static_cast<int16_t>(type));
    ASSERT_FALSE(code.empty());
    ASSERT_LE(code.size(), kGeneralizedCodeWidth) << code;
    ASSERT_FALSE(GeneralizedLineDefText(static_cast<int16_t>(type)).empty());
  }
  EXPECT_EQ(previousCategory, kFloor);
}

TEST(GeneralizedLineDef, NumbersOutsideTheRangeAreNotGeneralized) {
  for (int16_t type : {0, 1, 141, 272, 1024, 0x2F7F, -1, -32768}) {
    EXPECT_EQ(GeneralizedCategoryOf(type), nullptr) << type;
    EXPECT_EQ(GeneralizedLineDefCode(type), "") << type;
  }
  const struct {
    int16_t type;
    Category category;
  } edges[] = {{0x2F80, kCrusher}, {0x2FFF, kCrusher}, {0x3000, kStairs}, {0x33FF, kStairs},
               {0x3400, kLift},    {0x37FF, kLift},    {0x3800, kLocked}, {0x3BFF, kLocked},
               {0x3C00, kDoor},    {0x3FFF, kDoor},    {0x4000, kCeiling}, {0x5FFF, kCeiling},
               {0x6000, kFloor},   {0x7FFF, kFloor}};
  for (const auto& edge : edges) {
    EXPECT_EQ(GeneralizedCategoryOf(edge.type), &GeneralizedLineDefCategories()[edge.category]) << edge.type;
  }
}

TEST(GeneralizedLineDef, TheWordsNameEveryFieldThatApplies) {
  EXPECT_EQ(GeneralizedLineDefText(0x3D10),
            "W1 Door: Kind open, wait, close, Speed fast, Delay 4 s, Monsters no");
  // Without a change, bit 5 lets monsters trigger; with one it picks the model.
  EXPECT_EQ(GeneralizedLineDefText(0x6020),
            "W1 Floor: Direction down, Target highest neighbour floor, Speed slow, Crush no, "
            "Change none, Monsters yes");
  EXPECT_EQ(GeneralizedLineDefText(0x6C20),
            "W1 Floor: Direction down, Target highest neighbour floor, Speed slow, Crush no, "
            "Change copy texture and type, Model the numeric model");
}

std::string EffectName(int16_t effect) { return effect == 9 ? "Secret" : "E" + std::to_string(effect); }

TEST(GeneralizedSector, BitsAboveTheEffectReadAsTheirFamilyGives) {
  EXPECT_EQ(KnownSectorBits(SectorBits::Boom), 0x03FF);
  EXPECT_EQ(KnownSectorBits(SectorBits::Mbf21), 0x33FF);
  const struct {
    int16_t type;
    SectorBits bits;
    const char* suffix;
  } cases[] = {
      {0x0021 /* 1 + 5 damage */, SectorBits::Boom, "D5"},
      {0x00E0 /* 20 damage, secret */, SectorBits::Boom, "D20 Secret"},
      {0x0300, SectorBits::Boom, "Fric Push"},
      {0x1000, SectorBits::Boom, "+0x1000"},  // MBF21's bit, unknown to Boom
      {0x1020, SectorBits::Mbf21, "KillAll"},
      {0x3040, SectorBits::Mbf21, "KillExit KillMon"},
      {static_cast<int16_t>(0x8400), SectorBits::Mbf21, "+0x8400"},
      {0x0011, SectorBits::Vanilla, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GeneralizedSectorSuffix(c.type, c.bits), c.suffix) << c.type;
}

TEST(GeneralizedSector, FieldsFollowTheInstantDeathBitAndKeepTheOtherBits) {
  std::vector<SectorBitField> boom = GeneralizedSectorFields(0, SectorBits::Boom, EffectName);
  ASSERT_EQ(boom.size(), 5u);
  EXPECT_EQ(boom[0].name, "Effect");
  EXPECT_EQ(boom[0].words[9], "Secret");
  EXPECT_EQ(boom[1].words[3], "20 per hit");
  std::vector<SectorBitField> death = GeneralizedSectorFields(0x1000, SectorBits::Mbf21, EffectName);
  ASSERT_EQ(death.size(), 7u);
  EXPECT_EQ(death[1].name, "Instant death");
  EXPECT_EQ(death[1].words[2], "kill all players, exit");
  EXPECT_TRUE(GeneralizedSectorFields(0, SectorBits::Vanilla, EffectName).empty());
  // Setting a field leaves every other bit, the unknown ones too, as it was.
  const int16_t type = static_cast<int16_t>(0xC401);
  EXPECT_EQ(SetSectorField(type, boom[1], 2), static_cast<int16_t>(0xC441));
  EXPECT_EQ(SetSectorField(type, boom[0], 17), static_cast<int16_t>(0xC411));
  EXPECT_EQ(SetSectorField(static_cast<int16_t>(0x0080), boom[2], 0), 0);
}

}  // namespace
