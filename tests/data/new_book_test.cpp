// New books: the default charts of accounts, the initial settings and the
// copy of another book's accounts.
#include "data/new_book.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/default_charts.h"
#include "data/eu_country.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "foundation/regional_defaults.h"
#include "platform/file_io.h"
#include "tests/data/book_test_support.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/open_files.h"
#include "tests/support/without_proc.h"

namespace data::test {
namespace {

// The accounts of the open book in the order they were stored.
std::vector<CKonto> StoredAccounts() {
  std::vector<CKonto> accounts;
  CKonto account;
  while (account.ReadNext()) accounts.push_back(account);
  return accounts;
}

const CKonto* FindNumber(const std::vector<CKonto>& accounts, int32_t number) {
  for (const CKonto& a : accounts) {
    if (a.m_number == number) return &a;
  }
  return nullptr;
}

// Sets LC_ALL for the scope and restores it afterwards.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* locale) {
    const char* old = std::getenv("LC_ALL");
    had_ = old != nullptr;
    if (old) saved_ = old;
    ::setenv("LC_ALL", locale, 1);
  }
  ~ScopedLocale() {
    if (had_) {
      ::setenv("LC_ALL", saved_.c_str(), 1);
    } else {
      ::unsetenv("LC_ALL");
    }
    GetOptionCache().SetRegionalDefaults("EUR", ",");
  }

 private:
  bool had_ = false;
  std::string saved_;
};

class NewBookTest : public ::testing::Test {
 protected:
  void SetUp() override { ForgetOpenBook(); }
  FakeUserInterface ui_;
};

TEST_F(NewBookTest, ChartsHaveTheirSizeAndCashAccount) {
  const struct {
    int type;
    size_t count;
    int32_t cash;
    int32_t firstNumbers[3];
  } cases[] = {
      {0, 2, 1000, {1000, 1200, 0}},     {1, 32, 1000, {1000, 1200, 1360}},
      {2, 32, 1600, {1600, 1800, 1370}}, {3, 22, 1000, {1000, 1010, 1100}},
      {4, 21, 1000, {1000, 1020, 1050}}, {5, 28, 5310, {5310, 5120, 4110}},
      {6, 28, 1000, {1000, 1020, 1572}}, {7, 2, 1000, {1000, 1200, 0}},
      {99, 2, 1000, {1000, 1200, 0}},
  };
  for (const auto& c : cases) {
    const std::string path = Home() + "chart" + std::to_string(c.type) + ".tdr";
    ASSERT_TRUE(CreateNewBookFile(path, c.type, 1, "", 1900)) << c.type;
    const std::vector<CKonto> accounts = StoredAccounts();
    ASSERT_EQ(accounts.size(), c.count) << "type " << c.type;
    for (size_t i = 0; i < 3 && c.firstNumbers[i] != 0; ++i) {
      EXPECT_EQ(accounts[i].m_number, c.firstNumbers[i]) << "type " << c.type << " #" << i;
    }
    EXPECT_EQ(GetOptionCache().GetInt(kOptCashAccount, 0), c.cash) << "type " << c.type;
    const CKonto* cash = FindNumber(accounts, c.cash);
    ASSERT_NE(cash, nullptr) << "type " << c.type;
    EXPECT_EQ(cash->m_kind, kKindFinance) << "type " << c.type;
    EXPECT_EQ(cash->GetName(), "Kasse") << "type " << c.type;
    // Every account of a chart has its own number.
    std::map<int32_t, int> seen;
    for (const CKonto& a : accounts) EXPECT_EQ(++seen[a.m_number], 1) << a.m_number;
  }
}

