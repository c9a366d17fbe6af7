// The bank list and the bank hints of the FinTS account set-up.
#include "banking/fints_bank_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "banking/bank_account_ops.h"

namespace banking {
namespace {

// Each test calls this with TALDOR_HOME set, since std::string must not be built from a null
// getenv result. Binary mode keeps the "\r\n" line ends exactly as given, and an existing file of
// that name is overwritten.
std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/" + name;
  // The stream is a temporary that closes at the end of this statement, so the text is on file
  // before the caller gets the path.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(FinTsBankList, LookUpByBankCode) {
  // Row 1 carries 12345678 inside its URL and stands before the real row, so a search over the
  // whole line instead of the BLZ column would return "Andere".
  const std::string path =
      WriteFile("banks.csv",
                "Nr;BLZ;Institut;PIN/TAN-Zugang URL;VERSION\r\n"
                "1;99999999;Andere;https://x/12345678;FinTS V3.0\r\n"
                "2;12345678;Musterbank;https://fints.muster.example/;FinTS V3.0\r\n"
                "3;87654321;Altbank;https://alt.example/;2.2\r\n"
                "4;11111111;Leer;https://leer.example/;\r\n"
                "5;22222222;Zahl;https://zahl.example/;300\r\n");
  // Only "FinTS V3.0" yields 300; "2.2", an empty field and a bare "300" all give 220. "1234567"
  // is the beginning of a listed code and must still not match.
  const struct {
    const char* code;
    bool found;
    const char* institute;
    const char* server;
    int version;
  } cases[] = {
      {"12345678", true, "Musterbank", "https://fints.muster.example/", 300},
      {"87654321", true, "Altbank", "https://alt.example/", 220},
      {"11111111", true, "Leer", "https://leer.example/", 220},
      {"22222222", true, "Zahl", "https://zahl.example/", 220},
      {"1234567", false, "", "", 220},
      {"55555555", false, "", "", 220},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // A fresh entry for each case keeps an earlier hit from showing up in the cases that find
    // nothing.
    CBankListEntry entry;
    ASSERT_EQ(FindFinTsInstitute(path, c.code, entry), c.found);
    EXPECT_EQ(entry.instituteName, c.institute);
    EXPECT_EQ(entry.serverAddress, c.server);
    EXPECT_EQ(entry.hbciVersion, c.version);
  }
  CBankListEntry entry;
  // The code is in this file, but the header has neither an Institut nor a VERSION column, so the
  // lookup fails.
  EXPECT_FALSE(
      FindFinTsInstitute(WriteFile("bad.csv", "BLZ;URL\r\n12345678;x\r\n"), "12345678", entry));
  EXPECT_FALSE(FindFinTsInstitute("/nonexistent/banks.csv", "12345678", entry));
}

TEST(FinTsBankList, HelpTextByServerAddress) {
  // Both "muster" and "muster.example" occur in the first address, and the second one's text is
  // expected. "a" occurs in both addresses too, yet "a=b=c" must not supply the text.
  const std::string path = WriteFile("help.txt",
                                     "*=<h1>Hilfe</h1>Allgemein\r\n"
                                     "muster=<h1>Bank</h1>Erste\r\n"
                                     "muster.example=<h1>Bank</h1>Zweite\r\n"
                                     "a=b=c\r\n");
  // The bank's name replaces the heading "Bank"; with an empty name the heading stays.
  EXPECT_EQ(LoadFinTsHelpText(path, "https://fints.muster.example/", "Musterbank"),
            "<h1>Musterbank</h1>Zweite");
  EXPECT_EQ(LoadFinTsHelpText(path, "https://fints.muster.example/", ""), "<h1>Bank</h1>Zweite");
  // No bank's key fits, so the "*" text comes back, its heading "Hilfe" kept although a name is
  // given.
  EXPECT_EQ(LoadFinTsHelpText(path, "https://andere.de/", "Andere"), "<h1>Hilfe</h1>Allgemein");
  EXPECT_EQ(LoadFinTsHelpText("/nonexistent/help.txt", "x", "y"), "");
}

TEST(FinTsBankList, ShippedFilesHaveTheirFormat) {
  const std::string folder = std::string(TALDOR_BUILD_FOLDER) + "/";
  CBankListEntry entry;
  ASSERT_TRUE(FindFinTsInstitute(folder + kFinTsBankListFile, "50010517", entry));
  EXPECT_EQ(entry.hbciVersion, 300);
  EXPECT_FALSE(entry.serverAddress.empty());
  EXPECT_NE(LoadFinTsHelpText(folder + kFinTsHelpFile, "https://unknown.example/", ""), "");
}

TEST(PaypalSetup, FetchDateOnOk) {
  CBankingKonto account;
  account.m_fetchDate = foundation::CDate(1, 3, 2024);
  account.m_fetchTime.Set(14, 30);
  // The steps share one account: the same date keeps 14:30, a different date sets the hour to 0,
  // and an empty date becomes today.
  ApplyPaypalFetchDate(account, foundation::CDate(1, 3, 2024));
  EXPECT_EQ(account.m_fetchTime.GetHour(), 14);
  ApplyPaypalFetchDate(account, foundation::CDate(2, 3, 2024));
  EXPECT_EQ(account.m_fetchDate, foundation::CDate(2, 3, 2024));
  EXPECT_EQ(account.m_fetchTime.GetHour(), 0);
  ApplyPaypalFetchDate(account, foundation::CDate());
  foundation::CDate today;
  today.SetToday();
  EXPECT_EQ(account.m_fetchDate, today);
}

}  // namespace
}  // namespace banking
