/*
 * Checks a registry kept in an INI file, with paths that name a root and the keys below it. Values
 * go in through WriteRegistryString, or straight into the file where that function refuses, and
 * come back through ReadRegistryString. The tests share one registry.ini, which one of them
 * overwrites and another appends to, so a test stores the values it expects to find.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/paths.h"

namespace platform {
namespace {

constexpr char kKey[] = "HKEY_CURRENT_USER/Software/Morvane/Taldor/Taldor";

TEST(Registry, LivesInRegistryIniBelowTheWritableRoot) {
  EXPECT_EQ(RegistryFilePath(), std::string(std::getenv("TALDOR_HOME")) + "/registry.ini");
  ASSERT_TRUE(WriteRegistryString(kKey, "Path", "/opt/taldor"));
  EXPECT_TRUE(FileExists(RegistryFilePath()));
}

TEST(Registry, WritesAndReadsBackWithoutCaseAndEmptyParts) {
  ASSERT_TRUE(WriteRegistryString(kKey, "Language", "com"));
  // Case, doubled or trailing slashes and backslashes make no difference. A missing value, a
  // parent key, a bare root and an empty path give an empty string.
  const struct {
    const char* path;
    const char* value;
    const char* expected;
  } cases[] = {
      {kKey, "Language", "com"},
      {"hkey_current_user/software/MORVANE/taldor/TALDOR", "language", "com"},
      {"HKEY_CURRENT_USER//Software/Morvane//Taldor/Taldor/", "Language", "com"},
      {"HKEY_CURRENT_USER\\Software\\Morvane\\Taldor\\Taldor", "Language", "com"},
      {kKey, "Other", ""},
      {"HKEY_CURRENT_USER/Software/Morvane/Taldor", "Language", ""},
      {"HKEY_CURRENT_USER", "Language", ""},
      {"", "Language", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadRegistryString(c.path, c.value), c.expected) << c.path;
}

TEST(Registry, LocalMachineIsReadButNeverWritten) {
  // Opening without append discards what the file held. The section is written directly because
  // WriteRegistryString refuses this root.
  std::ofstream(RegistryFilePath())
      << "[HKEY_LOCAL_MACHINE/Software/Morvane/Rendavo4/Rendavo4]\npath=/opt/rendavo\n";
  EXPECT_EQ(ReadRegistryString("HKEY_LOCAL_MACHINE/Software/Morvane/Rendavo4/Rendavo4", "path"),
            "/opt/rendavo");
  // Any root name other than the current user's means the local machine.
  EXPECT_EQ(ReadRegistryString("HKLM/Software/Morvane/Rendavo4/Rendavo4", "path"), "/opt/rendavo");
  EXPECT_FALSE(WriteRegistryString("HKEY_LOCAL_MACHINE/Software/Morvane/Rendavo4/Rendavo4", "path",
                                   "/tmp/evil"));
  EXPECT_FALSE(WriteRegistryString("HKEY_LOCAL_MACHINE/Software/New", "x", "1"));
  // Reads again to show that the refused write left the old value in place.
  EXPECT_EQ(ReadRegistryString("HKEY_LOCAL_MACHINE/Software/Morvane/Rendavo4/Rendavo4", "path"),
            "/opt/rendavo");
  EXPECT_EQ(ReadRegistryString("HKEY_LOCAL_MACHINE/Software/New", "x"), "");
}

TEST(Registry, WriteNeedsTwoPartsAndAnExistingFirstKey) {
  EXPECT_FALSE(WriteRegistryString("HKEY_CURRENT_USER", "x", "1"));
  EXPECT_FALSE(WriteRegistryString("HKEY_CURRENT_USER/NoSuchKey/Sub", "x", "1"));
  // Software is accepted without this test creating it, unlike NoSuchKey.
  EXPECT_TRUE(WriteRegistryString("HKEY_CURRENT_USER/Software", "x", "1"));
  EXPECT_EQ(ReadRegistryString("HKEY_CURRENT_USER/Software", "x"), "1");
  // The bare section line is enough to make Environment exist, so a key below it can be written.
  std::ofstream(RegistryFilePath(), std::ios::app) << "[HKEY_CURRENT_USER/Environment]\n";
  EXPECT_TRUE(WriteRegistryString("HKEY_CURRENT_USER/Environment/Sub", "x", "2"));
}

TEST(Registry, LongValuesAreCutAt4095BytesOnACharacterBoundary) {
  const std::string ascii(5000, 'a');
  ASSERT_TRUE(WriteRegistryString(kKey, "long", ascii));
  EXPECT_EQ(ReadRegistryString(kKey, "long"), std::string(4095, 'a'));
  std::string umlauts;
  for (int i = 0; i < 2500; ++i) umlauts += "ä";  // two bytes each
  ASSERT_TRUE(WriteRegistryString(kKey, "umlauts", umlauts));
  // 2500 letters take 5000 bytes. Byte 4095 is the first half of a letter, so the value ends after
  // 2047 whole ones, at 4094.
  EXPECT_EQ(ReadRegistryString(kKey, "umlauts").size(), 4094u);
}

TEST(Registry, DefaultValueHasAnEmptyName) {
  // An empty name is valid here, although WriteProfileValue refuses an empty key.
  ASSERT_TRUE(WriteRegistryString(kKey, "", "default"));
  EXPECT_EQ(ReadRegistryString(kKey, ""), "default");
}

}  // namespace
}  // namespace platform
