// Typed reads and writes of the settings store.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/settings/TMyRegistry.h"
#include "tests/app/settings/SettingsTestFolder.h"
#include "tests/common/TestSupport.h"

using testsupport::ScopedSettingsFolder;

namespace {

// Writes one line into the settings file as another program (or an older version)
// might have left it.
void WriteRawValue(const QString& key, const QString& value) {
  // The slash in a key such as Config/Five separates group from name, so the entry lands where
  // OpenSettingsKey(u"Config") looks. The value goes in without the typed writers, so its type
  // prefix is exactly what the caller passes.
  QSettings raw(SettingsFilePath(), QSettings::IniFormat);
  raw.setValue(key, value);
  raw.sync();
}

}  // namespace

TEST(TMyRegistry, TypedReadsYieldTheStoredValueOrTheDefault) {
  // Declared before any store, so it is destroyed after them; its destructor then sets the
  // settings folder back to the default.
  ScopedSettingsFolder folder;
  {
    // The inner scope ends the writing store before raw lines are added to the same file, and the
    // reads below go through a newly opened store.
    auto store = OpenSettingsKey(u"Config");
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->TryWriteInteger(u"Number", -42));
    EXPECT_TRUE(store->TryWriteBool(u"Flag", true));
    EXPECT_TRUE(store->TryWriteBool(u"Off", false));
    // The text mixes a non-ASCII letter with characters that an INI file treats specially: comma,
    // quotes, semicolon, equals sign and backslash.
    EXPECT_TRUE(store->TryWriteString(u"Text", u"K\u00f6ln, \"quoted\"; a=b\\c"));
    EXPECT_TRUE(store->TryWriteString(u"Empty", u""));
    EXPECT_TRUE(store->TryWriteFloat(u"Share", 0.1));
  }
  WriteRawValue("Config/Five", "dword:5");
  WriteRawValue("Config/Untyped", "12");
  // The trailing letters spoil the whole number: the read gives the default, neither 12 nor the
  // hexadecimal value of 12abc.
  WriteRawValue("Config/BadNumber", "dword:12abc");
  // This is 2^32, one more than 32 bits can hold. It must give the default, not wrap round to 0.
  WriteRawValue("Config/Huge", "dword:4294967296");
  // Four hex digits make two bytes, but a double needs eight. NotHex below has the full sixteen
  // digits and fails on its letters instead.
  WriteRawValue("Config/ShortFloat", "binary:0000");
  WriteRawValue("Config/NotHex", "binary:zz00000000000000");

  auto store = OpenSettingsKey(u"Config");
  ASSERT_NE(store, nullptr);
  // No entry stores 77, so reading 77 can only mean the default was used. A bool reads back as the
  // integer 1, while a string or float entry is not converted.
  struct IntCase {
    const char16_t* name;
    int expected;
  } ints[] = {
      {u"Number", -42}, {u"Flag", 1},       {u"Missing", 77},    {u"Text", 77},      {u"Share", 77},
      {u"Untyped", 77}, {u"BadNumber", 77}, {u"Huge", 77},       {u"Five", 5},
  };
  for (const IntCase& c : ints) EXPECT_EQ(store->ReadIntegerDef(c.name, 77), c.expected) << testsupport::U8(c.name);

  // Where an entry is readable as a bool, the default is the opposite of the expected result, so
  // falling back to it would fail the case. Text is tried with both defaults, as it must return
  // whichever was given.
  struct BoolCase {
    const char16_t* name;
    bool def;
    bool expected;
  } bools[] = {
      {u"Flag", false, true}, {u"Off", true, false},    {u"Five", false, true},  // any non-zero is true
      {u"Number", false, true}, {u"Missing", true, true}, {u"Text", true, true},  {u"Text", false, false},
  };
  for (const BoolCase& c : bools) EXPECT_EQ(store->ReadBoolDef(c.name, c.def), c.expected) << testsupport::U8(c.name);

  // Empty must yield an empty string and not the default: a stored empty text differs from a
  // missing one.
  struct StringCase {
    const char16_t* name;
    std::u16string expected;
  } strings[] = {
      {u"Text", u"K\u00f6ln, \"quoted\"; a=b\\c"}, {u"Empty", u""}, {u"Number", u"default"},
      {u"Missing", u"default"}, {u"Untyped", u"default"}, {u"Share", u"default"},
  };
  for (const StringCase& c : strings) EXPECT_EQ(store->ReadStringDef(c.name, u"default"), c.expected) << testsupport::U8(c.name);

  EXPECT_EQ(store->ReadFloatDef(u"Share", 9.0), 0.1);
  // An integer entry is not widened to a double: Number gives 9.0, not -42.0.
  for (const char16_t* name : {u"Number", u"Text", u"Missing", u"ShortFloat", u"NotHex"})
    EXPECT_EQ(store->ReadFloatDef(name, 9.0), 9.0) << testsupport::U8(name);
}