TEST_F(NewBookTest, Skr03CarriesTheStandardRateOnItsVatAccounts) {
  const std::string path = Home() + "skr03.tdr";
  ASSERT_TRUE(CreateNewBookFile(path, kChartSkr03, 1, "", 1900));
  const std::vector<CKonto> accounts = StoredAccounts();
  ASSERT_EQ(accounts.size(), 32u);
  const std::map<int32_t, std::string> withVat = {{8400, "Einnahmen"},
                                                  {3400, "Wareneinkauf"},
                                                  {4920, "Telefon"},
                                                  {4930, "Bürobedarf"},
                                                  {4530, "Laufende KFZ-Betriebskosten"}};
  for (const CKonto& a : accounts) {
    const auto it = withVat.find(a.m_number);
    EXPECT_EQ(a.m_vatRate, it == withVat.end() ? 0 : 1900) << a.m_number;
    if (it != withVat.end()) {
      EXPECT_EQ(a.GetName(), it->second) << a.m_number;
    }
  }
  EXPECT_EQ(GetOptionCache().GetInt(kOptCashAccount, 0), 1000);
  EXPECT_EQ(GetOptionCache().GetInt(kOptUsesVat, -1), 1);
  EXPECT_FALSE(GetOptionCache().GetString(kOptCurrency).empty());
  EXPECT_FALSE(GetOptionCache().GetString(kOptCreationDate).empty());

  // Flags and texts of a few templates.
  const CKonto* privateWithdrawal = FindNumber(accounts, 1800);
  ASSERT_NE(privateWithdrawal, nullptr);
  EXPECT_EQ(privateWithdrawal->m_private, 1);
  EXPECT_EQ(privateWithdrawal->GetStandardText(), "Entnahme");
  const CKonto* delivery = FindNumber(accounts, 8125);
  ASSERT_NE(delivery, nullptr);
  EXPECT_EQ(delivery->m_datevAutomatic, 1);
  EXPECT_EQ(delivery->m_taxFreeEu, 1);
  EXPECT_EQ(delivery->m_kind, kKindIncome);
  const CKonto* euIncome = FindNumber(accounts, 8331);
  ASSERT_NE(euIncome, nullptr);
  EXPECT_EQ(euIncome->m_euCountryVat, 1);
  const CKonto* bankFees = FindNumber(accounts, 4970);
  ASSERT_NE(bankFees, nullptr);
  EXPECT_EQ(bankFees->GetStandardText(), "Bankgebühren");
  EXPECT_EQ(bankFees->m_symbol, 2);

  // The new book is open and heads the recent books.
  EXPECT_EQ(GetCurrentBookFilePath(), path);
  ASSERT_FALSE(GetRecentBookFiles().empty());
  EXPECT_EQ(GetRecentBookFiles().front(), path);
  EXPECT_EQ(GetAccountCache().GetCount(), 32);
  EXPECT_FALSE(IsBookChanged());
}

TEST_F(NewBookTest, FrenchChartKeepsSpecialExpensesNotPrivate) {
  for (const int type : {kChartSkr03, kChartFrance}) {
    const std::string path = Home() + "p" + std::to_string(type) + ".tdr";
    ASSERT_TRUE(CreateNewBookFile(path, type, 0, "", 2000));
    int privateSpecial = 0;
    for (const CKonto& a : StoredAccounts()) {
      if (a.GetName() == "Sonderausgaben beschr. abzugsfähig" ||
          a.GetName() == "Aussergewöhnliche Belastungen") {
        privateSpecial += a.m_private;
      }
    }
    EXPECT_EQ(privateSpecial, type == kChartFrance ? 0 : 2) << "type " << type;
    EXPECT_EQ(GetOptionCache().GetInt(kOptUsesVat, -1), 0);
  }
}

