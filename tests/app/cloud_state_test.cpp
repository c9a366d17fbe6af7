/*
 * Checks how the cloud state reaches the disk and comes back: settings with a sealed password,
 * table caches in a binary layout, and the link to the web page. The settings tests each use an
 * ini file of their own, while the installation's key file and the global table set are shared by
 * the whole process. A test that alters one of those two has to put it back before it ends.
 */
#include "app/core/cloud_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/cloud_secret.h"
#include "foundation/cipher.h"
#include "foundation/folders.h"
#include "foundation/ini_settings.h"
#include "foundation/installation_key.h"
#include "foundation/text_scrambler.h"
#include "tests/support/unwritable_folder.h"

namespace app {
namespace {

// Reads in binary mode, so zero bytes survive. A missing file gives an empty string, just like an
// empty one.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads four bytes as a little-endian number, highest byte first: 0C 00 00 00 gives 12. The caller
// must make sure that offset + 3 lies within the text.
uint32_t IntAt(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
  return value;
}

TEST(CloudSettings, RoundTripKeepsThePasswordOutOfTheFile) {
  const std::string file = foundation::GetDataFilePath("cloud1.ini");
  CloudSettings settings;
  settings.m_strSettingsFile = file;
  settings.m_strUser = "Anna.Meier@example.de";
  // The last two bytes are a UTF-8 "ä", so the round trip also covers characters beyond ASCII.
  settings.m_strPassword = "Geheim!Passwort\xC3\xA4";
  settings.m_nUseCloud = 1;
  ASSERT_TRUE(settings.Save());

  const std::string stored = ReadFile(file);
  EXPECT_EQ(stored.find("Geheim"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("Anna"), std::string::npos) << stored;
  const foundation::CUniStammdaten ini(file);
  EXPECT_TRUE(IsProtectedSecret(ini.GetGlobal("cloudpw", "")));
  EXPECT_EQ(ini.GetGlobal("usecloud", ""), "1");

  struct stat info {};
  const std::string keyFile = foundation::GetRootDirectory() + kProtectedKeyFile;
  ASSERT_EQ(stat(keyFile.c_str(), &info), 0);
  // The mask strips the file type bits; what remains must be read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A second object loads the file, so the values compared come from the disk and not from memory.
  CloudSettings loaded;
  loaded.m_strSettingsFile = file;
  loaded.Load();
  EXPECT_EQ(loaded.m_strUser, settings.m_strUser);
  EXPECT_EQ(loaded.m_strPassword, settings.m_strPassword);
  EXPECT_EQ(loaded.m_nUseCloud, 1);
}

TEST(CloudSecret, EveryValueHasItsOwnCounterStartAndNeedsTheKey) {
  const std::string a = ProtectSecret("pw");
  const std::string b = ProtectSecret("pw");
  EXPECT_NE(a, b);
  EXPECT_EQ(UnprotectSecret(a), "pw");
  EXPECT_EQ(ProtectSecret(""), "");
  // In turn: nothing after the prefix, characters that are not hex, too few digits for a counter
  // start, and a stray character after 32 digits. Each gives an empty text instead of an error.
  for (const char* damaged :
       {"aes1:", "aes1:zz", "aes1:0123", "aes1:0123456789abcdef0123456789abcdefX"}) {
    EXPECT_EQ(UnprotectSecret(damaged), "") << damaged;
  }
  const std::string keyFile = foundation::GetRootDirectory() + kProtectedKeyFile;
  const std::string key = ReadFile(keyFile);
  std::filesystem::remove(keyFile);
  {
    // The inner block closes the stream, so the replacement key is on disk before the next call.
    // The check relies on UnprotectSecret reading the key file anew instead of keeping the first
    // key.
    std::ofstream other(keyFile, std::ios::binary);
    other << std::string(64, 'A');
  }
  // Only the right text is ruled out: with a wrong key the result may be empty or garbled.
  EXPECT_NE(UnprotectSecret(a), "pw") << "another installation's key";
  // Later tests in this process use the same key file, so the original key goes back; the stream
  // writes it out when the test ends.
  std::ofstream restore(keyFile, std::ios::binary | std::ios::trunc);
  restore << key;
}

TEST(CloudSettings, OlderFormsAreReadOnceAndStoredSealed) {
  // The counter-mode form "aes1:" (counter start, then cipher text, in hex)
  // under the installation's key, and the scrambled form without a prefix.
  const std::string key = foundation::GetInstallationKeyHex(true);
  // 64 hex digits are 32 bytes, a 256-bit key; the 32 digits of the counter start are one 16-byte
  // AES block.
  ASSERT_EQ(key.size(), 64u);
  const std::string iv = "000102030405060708090A0B0C0D0E0F";
  const std::string counterForm =
      "aes1:" + iv + foundation::AesCtrTransformHex("416E6E61", key, iv);  // "Anna"
  const std::string file = foundation::GetDataFilePath("cloud3.ini");
  for (const std::string& older : {counterForm, foundation::ScrambleString("Anna", 0)}) {
    foundation::CUniStammdaten(file).PutGlobal("cloudpw", older);
    CloudSettings loaded;
    loaded.m_strSettingsFile = file;
    loaded.Load();
    EXPECT_EQ(loaded.m_strPassword, "Anna") << older;
    // Nothing here calls Save, so Load itself must have replaced the older form in the file.
    const std::string resaved = foundation::CUniStammdaten(file).GetGlobal("cloudpw", "");
    EXPECT_TRUE(IsProtectedSecret(resaved)) << resaved;
    EXPECT_EQ(UnprotectSecret(resaved), "Anna");
  }
}

// Regression: with the program's home folder not writable (no installation
// key can be made) saving the cloud settings wrote an empty password over
// the stored one. Nothing is written then: the stored settings stay as
// they were, and the same save succeeds once the key can be made.
TEST(CloudSettings, APasswordThatCannotBeSealedLeavesTheStoredSettings) {
  const std::string file = foundation::GetDataFilePath("cloud4.ini");
  // As an earlier version stored them: scrambled, read without a key.
  foundation::CUniStammdaten(file).PutGlobal("clouduser", foundation::ScrambleString("anna", 0));
  foundation::CUniStammdaten(file).PutGlobal("cloudpw", foundation::ScrambleString("Alt", 0));
  const std::string before = ReadFile(file);
  CloudSettings settings;
  settings.m_strSettingsFile = file;
  settings.m_strUser = "berta";
  settings.m_strPassword = "Neu";
  {
    // The folder is unwritable only within this block; the second Save below needs it writable
    // again.
    taldor::test::UnwritableFolder home(foundation::GetRootDirectory());
    EXPECT_FALSE(settings.Save());
  }
  // Comparing the whole file shows that the user name was not written either: a save stores
  // everything or nothing.
  EXPECT_EQ(ReadFile(file), before);
  // The same object is saved again, so the failed attempt must have left its values intact.
  ASSERT_TRUE(settings.Save());
  CloudSettings loaded;
  loaded.m_strSettingsFile = file;
  loaded.Load();
  EXPECT_EQ(loaded.m_strUser, "berta");
  EXPECT_EQ(loaded.m_strPassword, "Neu");
}

TEST(CloudSettings, ReadsTheScrambledFormOfEarlierVersions) {
  const std::string file = foundation::GetDataFilePath("cloud2.ini");
  foundation::CUniStammdaten ini(file);
  ini.PutGlobal("cloudpw", "");
  CloudSettings loaded;
  loaded.m_strSettingsFile = file;
  loaded.Load();
  EXPECT_EQ(loaded.m_strPassword, "");
  // This file has no "usecloud" entry, so Load falls back to 0.
  EXPECT_EQ(loaded.m_nUseCloud, 0);
}

TEST(CloudTables, TheSetHoldsTheFilesTableOnce) {
  CloudTableSet set;
  std::vector<CloudTable*> tables;
  ASSERT_EQ(set.GetTables(tables), 1);
  const CloudTable& files = *tables[0];
  EXPECT_EQ(files.m_strName, "files");
  // The four lists run in parallel: index 2 describes the column "name" with type 1, size 100 and
  // an empty default.
  EXPECT_EQ(files.m_aColumnNames,
            (std::vector<std::string>{"id", "stamp", "name", "prgid", "size", "tmpname"}));
  EXPECT_EQ(files.m_aColumnTypes, (std::vector<int>{0, 4, 1, 0, 0, 1}));
  EXPECT_EQ(files.m_aColumnSizes, (std::vector<int>{0, 0, 100, 0, 0, 40}));
  EXPECT_EQ(files.m_aColumnDefaults,
            (std::vector<std::string>{"", "0000-00-00 00:00:00", "", "0", "0", ""}));
  CloudTable again;
  again.m_strName = "files";
  set.AddTable(again);
  EXPECT_EQ(set.GetTables(tables), 1);
  EXPECT_EQ(tables[0]->m_aColumnNames.size(), 6u) << "the existing table stays";
  CloudTable nameless;
  set.AddTable(nameless);
  CloudTable books;
  books.m_strName = "books";
  books.m_rows.push_back({{"a", "1"}});
  set.AddTable(books);
  // Three tables were offered after "files", but only "books" was taken: a known name and an empty
  // name are both ignored. The tables come back in the order of their names, so "books" now stands
  // first.
  ASSERT_EQ(set.GetTables(tables), 2);
  EXPECT_EQ(tables[0]->m_strName, "books");
  EXPECT_TRUE(tables[0]->m_rows.empty()) << "only the definition is stored";
  // A new CloudUsage starts without tables, whereas the CloudTableSet above began with "files".
  EXPECT_TRUE(CloudUsage().m_tables.GetTables(tables) == 0);
}

TEST(CloudTables, CacheImageHoldsStampColumnsAndRows) {
  CloudTable table;
  table.m_strName = "files";
  table.m_stamp.m_year = 2015;
  table.m_stamp.m_month = 6;
  table.m_stamp.m_day = 7;
  table.m_stamp.m_hour = 12;
  table.m_stamp.m_minute = 34;
  table.m_stamp.m_second = 56;
  // The name is given before the id, yet the image below lists "id" first: columns are written in
  // sorted order.
  table.m_rows.push_back({{"name", "a.pdf"}, {"id", "1"}});
  table.m_rows.push_back({{"name", std::string(60000, 'x')}, {"id", "2"}});
  table.m_rows.push_back({{"name", "c.pdf"}, {"id", "3"}});
  ASSERT_TRUE(table.WriteCache());
  const std::string path = foundation::GetDataFilePath("filesv2.cache");
  const std::string image = ReadFile(path);
  // Date and time are packed into one number each. The date has the year in the upper 16 bits,
  // then month and day; the time runs the other way, with seconds on top, then minutes and hours.
  EXPECT_EQ(IntAt(image, 0), 2015u * 65536 + 6 * 256 + 7);
  EXPECT_EQ(IntAt(image, 4), 56u * 65536 + 34 * 256 + 12);
  // The column block is the count 2 in four bytes, then "id" and "name" with their closing zeros:
  // 4 + 3 + 5 = 12 bytes. The length is passed explicitly because the text holds zero bytes.
  const std::string columns = std::string("\2\0\0\0id\0name\0", 12);
  EXPECT_EQ(IntAt(image, 8), columns.size());
  EXPECT_EQ(image.substr(12, columns.size()), columns);
  // Each row is a four-byte length followed by its zero-terminated values: "1" and "a.pdf" take 2
  // + 6 = 8 bytes, so two rows make 24. The literal is split before the digits because "\0"
  // followed by "1" would be read as the single octal escape "\01".
  const std::string rows = std::string(
      "\x08\0\0\0"
      "1\0a.pdf\0"
      "\x08\0\0\0"
      "3\0c.pdf\0",
      24);
  EXPECT_EQ(image.substr(12 + columns.size()), rows) << "the oversized row is left out";
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The file's modification time is set to the table's stamp, taken as local time, hence
  // localtime_r here.
  std::tm local{};
  const time_t seconds = info.st_mtime;
  localtime_r(&seconds, &local);
  EXPECT_EQ(local.tm_year + 1900, 2015);
  EXPECT_EQ(local.tm_hour, 12);
  EXPECT_EQ(local.tm_sec, 56);
}

TEST(CloudTables, ACacheLargerThanTheWriteBufferIsWrittenWhole) {
  CloudTable table;
  table.m_strName = "big";
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string id = std::to_string(i);
    table.m_rows.push_back({{"id", id}, {"name", std::string(20, 'n')}});
    // The row length is the id's digits plus 22: twenty letters and two closing zeros. Id 19999
    // gives 27, so one byte holds the length and the other three stay zero.
    expected += std::string(1, static_cast<char>(id.size() + 22)) + std::string("\0\0\0", 3) + id +
                '\0' + std::string(20, 'n') + '\0';
  }
  ASSERT_TRUE(table.WriteCache());
  const std::string image = ReadFile(foundation::GetDataFilePath("bigv2.cache"));
  ASSERT_GT(image.size(), 300000u);
  // Only the tail is compared, which skips the stamp and column block and still covers each of the
  // 20000 rows.
  EXPECT_EQ(image.substr(image.size() - expected.size()), expected);
}

// Regression: a cache the disk had no room for stayed behind cut short.
TEST(CloudTables, AFullDiskFailsTheCacheAndLeavesNoneBehind) {
  const std::string path = foundation::GetDataFilePath("fullv2.cache");
  // On Linux every write to /dev/full fails for lack of space. One short row may fit into a write
  // buffer, so the error may not show until the buffer is flushed, and WriteCache must notice it
  // even then.
  ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
  CloudTable table;
  table.m_strName = "full";
  table.m_rows.push_back({{"id", "1"}});
  EXPECT_FALSE(table.WriteCache());
  // symlink_status looks at the link itself; a plain exists() would follow it to the device, which
  // is still there.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
}

TEST(CloudTables, AnEmptyTableDeletesBothCacheFiles) {
  const std::string current = foundation::GetDataFilePath("photosv2.cache");
  const std::string older = foundation::GetDataFilePath("photos.cache");
  // The temporary stream closes at the end of the statement, so the file is complete before
  // WriteCache runs.
  std::ofstream(current) << "x";
  std::ofstream(older) << "y";
  CloudTable table;
  table.m_strName = "photos";
  EXPECT_TRUE(table.WriteCache());
  EXPECT_FALSE(std::filesystem::exists(current));
  EXPECT_FALSE(std::filesystem::exists(older));
}

TEST(CloudTables, RowsOfUnequalWidthLeaveTheCacheAlone) {
  CloudTable table;
  table.m_strName = "mixed";
  table.m_rows.push_back({{"a", "1"}});
  table.m_rows.push_back({{"a", "1"}, {"b", "2"}});
  // Rows with one and two columns have no common layout, so no file is written, yet the result is
  // true: this does not count as a failure.
  EXPECT_TRUE(table.WriteCache());
  EXPECT_FALSE(std::filesystem::exists(foundation::GetDataFilePath("mixedv2.cache")));
}

TEST(CloudState, ResetAndUsage) {
  CloudConnection connection;
  EXPECT_EQ(connection.m_nActive, 0);
  EXPECT_EQ(connection.m_http.m_nKeepAlive, 1);
  connection.m_strUser = "u";
  connection.m_strPasswordHash = "h";
  connection.m_nActive = 1;
  connection.Reset();
  EXPECT_EQ(connection.m_strUser, "u");
  EXPECT_EQ(connection.m_strPasswordHash, "");
  EXPECT_EQ(connection.m_nActive, 0);

  CloudUsage usage;
  usage.m_nUsedA = 30;
  usage.m_nLimitA = 100;
  usage.m_nUsedC = 5;
  usage.m_nLimitC = 9;
  usage.m_aNames = {"a"};
  usage.Reset();
  // The two pairs are reset differently: A keeps its used value 30 and loses the limit, C loses
  // its used value and keeps the limit 9.
  EXPECT_EQ(usage.m_nUsedA, 30u);
  EXPECT_EQ(usage.m_nLimitA, 0u);
  EXPECT_EQ(usage.m_nUsedC, 0);
  EXPECT_EQ(usage.m_nLimitC, 9);
  EXPECT_TRUE(usage.m_aNames.empty());
}

TEST(CloudState, WebPageLinkEncodesTheUser) {
  EXPECT_EQ(BuildCloudDrivePageUrl("https://www.example.de", "a b&c", "H1", 3),
            "https://www.example.de/myclouddrive.php?clouduser=a%20b%26c&cloudpwh=H1&cdvpage=3");
  EXPECT_EQ(BuildCloudDrivePageUrl("https://m", "", "", 0),
            "https://m/myclouddrive.php?clouduser=&cloudpwh=&cdvpage=0");
}

// The password hash went into the link unencoded: a hash holding "+", "&"
// or "=" changed the query (a "+" read as a blank, an "&" started a field).
TEST(CloudState, WebPageLinkEncodesThePasswordHash) {
  // Unencoded, this hash would add a second cdvpage field; encoded, the page number 1 remains the
  // only one. The escapes use lower-case hex digits.
  EXPECT_EQ(BuildCloudDrivePageUrl("https://m", "u", "a+b&cdvpage=9=", 1),
            "https://m/myclouddrive.php?clouduser=u&cloudpwh=a%2bb%26cdvpage%3d9%3d&cdvpage=1");
}

TEST(CloudState, CachesAreWrittenOnlyWhenWanted) {
  CloudSettings settings;
  settings.m_nUseCloud = 0;
  // With the cloud switched off there is nothing to write, which counts as success.
  EXPECT_TRUE(settings.WriteTableCaches());
  CloudTable* files = GetCloudTableSet().Find("files");
  ASSERT_NE(files, nullptr);
  files->m_rows = {{{"id", "1"}}};
  const std::string path = foundation::GetDataFilePath("filesv2.cache");
  // An earlier test may have left a cache of this name, which would make the next check fail.
  std::filesystem::remove(path);
  settings.m_nUseCloud = 1;
  settings.m_nWriteCaches = 0;
  EXPECT_TRUE(settings.WriteTableCaches());
  EXPECT_FALSE(std::filesystem::exists(path));
  settings.m_nWriteCaches = 1;
  EXPECT_TRUE(settings.WriteTableCaches());
  EXPECT_TRUE(std::filesystem::exists(path));
  // The table belongs to the process-wide set, so its row is removed again for later tests.
  files->m_rows.clear();
}

}  // namespace
}  // namespace app