TEST(TMyRegistry, DoublesRoundTripBitForBit) {
  ScopedSettingsFolder folder;
  // Edge cases for a text or rounding conversion: fractions without an exact binary form, the sign
  // of zero, the smallest and largest magnitudes, and infinity.
  const double values[] = {0.1,
                           1.0 / 3.0,
                           -0.0,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           -1e-300,
                           std::numeric_limits<double>::infinity()};
  {
    auto store = OpenSettingsKey(u"Main\\Status");
    for (size_t i = 0; i < std::size(values); ++i)
      ASSERT_TRUE(store->TryWriteFloat(u"V" + testsupport::U16(std::to_string(i)), values[i]));
  }
  auto store = OpenSettingsKey(u"Main\\Status");
  for (size_t i = 0; i < std::size(values); ++i) {
    // ReadFloat returns an optional, so a failed read shows as empty and can't be mistaken for a
    // stored value.
    const std::optional<double> read = store->ReadFloat(u"V" + testsupport::U16(std::to_string(i)));
    ASSERT_TRUE(read.has_value()) << i;
    // Comparing the bits catches a lost sign: -0.0 == 0.0 holds for doubles, though their bits
    // differ.
    EXPECT_EQ(std::bit_cast<uint64_t>(*read), std::bit_cast<uint64_t>(values[i])) << i;
  }
}

TEST(TMyRegistry, GroupNamesWithAndWithoutBackslashesOpenTheSameGroup) {
  ScopedSettingsFolder folder;
  // The same name gets a different number in each group, so the number read below tells which
  // group was opened.
  OpenSettingsKey(u"Main")->TryWriteInteger(u"Value", 1);
  OpenSettingsKey(u"Main\\Status")->TryWriteInteger(u"Value", 2);
  OpenSettingsKey(u"")->TryWriteInteger(u"Value", 3);

  struct Case {
    std::u16string group;
    int expected;
  } cases[] = {
      {u"Main", 1},          {u"\\Main", 1},         {u"Main\\", 1}, {u"\\Main\\", 1},
      {u"Main\\Status", 2}, {u"\\Main\\Status\\", 2}, {u"", 3},       {u"\\", 3},
  };
  for (const Case& c : cases) {
    auto store = OpenSettingsKey(c.group);
    ASSERT_NE(store, nullptr) << testsupport::U8(c.group);
    EXPECT_EQ(store->ReadIntegerDef(u"Value", 0), c.expected) << testsupport::U8(c.group);
  }
  EXPECT_EQ(OpenSettingsKey()->ReadIntegerDef(u"Value", 0), 3) << "no group is the root";
  EXPECT_EQ(OpenSettingsKey(u"Main\\Status")->Group(), QStringLiteral("Main/Status"));
}

TEST(TMyRegistry, SettingsLiveInTheChosenFolder) {
  ScopedSettingsFolder folder;
  OpenSettingsKey(u"Main")->TryWriteString(u"LastDir", u"/music/");
  const std::string text = testsupport::ReadText(folder.folder() / "Korvalin.conf");
  // Searching for the entry alone leaves the rest of the file free. The sz: prefix marks the value
  // as a string.
  EXPECT_NE(text.find("LastDir=sz:/music/"), std::string::npos) << text;
}

TEST(TMyRegistry, DefaultFolderIsKorvalinInTheUsersConfigFolder) {
  // An empty folder selects the default location. The test only asks for the path and opens no
  // store, so nothing is written there.
  SetSettingsFolder({});
  const QString path = SettingsFilePath();
  EXPECT_TRUE(path.endsWith(QStringLiteral("/Korvalin/Korvalin.conf"))) << path.toStdString();
}

TEST(TMyRegistry, WriteIntoAnUnwritableStoreReportsFailure) {
  testsupport::TempDir temp;
  // The settings folder's place is taken by a file: nothing can be written there.
  testsupport::WriteText(temp / "blocked", "x");
  SetSettingsFolder(temp.u16("blocked"));
  auto store = OpenSettingsKey(u"Main");
  // Two outcomes pass: no store at all, or a store whose writes report failure and whose read
  // still gives the default 5, not the refused 1.
  if (store) {
    EXPECT_FALSE(store->TryWriteInteger(u"Value", 1));
    EXPECT_FALSE(store->TryWriteString(u"Text", u"x"));
    EXPECT_EQ(store->ReadIntegerDef(u"Value", 5), 5);
  }
  // The folder was set by hand, without ScopedSettingsFolder, so it must be put back here or later
  // tests would inherit the blocked path.
  SetSettingsFolder({});
}