TEST_F(NewBookTest, CopiesTheAccountsOfAnotherBook) {
  const std::string source = Home() + "source.tdr";
  ASSERT_TRUE(CreateNewBookFile(source, kChartSkr04, 1, "", 1900));
  // A changed account and a deleted one, so the source's ids have a gap.
  std::vector<CKonto> sourceAccounts = StoredAccounts();
  sourceAccounts[2].m_name = "Umbenannt";
  ASSERT_TRUE(GetBookStore().UpdateRecord(sourceAccounts[2]));
  sourceAccounts[0].SetInUse(false);
  ASSERT_TRUE(GetBookStore().UpdateRecord(sourceAccounts[0]));
  GetOptionCache().SetInt(kOptCashAccount, 1600);

  const std::string copy = Home() + "copy.tdr";
  ASSERT_TRUE(CreateNewBookFile(copy, kChartFromBook, 1, source, 1900));
  const std::vector<CKonto> copied = StoredAccounts();
  ASSERT_EQ(copied.size(), 31u);
  EXPECT_EQ(GetOptionCache().GetInt(kOptCashAccount, 0), 1600);
  for (size_t i = 0; i < copied.size(); ++i) {
    EXPECT_EQ(copied[i].GetRecordId(), static_cast<int32_t>(i + 1)) << "new ids in order";
  }
  const CKonto* renamed = FindNumber(copied, sourceAccounts[2].m_number);
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->GetName(), "Umbenannt");
  EXPECT_EQ(FindNumber(copied, sourceAccounts[0].m_number), nullptr);
}

TEST_F(NewBookTest, CopyFromABookWithoutCashSettingUses1000) {
  const std::string source = Home() + "nocash.tdr";
  ASSERT_TRUE(CreateNewBookFile(source, kChartFrance, 1, "", 1900));
  // Drop setting 4 from the source.
  COptionItem item;
  while (item.ReadNext()) {
    if (item.GetKey() == kOptCashAccount) {
      item.SetInUse(false);
      EXPECT_TRUE(GetBookStore().UpdateRecord(item));
    }
  }
  const std::string copy = Home() + "copy.tdr";
  ASSERT_TRUE(CreateNewBookFile(copy, kChartFromBook, 1, source, 1900));
  EXPECT_EQ(StoredAccounts().size(), 28u);
  EXPECT_EQ(GetOptionCache().GetInt(kOptCashAccount, 0), 1000);
}

TEST_F(NewBookTest, MissingSourceGivesTheEmptyChart) {
  ASSERT_TRUE(CreateNewBookFile(Home() + "a.tdr", kChartFromBook, 1, Home() + "none.tdr", 1900));
  EXPECT_EQ(StoredAccounts().size(), 2u);
  EXPECT_TRUE(ui_.fileErrors.empty());
}

TEST_F(NewBookTest, NegativeTypeAndRateFollowTheRegionalSettings) {
  foundation::CRegionalSettings regional;
  regional.ReadFromLocale();
  ASSERT_TRUE(CreateNewBookFile(Home() + "default.tdr", -1, 1, "", -1));
  const std::vector<CKonto> expected = BuildDefaultChart(
      ChartTypeForCountry(regional.countryIndex, regional.languageIndex), regional.standardVatRate);
  const std::vector<CKonto> accounts = StoredAccounts();
  ASSERT_EQ(accounts.size(), expected.size());
  for (size_t i = 0; i < accounts.size(); ++i) {
    EXPECT_EQ(accounts[i].m_number, expected[i].m_number) << i;
    EXPECT_EQ(accounts[i].m_vatRate, expected[i].m_vatRate) << i;
  }
  EXPECT_EQ(GetOptionCache().GetString(kOptCurrency), regional.currencyCode);
}

// Regression: a new book in an en_US session was forced to the "," separator.
TEST_F(NewBookTest, NewBookTakesTheLocalesCurrencyAndSeparator) {
  const struct {
    const char* locale;
    const char* currency;
    const char* separator;
  } cases[] = {{"en_US.UTF-8", "USD", "."}, {"de_DE.UTF-8", "EUR", ","}};
  for (const auto& c : cases) {
    ScopedLocale locale(c.locale);
    const std::string path = Home() + "regional-" + c.currency + ".tdr";
    ASSERT_TRUE(CreateNewBookFile(path, kChartSkr03, 1, "", 1900)) << c.locale;
    COptionCache& options = GetOptionCache();
    EXPECT_EQ(options.GetCurrency(), c.currency) << c.locale;
    EXPECT_EQ(options.GetDecimalSeparator(), c.separator) << c.locale;
    EXPECT_EQ(options.GetString(kOptDecimalSeparator), c.separator) << c.locale;
  }
}

// The reduced rate entered for a new book was dropped: it is now kept as the
// home country's rates in the EU list, where the book keeps reduced rates.
TEST_F(NewBookTest, EnteredRatesBecomeTheHomeCountrysRates) {
  ScopedLocale locale("de_DE.UTF-8");
  const struct {
    int usesVat;
    int32_t standard;
    int32_t reduced;
    bool stored;
  } cases[] = {{1, 1600, 500, true}, {1, 1900, 700, false}, {0, 1600, 500, false}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = Home() + "rates" + std::to_string(n++) + ".tdr";
    ASSERT_TRUE(CreateNewBookFile(path, kChartSkr03, c.usesVat, "", c.standard, c.reduced));
    GetEuLandArray().Load();
    const EuItem& germany = GetEuLandArray().GetById(3);
    EXPECT_EQ(germany.recordId != 0, c.stored) << c.standard;
    EXPECT_EQ(germany.normalRate, c.stored ? c.standard : 1900) << c.standard;
    EXPECT_EQ(germany.reducedRate, c.stored ? c.reduced : 700) << c.standard;
  }
  GetEuLandArray().RemoveAll();
}

// Regression: the Dutch locale got the French chart, Denmark the Dutch one.
TEST_F(NewBookTest, LocalesChooseTheChartOfTheirCountryOrLanguage) {
  const struct {
    const char* locale;
    int chart;
  } cases[] = {
      {"de_DE.UTF-8", kChartSkr03},       {"de_AT.UTF-8", kChartSkr03},
      {"nl_NL.UTF-8", kChartNetherlands}, {"fy_NL.UTF-8", kChartNetherlands},
      {"nl_BE.UTF-8", kChartNetherlands}, {"fr_BE.UTF-8", kChartFrance},
      {"en_GB.UTF-8", kChartBritain},     {"en_US.UTF-8", kChartBritain},
      {"en_AU.UTF-8", kChartBritain},     {"fr_FR.UTF-8", kChartFrance},
      {"fr_CA.UTF-8", kChartFrance},      {"fr_CH.UTF-8", kChartFrance},
      {"de_CH.UTF-8", kChartSkr03},       {"es_ES.UTF-8", kChartSpain},
      {"da_DK.UTF-8", kChartSkr03},       {"it_IT.UTF-8", kChartSkr03},
      {"pl_PL.UTF-8", kChartSkr03},       {"C", kChartSkr03},
  };
  for (const auto& c : cases) {
    const platform::LocaleFacts facts = platform::FactsOfLocaleName(c.locale);
    foundation::CRegionalSettings regional;
    regional.ReadFromLocaleFacts(facts);
    EXPECT_EQ(ChartTypeForCountry(regional.countryIndex, regional.languageIndex), c.chart)
        << c.locale;
  }
}

TEST_F(NewBookTest, NamesFollowTheUserInterfaceLanguage) {
  foundation::CLanguageTable& table = foundation::GetLanguageTable();
  table.AppendRow({"Kasse", "Kas", "Cash", "Caisse", "Caja", "Cassa", "Kasa"});
  table.AppendRow({"Entnahme", "", "Withdrawal", "", "", "", ""});
  table.SetLoaded(1);
  foundation::g_nLanguage = 2;
  ASSERT_TRUE(CreateNewBookFile(Home() + "en.tdr", kChartSkr03, 1, "", 1900));
  foundation::g_nLanguage = 0;
  const std::vector<CKonto> accounts = StoredAccounts();
  EXPECT_EQ(accounts[0].GetName(), "Cash");
  EXPECT_EQ(accounts[1].GetName(), "Bank") << "untranslated texts stay German";
  EXPECT_EQ(FindNumber(accounts, 1800)->GetStandardText(), "Withdrawal");
}

TEST_F(NewBookTest, ExistingFileIsNotOverwritten) {
  const std::string path = Home() + "existing.tdr";
  WriteText(path, "precious");
  EXPECT_FALSE(CreateNewBookFile(path, kChartSkr03, 1, "", 1900));
  EXPECT_EQ(ReadText(path), "precious");
  EXPECT_TRUE(GetCurrentBookFilePath().empty());
  EXPECT_FALSE(CreateNewBookFile(Home() + "missing/folder.tdr", kChartSkr03, 1, "", 1900));
}

TEST_F(NewBookTest, NewBookDialogStoresTheLockSettings) {
  ScriptedBookDialogs dialogs;
  NewBookChoice choice;
  choice.path = Home() + "dialog.tdr";
  choice.chartType = kChartSkr04;
  choice.standardVatRate = 1900;
  choice.lockMode = 2;
  choice.dailyCashLock = true;
  dialogs.newBookChoices.push_back(choice);
  std::string path;
  ASSERT_TRUE(CreateBookWithDialog(path));
  EXPECT_EQ(path, choice.path);
  EXPECT_EQ(GetOptionCache().GetInt(kOptLockMode, 0), 2);
  foundation::CDate today;
  today.SetToday();
  EXPECT_EQ(GetOptionCache().GetInt(kOptCashLockStart, 0), today.GetYmdValue());
  EXPECT_EQ(GetOptionCache().GetInt(kOptCashAccount, 0), 1600);

  // Without a lock choice neither setting is written; cancel creates nothing.
  choice.path = Home() + "plain.tdr";
  choice.lockMode = 0;
  choice.dailyCashLock = false;
  dialogs.newBookChoices.push_back(choice);
  ASSERT_TRUE(CreateBookWithDialog(path));
  EXPECT_EQ(GetOptionCache().GetString(kOptLockMode, "absent"), "absent");
  EXPECT_EQ(GetOptionCache().GetString(kOptCashLockStart, "absent"), "absent");
  EXPECT_FALSE(CreateBookWithDialog(path));
}

// Regression: the accounts of a password-protected book could be copied
// without its password.
TEST_F(NewBookTest, ChartSourceWithPasswordIsTakenOnlyWithItsPassword) {
  ScriptedBookDialogs dialogs;
  const std::string locked = Home() + "locked-source.tdr";
  const std::string open = Home() + "open-source.tdr";
  ASSERT_TRUE(CreateNewBookFile(locked, kChartSkr04, 1, "", 1900));
  ASSERT_TRUE(GetOptionCache().SetBookPassword("geheim"));
  ASSERT_TRUE(CreateNewBookFile(open, kChartSkr03, 1, "", 1900));

  // Wrong entries, then cancel: refused.
  dialogs.openAnswers = {locked};
  dialogs.passwordEntries = {"falsch", "nein"};
  EXPECT_EQ(ChooseChartSourceBook(), "");
  EXPECT_EQ(dialogs.refusedEntries, 2);
  EXPECT_EQ(dialogs.passwordDialogs, std::vector<std::string>{"locked-source.tdr"});

  // The right password (in other case) takes the book.
  dialogs.openAnswers = {locked};
  dialogs.passwordEntries = {"GEHEIM"};
  EXPECT_EQ(ChooseChartSourceBook(), locked);

  // A book without a password is taken without asking.
  dialogs.openAnswers = {open};
  EXPECT_EQ(ChooseChartSourceBook(), open);
  EXPECT_EQ(dialogs.passwordDialogs.size(), 2u);
}

TEST_F(NewBookTest, NewBookDialogStoresTheChosenLogoBelowTheLimit) {
  ScriptedBookDialogs dialogs;
  NewBookChoice choice;
  choice.path = Home() + "logo.tdr";
  choice.logo = "iVBORw0KGgo=";
  dialogs.newBookChoices.push_back(choice);
  choice.path = Home() + "huge.tdr";
  choice.logo = std::string(60000, 'A');
  dialogs.newBookChoices.push_back(choice);
  std::string path;
  ASSERT_TRUE(CreateBookWithDialog(path));
  EXPECT_EQ(GetOptionCache().GetString(kOptLogo, "absent"), "iVBORw0KGgo=");
  ASSERT_TRUE(CreateBookWithDialog(path));
  EXPECT_EQ(GetOptionCache().GetString(kOptLogo, "absent"), "absent");
}

// Regression: a new book refused after the dialog had closed was not
// mentioned at all.
TEST_F(NewBookTest, ACreationRefusedAfterTheDialogIsShownAndKeepsTheOpenBook) {
  const std::string previous = Home() + "bisher.tdr";
  ASSERT_TRUE(CreateNewBookFile(previous, kChartSkr03, 1, "", 1900));
  ScriptedBookDialogs dialogs;
  NewBookChoice choice;
  // Another program wrote the chosen file after the dialog had closed.
  choice.path = Home() + "inzwischen.tdr";
  WriteText(choice.path, "fremd");
  dialogs.newBookChoices.push_back(choice);
  std::string path;
  EXPECT_FALSE(CreateBookWithDialog(path));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].first.find(choice.path), std::string::npos) << ui_.messages[0].first;
  EXPECT_EQ(ReadText(choice.path), "fremd");
  EXPECT_EQ(GetCurrentBookFilePath(), previous);
}

// Regression: a write refused while the new book was filled left the new,
// half-filled book open while the window still showed the previous one.
TEST_F(NewBookTest, ABookThatCannotBeFilledLeavesThePreviousBookOpen) {
  const std::string previous = Home() + "bisher.tdr";
  ASSERT_TRUE(CreateNewBookFile(previous, kChartEmpty, 1, "", 1900));
  ScriptedBookDialogs dialogs;
  NewBookChoice choice;
  choice.path = Home() + "neu.tdr";
  choice.chartType = kChartSkr03;
  dialogs.newBookChoices.push_back(choice);
  std::string path;
  {
    taldor::test::ScopedFileSizeLimit full(4 * 256);
    EXPECT_FALSE(CreateBookWithDialog(path));
  }
  EXPECT_EQ(ui_.fileErrors.size() + ui_.messages.size(), 1u) << "told once";
  EXPECT_FALSE(std::filesystem::exists(choice.path)) << "no half-filled book is left";
  EXPECT_EQ(GetCurrentBookFilePath(), previous);
  EXPECT_EQ(StoredAccounts().size(), 2u) << "the previous book's accounts";
  EXPECT_EQ(GetRecentBookFiles().front(), previous);
}

// Regression: a new book was made in any empty regular file at its name,
// whoever owned it: in a sticky team folder a co-user made "neu.tdr" with
// mode 0666 before the user named it, and then owned the user's new book
// and read every booking. A new book is made only in a file the program
// made itself (here, or the pre-check's file handed on) or in an empty
// file that is the user's own and private; any other is refused, named,
// and left as it is.
TEST_F(NewBookTest, ANewBookIsMadeOnlyInAFileTheProgramMadeOrTheUsersOwnPrivateOne) {
  const bool root = ::geteuid() == 0;
  const std::string team = Home() + "team/";
  std::filesystem::create_directories(team);
  std::filesystem::permissions(team, std::filesystem::perms::all |
                                         std::filesystem::perms::sticky_bit);
  const std::string path = team + "neu.tdr";
  constexpr uid_t kCoUser = 4321;
  const auto emptyFile = [&path](mode_t mode, uid_t owner) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchmod(fd, mode), 0);
    if (owner != ::geteuid()) ASSERT_EQ(::fchown(fd, owner, owner), 0);
    ::close(fd);
  };
  const struct {
    const char* what;
    std::function<void()> before;
    bool made;
    bool foreign = false;  // needs the right to give a file away
    bool share = false;    // the folder shows one owner for every file
  } cases[] = {
      {"nothing at the name", [] {}, true},
      {"the empty file the pre-check made", [&] { ASSERT_TRUE(CanOpenOrCreateFile(path)); },
       true},
      {"the pre-check's file on a share", [&] { ASSERT_TRUE(CanOpenOrCreateFile(path)); }, true,
       false, true},
      {"an empty file of the user's own, private", [&] { emptyFile(0600, ::geteuid()); }, true},
      {"a co-user's empty file, 0666", [&] { emptyFile(0666, kCoUser); }, false, true},
      {"a co-user's empty file, private to him", [&] { emptyFile(0600, kCoUser); }, false, true},
      {"an empty file of the user's own that others may read", [&] { emptyFile(0644, ::geteuid()); },
       false},
      {"an empty file of the user's own on a share, owner unknown",
       [&] { emptyFile(0600, ::geteuid()); }, false, false, true},
      {"a second name of another empty private file of the user's (a hard link)",
       [&] {
         const std::string other = Home() + "privat-leer";
         std::filesystem::remove(other);
         const int fd = ::open(other.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
         ASSERT_GE(fd, 0);
         ::close(fd);
         ASSERT_EQ(::link(other.c_str(), path.c_str()), 0);
       },
       false},
      {"the pre-check's file replaced by a co-user's empty file",
       [&] {
         ASSERT_TRUE(CanOpenOrCreateFile(path));
         std::filesystem::remove(path);
         emptyFile(0666, kCoUser);
       },
       false, true},
  };
  for (const auto& c : cases) {
    if (c.foreign && !root) continue;
    SCOPED_TRACE(c.what);
    ForgetOpenBook();
    std::filesystem::remove(path);
    c.before();
    if (c.share) platform::SetOneOwnerShareForTest(team, ::geteuid());
    const struct stat before = taldor::test::StatusOf(path);
    ui_.messages.clear();
    EXPECT_EQ(CreateNewBookFile(path, kChartEmpty, 1, "", 1900), c.made);
    platform::SetOneOwnerShareForTest("", 0);
    if (c.made) {
      EXPECT_EQ(GetCurrentBookFilePath(), path);
      EXPECT_EQ(StoredAccounts().size(), 2u);
      EXPECT_TRUE(ui_.messages.empty());
      continue;
    }
    EXPECT_TRUE(GetCurrentBookFilePath().empty());
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].first.find("'" + path + "' besteht bereits"), std::string::npos)
        << ui_.messages[0].first;
    const struct stat after = taldor::test::StatusOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file stays";
    EXPECT_EQ(after.st_size, 0) << "and stays empty";
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
  }
  std::filesystem::remove(path);
}

// Where the file system cannot keep a file the program has open (NFS
// before version 4) and others may write in the folder, a new book is not
// made there: the user is told why, naming the folder, and the file the
// program made for it is removed again, so that it does not block the name.
// In a folder only the user may write it is made there.
TEST_F(NewBookTest, ANewBookWhereAnOpenFileIsNotKeptIsToldAndLeavesNoFile) {
  const std::string folder = Home() + "nfs3/";
  std::filesystem::create_directories(folder);
  for (const bool othersMayWrite : {true, false}) {
    std::filesystem::permissions(
        folder, othersMayWrite ? std::filesystem::perms::all : std::filesystem::perms::owner_all);
    for (const bool preChecked : {false, true}) {
      SCOPED_TRACE(std::string(preChecked ? "after the pre-check" : "made by the new book") +
                   (othersMayWrite ? ", others may write the folder" : ", the user's folder"));
      ForgetOpenBook();
      const std::string path = folder + "neu.tdr";
      std::filesystem::remove(path);
      platform::SetOpenFilesNotKeptForTest(folder);
      if (preChecked) EXPECT_TRUE(CanOpenOrCreateFile(path));
      ui_.messages.clear();
      EXPECT_EQ(CreateNewBookFile(path, kChartEmpty, 1, "", 1900), !othersMayWrite);
      platform::SetOpenFilesNotKeptForTest("");
      if (!othersMayWrite) {
        EXPECT_TRUE(ui_.messages.empty());
        EXPECT_EQ(GetCurrentBookFilePath(), path);
        EXPECT_EQ(StoredAccounts().size(), 2u);
        continue;
      }
      EXPECT_FALSE(std::filesystem::exists(path)) << "no file is left behind";
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_NE(ui_.messages[0].first.find("Im Ordner '" + folder.substr(0, folder.size() - 1) +
                                           "' dürfen auch andere"),
                std::string::npos)
          << ui_.messages[0].first;
      EXPECT_TRUE(GetCurrentBookFilePath().empty());
    }
  }
}

// Regression: a file the program made for a new book and could not make
// one of was looked at and removed by its path: a co-user who may rename a
// folder higher on the path (here the team folder, renamed away, another
// one with another file of the user's put at its name) sent the check, and
// the removal that follows it, to that other file, and the file made stayed
// where the folder went. It is looked at and removed in the folder it was
// made in: it goes, and whatever stands at its path now stays.
TEST_F(NewBookTest, AFileMadeForANewBookIsRemovedInTheFolderItWasMadeIn) {
  const std::string above = Home() + "gemeinsam/";
  const std::string team = above + "team/";
  const std::string path = team + "neu.tdr";
  const std::string moved = above + "team.weg/neu.tdr";
  // The co-user renames the team folder away and puts another folder
  // there, with another file of the user's at the new book's name.
  const auto swapFolder = [&] {
    std::filesystem::rename(above + "team", above + "team.weg");
    std::filesystem::create_directories(team);
    WriteText(path, "anderes");
  };
  struct SwapAfterMake : CVarBase::FileSystemView {
    std::function<void()> swap;
    void BeforeOpen(const CVarBase&, const std::string&) override {}
    void Shown(struct stat&) override {
      if (swap) std::exchange(swap, nullptr)();
    }
  };
  const struct {
    const char* road;
    bool notKept;  // the file made cannot be pinned: the new book makes none
    std::function<bool()> run;
  } roads[] = {
      {"the file the new book made itself, not pinned", true,
       [&] {
         SwapAfterMake view;
         view.swap = swapFolder;
         CVarBase::SetFileSystemViewForTest(&view);
         const bool created = CreateNewBookFile(path, kChartEmpty, 1, "", 1900);
         CVarBase::SetFileSystemViewForTest(nullptr);
         return created;
       }},
      {"the pre-check's file, no new book made", false,
       [&] {
         if (!CanOpenOrCreateFile(path)) return true;
         swapFolder();
         return CreateNewBookFile(path, kChartEmpty, 1, "", 1900);
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    ForgetOpenBook();
    std::filesystem::remove_all(above);
    std::filesystem::create_directories(team);
    std::filesystem::permissions(above, std::filesystem::perms::all);
    if (road.notKept) platform::SetOpenFilesNotKeptForTest(above);
    EXPECT_FALSE(road.run());
    platform::SetOpenFilesNotKeptForTest("");
    EXPECT_FALSE(std::filesystem::exists(moved)) << "the file made is removed where it was made";
    EXPECT_EQ(ReadText(path), "anderes") << "the other file stays";
  }
  std::filesystem::remove_all(above);
}

// Regression: the pin of a book reached the file only through
// /proc/self/fd: where /proc is not mounted (a minimal container) every
// open failed, told as "does not exist" on the book, and a failed new book
// left a 256-byte file that blocked its name. Without /proc a new book is
// made, filled and opened, another book opened and a booking stored, and
// nothing is told.
TEST_F(NewBookTest, WithoutProcABookIsMadeAndOpened) {
  const std::string made = Home() + "ohne-proc.tdr";
  const std::string other = Home() + "anderes.tdr";
  ASSERT_TRUE(CreateNewBookFile(other, kChartSkr03, 1, "", 1900));
  ForgetOpenBook();
  bool inNamespace = false;
  const std::string said = taldor::test::RunWithoutProc(
      [&]() -> std::string {
        std::string failed;
        if (!CreateNewBookFile(made, kChartEmpty, 1, "", 1900)) failed += " no new book;";
        if (StoredAccounts().size() != 2u) failed += " the new book is not filled;";
        std::string path = other;
        if (!OpenBookFile(path, true)) failed += " the other book does not open;";
        CKonto account(4711, 1, 0, 0, 1, false, 0, false, false, false);
        if (!GetBookStore().InsertRecord(account)) failed += " no booking is stored;";
        if (!ui_.messages.empty() || !ui_.fileErrors.empty()) failed += " a message was shown;";
        ForgetOpenBook();
        return failed;
      },
      inNamespace);
  EXPECT_EQ(said, "") << (inNamespace ? "in a mount namespace without /proc" : "through the seam");
  EndUserAction();
}

}  // namespace
}  // namespace data::test
